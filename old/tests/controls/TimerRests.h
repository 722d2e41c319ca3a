// Whether a window's timer is one that rests while the program is idle (a poll timer
// with nothing to do until input or a message comes).
#pragma once

#include "platform/WindowState.h"

namespace controls_test {

inline bool TimerRests(win::HWND hwnd, win::UINT_PTR id) {
  for (const win::detail::TimerRec& t : win::detail::wm().timers)
    if (t.hwnd == hwnd && t.id == id) return t.rests;
  return false;
}

}  // namespace controls_test
