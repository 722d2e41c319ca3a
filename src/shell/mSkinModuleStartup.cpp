#include "shell/mSkinModuleStartup.h"

#include <cstring>

#include "graphics/mAsmGraphicFilters.h"
#include "platform/Messages.h"
#include "platform/SystemClasses.h"
#include "platform/SystemMenu.h"
#include "platform/Window.h"
#include "shell/mSkinModuleServices.h"

namespace mSkinModule {

std::string g_SysMenuRestoreCaption;
std::string g_SysMenuMoveCaption;
std::string g_SysMenuSizeCaption;
std::string g_SysMenuMinimizeCaption;
std::string g_SysMenuMaximizeCaption;
std::string g_SysMenuCloseCaption;

win::NOTIFYICONDATA g_TrayIconData;

std::string g_CurrentCursor;

namespace {

// Characters of the buffer a menu caption is read into.
constexpr int kMenuCaptionBufferChars = 128;
// Positions of the captions in the system menu (5 is the separator).
constexpr int kRestorePosition = 0;
constexpr int kClosePosition = 6;

std::string TrimBlanks(std::string_view text) {
  const size_t b = text.find_first_not_of(' ');
  if (b == std::string_view::npos) return "";
  return std::string(text.substr(b, text.find_last_not_of(' ') - b + 1));
}

std::string WithoutAmpersands(std::string text) {
  std::erase(text, '&');
  return text;
}

// The text of a menu item by position, read into a buffer of blanks as the system call
// fills it (the text, its NUL, the rest of the blanks).
std::string MenuItemBuffer(win::HMENU menu, int position) {
  std::string buffer(kMenuCaptionBufferChars, ' ');
  win::GetMenuString(menu, static_cast<win::UINT>(position), buffer.data(), kMenuCaptionBufferChars,
                     win::MF_BYPOSITION);
  return buffer;
}

}  // namespace

KeyboardFilterLink& KeyboardFilter() {
  static KeyboardFilterLink link;
  return link;
}

void ReadSystemMenuCaptions() {
  // The system classes come into being on first use; the probe is a "STATIC" window.
  win::RegisterSystemClasses();
  win::HWND probe = win::CreateWindowEx(
      win::WS_EX_STATICEDGE, "STATIC", "Test Window", win::WS_SYSMENU | win::WS_THICKFRAME,
      win::CW_USEDEFAULT, win::CW_USEDEFAULT, win::CW_USEDEFAULT, win::CW_USEDEFAULT, 0);
  win::HMENU menu = win::GetSystemMenu(probe, win::FALSE);
  std::string* captions[] = {&g_SysMenuRestoreCaption, &g_SysMenuMoveCaption, &g_SysMenuSizeCaption,
                             &g_SysMenuMinimizeCaption, &g_SysMenuMaximizeCaption};
  for (int i = 0; i < 5; ++i) {
    std::string text = WithoutAmpersands(TrimBlanks(MenuItemBuffer(menu, kRestorePosition + i)));
    *captions[i] = CutAtNul(text);
  }
  // "Close<Tab>Alt+F4": the shortcut part is the frame's business, not the caption's.
  std::string close = CutAtNul(MenuItemBuffer(menu, kClosePosition));
  close = close.substr(0, close.find('\t'));
  g_SysMenuCloseCaption = WithoutAmpersands(close);
  if (probe) win::DestroyWindow(probe);
}

void SetTrayTip(win::NOTIFYICONDATA& record, std::string_view TipText) {
  constexpr size_t kMaxTextBytes = win::kTrayTipChars - 1;
  size_t length = std::min(TipText.size(), kMaxTextBytes);
  // Never cut a character of several bytes in two.
  if (length < TipText.size())
    while (length > 0 && (static_cast<unsigned char>(TipText[length]) & 0xC0) == 0x80) --length;
  std::memset(record.szTip, ' ', sizeof(record.szTip));
  std::memcpy(record.szTip, TipText.data(), length);
  record.szTip[length] = '\0';
}

void InitializeSkinModule() {
  mAsmGraphicFilters::LoadAsmRoutines();
  if (KeyboardFilter().Install) KeyboardFilter().Install();
  ReadSystemMenuCaptions();
  g_SoundFileInformation = "MsgInformation.wav";
  g_SoundFileExclamation = "MsgExclamation.wav";
  g_SoundFileQuestion.clear();
  g_SoundFileCritical.clear();
  g_SoundFileDing = "Default.wav";
  g_SoundFileMenu = "MenuClick.wav";
  g_TrayIconData = win::NOTIFYICONDATA{};
  g_TrayIconData.cbSize = sizeof(win::NOTIFYICONDATA);
  g_TrayIconData.uID = kTrayIconId;
  g_TrayIconData.uFlags = kTrayIconFlags;
  g_TrayIconData.uCallbackMessage = kTrayCallbackMessage;
  SetTrayTip(g_TrayIconData, "");
}

void TerminateSkinModule() {
  if (KeyboardFilter().Remove) KeyboardFilter().Remove();
  RemoveTrayIcon();
}

void AddTrayIcon(win::HWND hWnd, win::HICON hIcon, std::string_view TipText) {
  g_TrayIconData.hWnd = hWnd;
  g_TrayIconData.hIcon = hIcon;
  g_TrayIconData.uFlags = kTrayIconFlags;
  if (!TrimBlanks(TipText).empty()) SetTrayTip(g_TrayIconData, TipText);
  win::Shell_NotifyIcon(win::NIM_ADD, &g_TrayIconData);
}

void RemoveTrayIcon() {
  win::Shell_NotifyIcon(win::NIM_DELETE, &g_TrayIconData);
}

void ModifyTrayIcon(win::HICON hIcon) {
  g_TrayIconData.hIcon = hIcon;
  win::Shell_NotifyIcon(win::NIM_MODIFY, &g_TrayIconData);
}

}  // namespace mSkinModule
