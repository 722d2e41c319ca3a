// The links between the window manager and the parts written without it: the services
// (clipboard viewers, tray icons, taskbar buttons) deliver their messages through the
// window manager, drawing knows the desktop window and the screen size, and the
// taskbar strip shows the taskbar buttons and tray icons. Not for use outside
// src/platform.
#pragma once

#include "platform/WinTypes.h"

namespace win::detail {

// Connects everything; run when the window system starts and after every reset (which
// forgets the window manager's hooks).
void wirePlatform();
// A window was destroyed: what the services keep for it goes too.
void windowDestroyed(HWND hwnd);

}  // namespace win::detail
