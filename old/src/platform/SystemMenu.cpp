/*
 * Answers queries about one fixed system menu shared by all windows, with a constant table in
 * place of a real menu object. GetSystemMenu gives out a constant handle, and the other functions
 * accept only that handle. Item lookups go through ItemOf, which turns a position or a command
 * into a table entry or null. Nothing here changes after start-up, so calls may come in any order.
 */
#include "platform/SystemMenu.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string_view>

#include "platform/Handles.h"

namespace win {

namespace {

struct MenuItem {
  UINT command;  // 0: separator
  std::string_view text;
};

constexpr MenuItem kItems[] = {
    {SC_RESTORE, "&Restore"},     {SC_MOVE, "&Move"},         {SC_SIZE, "&Size"},
    {SC_MINIMIZE, "Mi&nimize"},   {SC_MAXIMIZE, "Ma&ximize"}, {0, ""},
    {SC_CLOSE, "&Close\tAlt+F4"},
};
constexpr int kItemCount = static_cast<int>(std::size(kItems));

// The one system menu's handle: the menu kind with the last slot and generation, a
// number no menu registry hands out before 65,535 menus are alive at once.
constexpr HMENU kSystemMenu = (static_cast<HMENU>(HandleKind::Menu) << 24) | 0x00FFFFFF;

HMENU TheMenu() {
  return kSystemMenu;
}

// Null stands for a foreign handle, a position past the end or an unknown command. The separator
// can be found only by position, because its command 0 is skipped in the search.
const MenuItem* ItemOf(HMENU menu, UINT item, UINT flags) {
  if (menu == 0 || menu != TheMenu()) return nullptr;
  if (flags & MF_BYPOSITION) return item < static_cast<UINT>(kItemCount) ? &kItems[item] : nullptr;
  for (const MenuItem& i : kItems)
    if (i.command != 0 && i.command == item) return &i;
  return nullptr;
}

}  // namespace

HMENU GetSystemMenu(HWND hwnd, BOOL) {
  return hwnd ? TheMenu() : 0;
}

int GetMenuItemCount(HMENU menu) {
  return menu && menu == TheMenu() ? kItemCount : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
  // Checked before the cast, which would turn a negative position into a huge unsigned one.
  if (position < 0) return 0xFFFFFFFF;
  const MenuItem* i = ItemOf(menu, static_cast<UINT>(position), MF_BYPOSITION);
  return i ? i->command : 0xFFFFFFFF;
}

int GetMenuString(HMENU menu, UINT item, char* buffer, int maxCount, UINT flags) {
  const MenuItem* i = ItemOf(menu, item, flags);
  // Emptied before the item is checked, so the caller has a valid string even when 0 is returned.
  if (buffer && maxCount > 0) buffer[0] = '\0';
  if (!i || i->command == 0) return 0;
  if (!buffer || maxCount <= 0) return static_cast<int>(i->text.size());
  // One character is kept for the NUL: "&Move" with maxCount 4 gives "&Mo" and returns 3.
  size_t n = std::min(i->text.size(), static_cast<size_t>(maxCount - 1));
  std::memcpy(buffer, i->text.data(), n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}

}  // namespace win
