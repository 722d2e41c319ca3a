// The tray record: the notify-icon record of the program's one icon in the notification
// area, prepared at start-up and handed to the shell when the icon is added, changed or
// removed.
#pragma once

#include <string_view>

#include "platform/Tray.h"

namespace mSkinModule {

// The record's fixed values: id 1, message, icon and tip given, the callback message a
// left-button press (513).
inline constexpr win::UINT kTrayIconId = 1;
inline constexpr win::UINT kTrayIconFlags = win::NIF_MESSAGE | win::NIF_ICON | win::NIF_TIP;
inline constexpr win::UINT kTrayCallbackMessage = 513;

extern win::NOTIFYICONDATA g_TrayIconData;

// Prepares the record: no window and no icon yet, an empty tip.
void InitializeTrayRecord();
// Stores the receiver and the icon, and the tip unless it is blank (a blank tip keeps the
// one in the record), then adds the icon. A tip longer than the record holds is cut at a
// character boundary so that it always ends with its NUL. False when the shell refused.
bool AddTrayIcon(win::HWND hWnd, win::HICON hIcon, std::string_view TipText);
// Removes the icon of the record.
bool RemoveTrayIcon();
// Shows another icon.
bool ModifyTrayIcon(win::HICON hIcon);

// The tip as the record holds it: TipText and its NUL, padded with blanks to the
// record's size. A longer text is cut at a character boundary so that the NUL always
// fits.
void SetTrayTip(win::NOTIFYICONDATA& record, std::string_view TipText);

}  // namespace mSkinModule
