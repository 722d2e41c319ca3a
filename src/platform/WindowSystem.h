// Start-up and reset of the window system as a whole.
//
// Where things are:
//   Window.h       classes, CreateWindowEx/DestroyWindow, window procedures and values,
//                  relations, geometry, SetWindowPos/ShowWindow, activation, focus, enabled
//                  state, DefWindowProc, update rectangles
//   WindowQueue.h  SendMessage, PostMessage, PeekMessage, GetMessage, DispatchMessage, DoEvents
//   Input.h        key state, keybd_event/mouse_event, cursor, capture, TrackMouseEvent
//   Timer.h        SetTimer/KillTimer         Clock.h   GetTickCount, WaitFor, clock modes
//   Hooks.h        the low-level keyboard filter
//   HotKey.h       RegisterHotKey             Atom.h    global atoms
//   Metrics.h      GetSystemMetrics, work area, screen size
//   Compositor.h   layered windows, PrintWindow, the composed screen, taskbar painter
//   Messages.h     WM_*, VK_*, SW_*, SWP_*, HT*, SC_*, WS_*, GWL_*, LWA_*, MK_* numbers
//   present/headless/HeadlessPresenter.h   virtual screen, injected input, screenshots
#pragma once

namespace win {

// Installs the window manager as the provider of window surfaces for drawing code. Called
// by presenters at start; every other entry also makes sure it ran.
void InitWindowSystem();
// Forgets every window, class, timer, hook, hot key, atom, queued message and input state,
// puts the virtual clock (the clock mode too) back to its start and the screen to its
// default size, without sending any message. The presenter's event source stays. For tests.
void ResetWindowSystemForTests();

// Hands the foreground to another program (true: the program's active window is
// deactivated, GetActiveWindow answers 0, keys reach no window; hot keys and the keyboard
// filters still work) or takes it back (false: the window active before is activated).
void SetOtherProgramForeground(bool other);
bool IsOtherProgramForeground();
// Another program received input (a presenter on a real desktop sees a key or a press
// that went elsewhere): the program may no longer take the foreground from another
// program until it receives input of its own again.
void NoteOtherProgramInput();

}  // namespace win
