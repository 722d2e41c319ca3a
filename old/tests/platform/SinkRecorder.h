// A service message sink for tests: records every message it is handed and can run a
// check while a message is being delivered.
#pragma once

#include <functional>
#include <vector>

#include "platform/ServiceMessageSink.h"

namespace win::test {

struct DeliveredMessage {
  MessageDelivery how;
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  friend bool operator==(const DeliveredMessage&, const DeliveredMessage&) = default;
};

class SinkRecorder {
 public:
  SinkRecorder() { SetServiceMessageSink(&SinkRecorder::Receive, this); }
  ~SinkRecorder() { SetServiceMessageSink(nullptr, nullptr); }

  std::vector<DeliveredMessage> take() { return std::exchange(messages_, {}); }
  // Runs during each delivery, after the message is recorded.
  std::function<LRESULT(const DeliveredMessage&)> onMessage;

 private:
  static LRESULT Receive(MessageDelivery how, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                         void* context) {
    auto* self = static_cast<SinkRecorder*>(context);
    self->messages_.push_back({how, hwnd, message, wParam, lParam});
    return self->onMessage ? self->onMessage(self->messages_.back()) : 0;
  }
  std::vector<DeliveredMessage> messages_;
};

}  // namespace win::test
