// A window procedure that answers many messages keeps them in a table: each message with
// the named step that answers it. A step gets the window's own state and the message
// whole; a message the table does not name goes to the default window procedure.
#pragma once

#include <cstddef>

#include "platform/Window.h"

namespace win {

// One message as a window procedure receives it.
struct WindowMessage {
  HWND hwnd;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;

  // What the default window procedure answers to it.
  LRESULT byDefault() const { return DefWindowProc(hwnd, msg, wParam, lParam); }
};

// A message and the step that answers it for a window whose state is a State.
template <class State>
struct MessageStep {
  UINT msg;
  LRESULT (*answer)(State&, const WindowMessage&);
};

// WM_ERASEBKGND of a window that paints its whole background with WM_PAINT: erased.
template <class State>
LRESULT BackgroundErasedByPaint(State&, const WindowMessage&) {
  return 1;
}

// Answers m by its step in table, or by the default window procedure when the table has
// no step for it.
template <class State, std::size_t N>
LRESULT AnswerByTable(const MessageStep<State> (&table)[N], State& state, const WindowMessage& m) {
  for (const MessageStep<State>& step : table)
    if (step.msg == m.msg) return step.answer(state, m);
  return m.byDefault();
}

}  // namespace win
