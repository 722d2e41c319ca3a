// The taskbar strip along the bottom of the virtual screen: a button for every window
// that shows in the taskbar (from the left) and the tray icons (from the right), drawn by
// the program, and mouse input on them handed to the taskbar and tray services.
#pragma once

#include "platform/Surface.h"
#include "platform/WinTypes.h"

namespace win {

// Brings the taskbar buttons in step with the windows (which windows show, their
// captions, which is active or minimised) and redraws the strip when they changed.
// Presenters call it before they take the composed screen; mouse input in the strip
// calls it too.
void SyncTaskbar();

// Where a window's taskbar button or a tray icon shows on the screen; false when there
// is none.
bool GetTaskbarButtonRect(HWND hwnd, RECT* out);
bool GetTrayIconRect(HWND hwnd, UINT id, RECT* out);

namespace detail {
// The compositor's painter for the strip, and the handler of mouse input over the strip
// (true: a button or an icon took it).
void paintTaskbarStrip(Surface& screen, const RECT& area, void* context);
bool taskbarStripMouse(UINT message, POINT screenPt, void* context);
// Forgets the strip's own state (the order of the buttons, a pending double click).
void resetTaskbarStrip();
}  // namespace detail

}  // namespace win
