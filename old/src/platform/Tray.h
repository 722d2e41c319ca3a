// The notification area: the icons programs put there, and the mouse events on them.
//
// Icons are kept in the order they were added, each known by its window and id. A
// mouse event on an icon is posted to the icon's window as the icon's callback message
// with the id in wParam and the mouse message (WM_LBUTTONUP, WM_RBUTTONUP, ...) in
// lParam, through the service message sink. The window manager draws the icons in its
// taskbar strip from TrayIcons() and is told of every change through the observer.
#pragma once

#include <string>
#include <vector>

#include "platform/WinTypes.h"

namespace win {

constexpr DWORD NIM_ADD = 0x0;
constexpr DWORD NIM_MODIFY = 0x1;
constexpr DWORD NIM_DELETE = 0x2;

constexpr UINT NIF_MESSAGE = 0x1;
constexpr UINT NIF_ICON = 0x2;
constexpr UINT NIF_TIP = 0x4;

// Characters of a tip, its NUL included.
constexpr size_t kTrayTipChars = 64;

// The notify-icon record: 88 bytes in the program's layout.
struct NOTIFYICONDATA {
  DWORD cbSize = sizeof(NOTIFYICONDATA);
  HWND hWnd = 0;
  UINT uID = 0;
  UINT uFlags = 0;
  UINT uCallbackMessage = 0;
  HICON hIcon = 0;
  char szTip[kTrayTipChars] = {};  // UTF-8, read up to its first NUL
};
static_assert(sizeof(NOTIFYICONDATA) == 88, "the record's layout is fixed");

struct TrayIcon {
  HWND hwnd = 0;
  UINT id = 0;
  UINT callbackMessage = 0;  // 0: none (no NIF_MESSAGE given)
  HICON icon = 0;
  std::string tip;
};

// NIM_ADD fails for an icon that exists, NIM_MODIFY and NIM_DELETE for one that does
// not; NIM_ADD and NIM_MODIFY take the fields that uFlags names. A record without a
// window fails.
BOOL Shell_NotifyIcon(DWORD message, const NOTIFYICONDATA* data);

const std::vector<TrayIcon>& TrayIcons();

// Posts the icon's callback message for a mouse message on it; false when the icon is
// unknown or has no callback message.
bool DeliverTrayMouseEvent(HWND hwnd, UINT id, UINT mouseMessage);

// Removes the icons of a window (the window manager calls it when a window is
// destroyed, as the shell drops the icons of windows that are gone).
void RemoveTrayIconsOf(HWND hwnd);

// Called after every change of the icons (nullptr removes it).
using TrayObserver = void (*)(void* context);
void SetTrayObserver(TrayObserver observer, void* context);

void ResetTray();

}  // namespace win
