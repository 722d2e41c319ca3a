/*
 * Passes one shared record, g_TrayIconData, to the shell to add, change and remove the tray icon.
 * The shell knows an icon by its window and id, so AddTrayIcon must have stored the window before
 * ModifyTrayIcon or RemoveTrayIcon can reach the icon.
 */
#include "shell/mSkinModuleTray.h"

#include <algorithm>
#include <cstring>

namespace mSkinModule {

namespace {

win::NOTIFYICONDATA PreparedRecord() {
  win::NOTIFYICONDATA record;
  record.uID = kTrayIconId;
  record.uFlags = kTrayIconFlags;
  record.uCallbackMessage = kTrayCallbackMessage;
  SetTrayTip(record, "");
  return record;
}

bool IsBlank(std::string_view text) {
  return text.find_first_not_of(" \t") == std::string_view::npos;
}

// The tip's bytes that fit before the NUL, not splitting a UTF-8 sequence.
size_t FittingTipBytes(std::string_view tip) {
  size_t n = std::min(tip.size(), win::kTrayTipChars - 1);
  // tip[n] is the first byte left out. While it is a continuation byte the cut would split a
  // character, so n moves back to that character's lead byte.
  if (n < tip.size())
    while (n > 0 && (static_cast<unsigned char>(tip[n]) & 0xC0) == 0x80) --n;
  return n;
}

}  // namespace

win::NOTIFYICONDATA g_TrayIconData = PreparedRecord();

void SetTrayTip(win::NOTIFYICONDATA& record, std::string_view TipText) {
  // The blanks go in first, since filling later would wipe the text and its NUL.
  std::memset(record.szTip, ' ', sizeof record.szTip);
  const size_t n = FittingTipBytes(TipText);
  std::memcpy(record.szTip, TipText.data(), n);
  record.szTip[n] = '\0';
}

void InitializeTrayRecord() {
  g_TrayIconData = PreparedRecord();
}

bool AddTrayIcon(win::HWND hWnd, win::HICON hIcon, std::string_view TipText) {
  g_TrayIconData.hWnd = hWnd;
  g_TrayIconData.hIcon = hIcon;
  g_TrayIconData.uFlags = kTrayIconFlags;
  if (!IsBlank(TipText)) SetTrayTip(g_TrayIconData, TipText);
  return win::Shell_NotifyIcon(win::NIM_ADD, &g_TrayIconData) != 0;
}

bool RemoveTrayIcon() {
  return win::Shell_NotifyIcon(win::NIM_DELETE, &g_TrayIconData) != 0;
}

bool ModifyTrayIcon(win::HICON hIcon) {
  g_TrayIconData.hIcon = hIcon;
  return win::Shell_NotifyIcon(win::NIM_MODIFY, &g_TrayIconData) != 0;
}

}  // namespace mSkinModule
