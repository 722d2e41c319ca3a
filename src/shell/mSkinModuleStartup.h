// Start and end of the shared module's services: the native pixel routines, the
// low-level keyboard filter, the captions of the system's window menu, the interface
// sound files and the record of the notification-area icon. Also the cursor the program
// currently shows, one of the three values broadcast to every window.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/Tray.h"
#include "platform/WinTypes.h"

namespace mSkinModule {

// Captions of the system's window menu in the user's language (Restore, Move, Size,
// Minimize, Maximize and Close without its shortcut), for the frame's own system menu.
extern std::string g_SysMenuRestoreCaption;
extern std::string g_SysMenuMoveCaption;
extern std::string g_SysMenuSizeCaption;
extern std::string g_SysMenuMinimizeCaption;
extern std::string g_SysMenuMaximizeCaption;
extern std::string g_SysMenuCloseCaption;

// The notification-area icon: one record for the whole run, prepared by
// InitializeSkinModule and handed to the shell by the tray operations below.
extern win::NOTIFYICONDATA g_TrayIconData;

// Fields of the tray record: icon number, the valid fields (message, icon and tip), and
// the callback message (the left-button press message; the shell puts the icon's mouse
// message in lParam).
inline constexpr win::UINT kTrayIconId = 1;
inline constexpr win::UINT kTrayIconFlags = win::NIF_MESSAGE | win::NIF_ICON | win::NIF_TIP;
inline constexpr win::UINT kTrayCallbackMessage = 513;

// The cursor every window shows: empty for the system's cursors, "ResourceCursor:"
// followed by 101..109 for one of the program's cursors, or the full path of a cursor
// file of the unpacked skin. Changed only by its publishers (start-up and the options),
// after the new skin is in place.
extern std::string g_CurrentCursor;

// The low-level keyboard filter of the window frame. InitializeSkinModule calls Install
// (which installs the filter for the whole program and keeps its handle) and
// TerminateSkinModule calls Remove. Both stay empty until the frame's filter is linked
// into the program; the steps then install nothing.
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

// Reads the six captions from the system menu of a hidden window made for the purpose.
void ReadSystemMenuCaptions();

// Puts the icon into the notification area for window hWnd. A TipText that is not blank
// replaces the record's tip (cut to the record; an empty one keeps the tip already
// there).
void AddTrayIcon(win::HWND hWnd, win::HICON hIcon, std::string_view TipText);
void RemoveTrayIcon();
void ModifyTrayIcon(win::HICON hIcon);

// The tip as the record holds it: TipText and its NUL, padded with blanks to the
// record's size. A longer text is cut at a character boundary so that the NUL always
// fits.
void SetTrayTip(win::NOTIFYICONDATA& record, std::string_view TipText);

}  // namespace mSkinModule
