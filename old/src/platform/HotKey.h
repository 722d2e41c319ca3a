// System-wide hot keys: a registered combination reaches its window as WM_HOTKEY (wParam:
// id, lParam: modifiers in the low word and the key in the high word) instead of as key
// messages, even while another program is in the foreground.
#pragma once

#include "platform/Window.h"

namespace win {

// Fails when the combination is already registered (by any window) or the window is
// unknown. id 0 to 0xBFFF for a program's own numbers, 0xC000 to 0xFFFF for a global
// atom used as the id.
BOOL RegisterHotKey(HWND hwnd, int id, UINT modifiers, UINT vk);
BOOL UnregisterHotKey(HWND hwnd, int id);

// Where hot keys must also be claimed from the desktop (a presenter on a real display,
// where another program may hold the same combination): `claim` is asked before a
// registration is taken and makes RegisterHotKey fail when it answers false; `release`
// hears of every registration that ends (unregistered, its window destroyed, the window
// system reset). Modifiers are MOD_ALT, MOD_CONTROL, MOD_SHIFT and MOD_WIN.
struct HotKeyClaimer {
  bool (*claim)(UINT modifiers, UINT vk, void* context) = nullptr;
  void (*release)(UINT modifiers, UINT vk, void* context) = nullptr;
  void* context = nullptr;
};
// Replaces the claimer (an empty one removes it). Registrations made before are claimed
// from the new one, and released from the old one; those the new one refuses stay
// registered in the program only.
void SetHotKeyClaimer(const HotKeyClaimer& claimer);

}  // namespace win
