/*
 * Checks the fixed system menu through lookups by position and by command, including short buffers
 * and unknown items.
 */
#include "platform/SystemMenu.h"

#include <gtest/gtest.h>

#include <string>

namespace win {
namespace {

TEST(SystemMenu, ItemsByPositionAndCommand) {
  HMENU menu = GetSystemMenu(0x11000001, FALSE);
  ASSERT_NE(menu, 0u);
  EXPECT_EQ(GetSystemMenu(0, FALSE), 0u);
  ASSERT_EQ(GetMenuItemCount(menu), 7);
  const char* texts[] = {"&Restore",  "&Move", "&Size",         "Mi&nimize",
                         "Ma&ximize", "",      "&Close\tAlt+F4"};
  const UINT commands[] = {SC_RESTORE, SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, 0, SC_CLOSE};
  // Position 5 is the separator, with empty text and command 0.
  for (int pos = 0; pos < 7; ++pos) {
    char buffer[128];
    int n = GetMenuString(menu, static_cast<UINT>(pos), buffer, sizeof buffer, MF_BYPOSITION);
    EXPECT_EQ(std::string(buffer), texts[pos]) << pos;
    EXPECT_EQ(n, static_cast<int>(std::string(texts[pos]).size()));
    EXPECT_EQ(GetMenuItemID(menu, pos), commands[pos]);
  }
  char small[4];
  // Four bytes hold three characters and the NUL, so the text is cut and the count is 3.
  EXPECT_EQ(GetMenuString(menu, SC_CLOSE, small, sizeof small, MF_BYCOMMAND), 3);
  EXPECT_EQ(std::string(small), "&Cl");
  // A null buffer asks for the length alone.
  EXPECT_EQ(GetMenuString(menu, SC_MOVE, nullptr, 0, MF_BYCOMMAND), 5);
  EXPECT_EQ(GetMenuString(menu, 7, small, sizeof small, MF_BYPOSITION), 0);
  EXPECT_EQ(GetMenuString(menu + 1, 0, small, sizeof small, MF_BYPOSITION), 0) << "a foreign menu";
  // A position past the end gives all bits set, which keeps it apart from the separator's 0.
  EXPECT_EQ(GetMenuItemID(menu, 9), 0xFFFFFFFFu);
}

}  // namespace
}  // namespace win
