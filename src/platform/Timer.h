// Timers: WM_TIMER is the lowest-priority message; a timer that comes due while its last
// WM_TIMER is still waiting does not queue another (no backlog). Intervals below 10 ms are
// raised to 10 ms.
#pragma once

#include "platform/Window.h"

namespace win {

// Called instead of posting WM_TIMER to the window procedure when given to SetTimer;
// receives (hwnd, WM_TIMER, id, tick count).
using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);

// Shortest timer interval, as the original system enforces it.
constexpr UINT USER_TIMER_MINIMUM = 10;
// Longest timer interval (about 24.8 days); longer ones are cut to it.
constexpr UINT USER_TIMER_MAXIMUM = 0x7FFFFFFF;

// With hwnd: the timer is (hwnd, id); setting an existing one restarts it with the new
// interval and returns id. Without hwnd a new id is made and returned. 0 on failure.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc);
BOOL KillTimer(HWND hwnd, UINT_PTR id);

}  // namespace win
