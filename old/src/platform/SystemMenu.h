// The window menu the system gives every window, read-only: its seven items with the
// system's English captions (an '&' before the access key, the shortcut after a tab).
#pragma once

#include "platform/Messages.h"
#include "platform/WinTypes.h"

namespace win {

constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_BYPOSITION = 0x0400;

// The items' commands (SC_RESTORE, SC_MOVE, ...) come from Messages.h.

// The menu of a window (any window has the same one here); 0 for window 0. bRevert
// has nothing to undo, since the menu is never changed.
HMENU GetSystemMenu(HWND hwnd, BOOL revert);

int GetMenuItemCount(HMENU menu);
// The command of an item by position; 0 for the separator, 0xFFFFFFFF when missing.
UINT GetMenuItemID(HMENU menu, int position);

// Copies an item's text (by position or by command), NUL-terminated, cut to fit in
// maxCount characters including the NUL; returns the characters copied. A null buffer
// or maxCount 0 gives the text's length. 0 for a separator or a missing item.
int GetMenuString(HMENU menu, UINT item, char* buffer, int maxCount, UINT flags);

}  // namespace win
