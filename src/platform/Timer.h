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

// Makes an existing timer a poll timer (or an ordinary one again), keeping its phase. A
// poll timer ticks on its interval while the program is busy and rests once nothing has
// happened since its last tick: no input, no message sent or posted, no tick of an
// ordinary timer. The next of these wakes it and it comes due at once if its time has
// passed. A timer whose handler only looks at what those can change (the pointer, a
// window's place, a setting another window changed) thus costs nothing while the program
// is idle. SetTimer on the timer makes it an ordinary one again. FALSE for no such timer.
BOOL SetTimerRests(HWND hwnd, UINT_PTR id, BOOL rests);

// Makes an existing timer a watching timer (or an ordinary one again), for what changes
// outside the program (the desktop under a window). Its ticks are no activity for the
// poll timers, so a watch that finds nothing new keeps an idle program idle; a tick that
// changes what poll timers look at wakes them itself (a message it sends or posts does,
// or WakeRestingTimers). Where every change of the desktop is told, it rests until
// activity or such a change wakes it, else it ticks on its interval whatever happens
// (platform/DesktopChanges.h). SetTimer on the timer makes it an ordinary one again.
// FALSE for no such timer.
BOOL SetTimerWatches(HWND hwnd, UINT_PTR id, BOOL watches);

// Wakes every resting poll timer: for a change that poll timers may look at and that
// came neither with input nor with a message (a control's hover flag, set by its own
// resting poll or by another control's).
void WakeRestingTimers();

}  // namespace win
