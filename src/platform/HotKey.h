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

}  // namespace win
