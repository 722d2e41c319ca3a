#include "services/modDisableLowLevelKeys.h"

#include <algorithm>

#include "platform/Hooks.h"
#include "platform/Messages.h"
#include "platform/Window.h"

namespace modDisableLowLevelKeys {

std::vector<win::HWND> g_SkinnedWindowHandles;
win::HHOOK g_KeyboardHookHandle = 0;
win::LONG g_KeyToSwallowOnce = 0;

namespace {
std::vector<win::HWND> g_systemKeyWindows;

// Whether a hooked key is the virtual key vk.
bool IsKey(win::DWORD vkCode, int vk) {
  return vkCode == static_cast<win::DWORD>(vk);
}

// The Alt keys themselves pass: swallowing them would leave the window system believing
// Alt is up, and the keys pressed with it would then arrive as plain keys (Alt+X typing
// "x") while Alt+F4 would no longer close the window.
bool IsAltKey(win::DWORD vk) {
  return IsKey(vk, win::VK_MENU) || IsKey(vk, win::VK_LMENU) || IsKey(vk, win::VK_RMENU);
}
}  // namespace

win::LRESULT KeyboardHookProc(int nCode, win::WPARAM wParam, win::LPARAM lParam) {
  if (nCode == win::HC_ACTION && !g_SkinnedWindowHandles.empty() && lParam != 0) {
    // Only the program's own active window counts: with another program in front there
    // is none, and every key passes.
    const win::HWND active = win::GetActiveWindow();
    const auto& skinned = g_SkinnedWindowHandles;
    if (active && std::find(skinned.begin(), skinned.end(), active) != skinned.end()) {
      const auto key = *reinterpret_cast<const win::KBDLLHOOKSTRUCT*>(lParam);
      const bool recorded = IsSystemKeyWindow(win::GetFocus());
      if (IsKey(key.vkCode, win::VK_F10) && !recorded) return 1;
      if ((key.flags & win::LLKHF_ALTDOWN) != 0 && !IsKey(key.vkCode, win::VK_F4) &&
          !IsKey(key.vkCode, win::VK_TAB) && !IsAltKey(key.vkCode) && !recorded)
        return 1;
      if (g_KeyToSwallowOnce != 0 && static_cast<win::DWORD>(g_KeyToSwallowOnce) == key.vkCode) {
        g_KeyToSwallowOnce = 0;
        return 1;
      }
    }
  }
  return win::CallNextHookEx(g_KeyboardHookHandle, nCode, wParam, lParam);
}

void AddWindowHandle(win::HWND hWnd) {
  g_SkinnedWindowHandles.push_back(hWnd);
}

void RemoveWindowHandle(win::HWND hWnd) {
  auto& list = g_SkinnedWindowHandles;
  list.erase(std::remove(list.begin(), list.end(), hWnd), list.end());
}

void AddSystemKeyWindow(win::HWND hWnd) {
  if (hWnd && !IsSystemKeyWindow(hWnd)) g_systemKeyWindows.push_back(hWnd);
}

void RemoveSystemKeyWindow(win::HWND hWnd) {
  auto& list = g_systemKeyWindows;
  list.erase(std::remove(list.begin(), list.end(), hWnd), list.end());
}

bool IsSystemKeyWindow(win::HWND hWnd) {
  return hWnd && std::find(g_systemKeyWindows.begin(), g_systemKeyWindows.end(), hWnd) !=
                     g_systemKeyWindows.end();
}

}  // namespace modDisableLowLevelKeys
