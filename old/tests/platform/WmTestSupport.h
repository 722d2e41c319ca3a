// Shared pieces of the window-system tests: a fixture that starts from a clean window
// system on the headless presenter, and a message log that records what window procedures
// receive so that tests can compare it with a table of expected messages.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/Compositor.h"
#include "platform/Hooks.h"
#include "platform/HotKey.h"
#include "platform/Input.h"
#include "platform/Messages.h"
#include "platform/Metrics.h"
#include "platform/Timer.h"
#include "platform/Window.h"
#include "platform/WindowQueue.h"
#include "platform/WindowSystem.h"
#include "platform/present/headless/HeadlessPresenter.h"

namespace win::test {

struct Logged {
  HWND hwnd;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
};

// One expected message: which window (by its index in the fixture's name table), the
// message, and optionally its wParam and lParam.
struct Expect {
  int window;
  UINT msg;
  bool checkW = false;
  WPARAM wParam = 0;
  bool checkL = false;
  LPARAM lParam = 0;
};
inline Expect M(int window, UINT msg) {
  return Expect{window, msg};
}
inline Expect MW(int window, UINT msg, WPARAM w) {
  return Expect{window, msg, true, w};
}
inline Expect MWL(int window, UINT msg, WPARAM w, LPARAM l) {
  return Expect{window, msg, true, w, true, l};
}

std::string MessageName(UINT msg);

class MessageLog {
 public:
  static MessageLog& instance();
  void clear() { entries_.clear(); }
  void record(HWND h, UINT m, WPARAM w, LPARAM l) { entries_.push_back({h, m, w, l}); }
  const std::vector<Logged>& entries() const { return entries_; }
  // Messages of the given numbers only (for tests that care about a few).
  std::vector<Logged> only(std::initializer_list<UINT> msgs) const;
  std::vector<Logged> of(HWND h) const;
  bool has(HWND h, UINT m) const;
  // When set, only these messages are recorded.
  void setFilter(std::vector<UINT> f) { filter_ = std::move(f); }
  bool wanted(UINT m) const;

 private:
  std::vector<Logged> entries_;
  std::vector<UINT> filter_;
};

// A window procedure that records every message and passes it to DefWindowProc.
LRESULT RecordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

class WmTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Creates a top-level window of the recording class ("Rec"; "RecDbl" has CS_DBLCLKS).
  HWND top(int x, int y, int w, int h, DWORD style = WS_POPUP, DWORD ex = 0, HWND owner = 0,
           const char* cls = "Rec");
  HWND child(HWND parent, int x, int y, int w, int h, DWORD style = WS_CHILD | WS_VISIBLE,
             const char* cls = "Rec");
  // The log so far, as readable lines, and compared with a table of expectations where
  // names[i] is the window that Expect::window == i stands for.
  void expectLog(const std::vector<HWND>& names, const std::vector<Expect>& expected,
                 const char* what);
  MessageLog& log() { return MessageLog::instance(); }
};

}  // namespace win::test
