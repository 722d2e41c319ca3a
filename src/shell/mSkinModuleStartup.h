// Start and end of the shared module's services: the native pixel routines, the
// low-level keyboard filter, the captions of the system's window menu, the interface
// sound files and the record of the notification-area icon (shell/mSkinModuleTray.h).
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/WinTypes.h"
#include "services/mSkinModule.h"
#include "shell/mSkinModuleTray.h"

namespace mSkinModule {

// The low-level keyboard filter of the window frame. InitializeSkinModule calls Install
// (which installs the filter for the whole program and keeps its handle) and
// TerminateSkinModule calls Remove. They install and remove the frame's filter
// (modDisableLowLevelKeys); tests put recorders in their place.
struct KeyboardFilterLink {
  std::function<void()> Install;
  std::function<void()> Remove;
};
KeyboardFilterLink& KeyboardFilter();

// Starts the services, in this order: the pixel routines, the keyboard filter, the
// system-menu captions, the sound-file names, the tray record (no window, no icon, an
// empty tip).
void InitializeSkinModule();
// Removes the keyboard filter, then the tray icon.
void TerminateSkinModule();

// Reads the six captions (g_SysMenu...Caption, services/mSkinModule.h) from the system
// menu of a hidden window made for the purpose.
void ReadSystemMenuCaptions();

}  // namespace mSkinModule
