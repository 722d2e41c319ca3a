// The headless presenter: the program's screen kept in memory on the virtual clock, with
// input injected by tests and the driver, and PNG screenshots.
#pragma once

#include <string>
#include <string_view>

#include "platform/Surface.h"
#include "platform/WinTypes.h"

namespace win::headless {

// Installs the window system on the virtual clock with a screen of the given size.
void Start(int width = 1280, int height = 800);
// Resizes the screen, which broadcasts WM_DISPLAYCHANGE.
void ResizeScreen(int width, int height);

// ---- Input (appended to the program's input stream; Pump or Advance delivers it) -------
// Buttons are VK_LBUTTON, VK_RBUTTON or VK_MBUTTON.
void MouseMove(int x, int y);
void MouseDown(int button);
void MouseUp(int button);
void Click(int x, int y, int button);
// Two presses at (x, y) close enough in time to make a double click.
void DoubleClick(int x, int y, int button);
// One notch is WHEEL_DELTA (120); positive turns away from the user.
void Wheel(int delta);
void KeyDown(int vk);
void KeyUp(int vk);
void KeyPress(int vk);
// Each code point of the UTF-8 text arrives as WM_CHAR.
void TypeText(std::string_view utf8);
// The input stream holds still for ms milliseconds (the virtual clock moves on when the
// pause is taken), so a drag can last while timers run.
void Pause(DWORD ms);

// ---- Running ----------------------------------------------------------------------------
// Delivers everything injected, letting the virtual time pass over the pauses in it
// (timers fire meanwhile), and handles what is pending.
void Pump();
// Lets ms milliseconds pass on the virtual clock, handling messages and timers meanwhile.
void Advance(DWORD ms);

// ---- Screenshots ------------------------------------------------------------------------
// The composed screen.
const Surface& Screen();
// 32-bit premultiplied surface to PNG (RGBA, straight alpha). False on a write failure.
bool WritePng(const Surface& surface, const std::string& path);
// The composed screen with the current cursor drawn at the pointer, as a user sees it.
Surface ScreenWithCursor();
// With withCursor the current cursor is drawn at the pointer.
bool SaveScreenshot(const std::string& path, bool withCursor = false);
// One window with its children, as PrintWindow gives it.
bool SaveWindowScreenshot(HWND hwnd, const std::string& path);

}  // namespace win::headless
