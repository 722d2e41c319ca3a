/*
 * Keeps one sink and its context in file-wide variables and passes each message on to it, unless
 * no sink is set or the window handle is null.
 */
#include "platform/ServiceMessageSink.h"

namespace win {

namespace {
ServiceMessageSink g_sink = nullptr;
void* g_context = nullptr;
}  // namespace

void SetServiceMessageSink(ServiceMessageSink sink, void* context) {
  g_sink = sink;
  g_context = sink ? context : nullptr;
}

LRESULT DeliverServiceMessage(MessageDelivery how, HWND hwnd, UINT message, WPARAM wParam,
                              LPARAM lParam) {
  if (!g_sink || !hwnd) return 0;
  LRESULT r = g_sink(how, hwnd, message, wParam, lParam, g_context);
  return how == MessageDelivery::Send ? r : 0;
}

}  // namespace win
