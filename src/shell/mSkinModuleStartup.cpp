#include "shell/mSkinModuleStartup.h"

#include <cstring>

#include "services/modDisableLowLevelKeys.h"
#include "graphics/mAsmGraphicFilters.h"
#include "platform/Hooks.h"
#include "platform/Messages.h"
#include "platform/SystemClasses.h"
#include "platform/SystemMenu.h"
#include "platform/Window.h"
#include "services/mSkinModuleServices.h"

namespace mSkinModule {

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
  using namespace modDisableLowLevelKeys;
  static KeyboardFilterLink link{
      [] {
        if (!g_KeyboardHookHandle)
          g_KeyboardHookHandle = win::SetWindowsHookEx(win::WH_KEYBOARD_LL, KeyboardHookProc, 0, 0);
      },
      [] {
        if (g_KeyboardHookHandle) win::UnhookWindowsHookEx(g_KeyboardHookHandle);
        g_KeyboardHookHandle = 0;
      }};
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
  InitializeTrayRecord();
}

void TerminateSkinModule() {
  if (KeyboardFilter().Remove) KeyboardFilter().Remove();
  RemoveTrayIcon();
}

}  // namespace mSkinModule
