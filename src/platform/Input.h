// Mouse and keyboard input: the program's own input stream, key state, the cursor
// position, mouse capture and mouse-leave tracking.
//
// Everything that produces input (the presenter, tests, the program's own keybd_event and
// mouse_event) appends to one stream; the stream is turned into window messages when the
// pump takes it. Injected input never leaves the program.
#pragma once

#include "platform/Window.h"

namespace win {

// ---- Key state -----------------------------------------------------------------------------
// High bit (0x8000, as a negative SHORT) while down, low bit toggled by each press; the
// state as of the last key message taken from the queue.
int16_t GetKeyState(int vk);
// 0x8000 while down now; 0x0001 when the key was pressed since the last query.
int16_t GetAsyncKeyState(int vk);

// ---- Injection (into the program's own input stream only) -------------------------------
void keybd_event(BYTE vk, BYTE scan, DWORD flags, uintptr_t extraInfo);
// Relative moves with MOUSEEVENTF_MOVE; MOUSEEVENTF_ABSOLUTE takes 0..65535 over the screen.
void mouse_event(DWORD flags, DWORD dx, DWORD dy, DWORD data, uintptr_t extraInfo);
// A typed character that has no key of its own (text input): arrives as WM_CHAR.
void InjectChar(uint32_t codePoint);

// ---- Cursor --------------------------------------------------------------------------------
BOOL GetCursorPos(POINT* pt);
// Moves the cursor; a mouse move is queued so the window under it hears of it.
BOOL SetCursorPos(int x, int y);
// The cursor shape in force (set by the default WM_SETCURSOR handling from the class
// cursor, or by the program). The presenter draws it; the number is a cursor handle.
HCURSOR SetCurrentCursor(HCURSOR cursor);
HCURSOR GetCurrentCursor();
// Sets the cursor again for where the pointer is, as a move of the pointer would but
// without one: WM_SETCURSOR to the window under it (HTERROR over a disabled one), the
// desktop's arrow over no window of the program; nothing while a window holds the
// capture (it keeps the cursor it set). For a shape the program let go of, which would
// otherwise stay until the mouse moves.
void RefreshCursor();
UINT GetDoubleClickTime();

// ---- Capture -------------------------------------------------------------------------------
// While a window has the capture every mouse message goes to it as client-area input. A
// button press does not capture by itself: windows that drag call SetCapture. Changing or
// releasing the capture sends WM_CAPTURECHANGED (lParam: the new capture window) to the
// window that loses it.
HWND SetCapture(HWND hwnd);
BOOL ReleaseCapture();
HWND GetCapture();

// ---- Mouse over no window of the program --------------------------------------------------
// Mouse input over the desktop or the taskbar strip (no window of the program there). The
// handler returns true when it took the event (a tray icon, a taskbar button); otherwise
// a press there hands the foreground to "another program".
using DesktopMouseHandler = bool (*)(UINT message, POINT screenPt, void* context);
void SetDesktopMouseHandler(DesktopMouseHandler handler, void* context);
// Whether the desktop around the program's windows is another program's (a real X
// desktop) rather than one the presenter draws itself (the default). Injected input never
// leaves the program by itself: a press it injects over another's desktop (an open menu
// handing on the press that closed it) does not give the foreground away there; it goes
// to the desktop press handler (below), which hands it to the desktop's window under the
// pointer, and the presenter follows the desktop's focus from then on.
void SetDesktopIsOthers(bool others);
// Where the desktop is another's: passes a press the program injected over no window of
// its own (VK_LBUTTON, VK_RBUTTON or VK_MBUTTON, at a screen point) on to the desktop.
// Without a handler such a press reaches nothing.
using DesktopPressHandler = void (*)(int vk, POINT screenPt, void* context);
void SetDesktopPressHandler(DesktopPressHandler handler, void* context);

// ---- Mouse-leave tracking ---------------------------------------------------------------
struct TRACKMOUSEEVENT {
  DWORD cbSize = sizeof(TRACKMOUSEEVENT);
  DWORD dwFlags = 0;
  HWND hwndTrack = 0;
  DWORD dwHoverTime = 0;
};
// TME_LEAVE: one WM_MOUSELEAVE when the cursor leaves the window (or at once when it is
// not over it); TME_HOVER: one WM_MOUSEHOVER after the cursor rests over it.
BOOL TrackMouseEvent(TRACKMOUSEEVENT* tme);

}  // namespace win
