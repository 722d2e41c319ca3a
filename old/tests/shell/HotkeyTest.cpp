// The hot key's key-name table, the refused combinations and the stored text's display.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "shell/mHotkey.h"

namespace {

// The combinations the program keeps for itself, spelled by key name.
const std::set<std::pair<int, std::string>>& RefusedByName() {
  // Built on the first call and kept for later ones. The first number of a pair is the modifier: 0
  // for none, 2 for Ctrl, 4 for Shift; their sum 6 has no entries, so nothing is refused with both
  // held.
  static const std::set<std::pair<int, std::string>> refused = [] {
    std::set<std::pair<int, std::string>> s;
    for (const char* k : {"C", "V", "E", "H", "Q", "W", "G", "O", "S", "A", "R", "L", "-"})
      s.insert({2, k});
    for (const char* k : {"F1",      "F2",     "F3",        "F4",     "F5",     "F6",    "F7", "F8",
                          "F9",      "Insert", "Backspace", "Delete", "Escape", "Enter", ".",  "/",
                          "Num Del", "Num /",  "Num *",     "Num -",  "Num +",  "R",     "Y",  "L",
                          "N",       "A",      "B",         "C",      "D",      "E",     "F"})
      s.insert({0, k});
    for (const char* k : {"A", "R", "1", "2", "3", "5"}) s.insert({4, k});
    return s;
  }();
  return refused;
}

TEST(HotkeyTable, EveryNamedKeyIsValidAndNothingElse) {
  int named = 0;
  // Runs well past both ends of the range 0 to 255, so that negative and too large codes are seen
  // to give 0.
  for (int code = -300; code < 600; ++code) {
    const std::string name = mHotkey::KeyCodeToName(static_cast<int16_t>(code));
    const int16_t valid = mHotkey::ValidateKeyCode(code);
    if (code < 0 || code > 255) {
      EXPECT_EQ(valid, 0) << code;
      continue;
    }
    // Validity and naming must agree: a code is returned unchanged if it has a name and becomes 0
    // if it has none.
    EXPECT_EQ(valid, name.empty() ? 0 : code) << code;
    if (name.empty()) continue;
    ++named;
    // Names find their code again, in any case of letters.
    EXPECT_EQ(mHotkey::KeyNameToCode(name), code) << name;
    std::string upper = name;
    // The cast to unsigned char matters because toupper is undefined for negative values other
    // than EOF.
    for (char& ch : upper) ch = static_cast<char>(toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(mHotkey::KeyNameToCode(upper), code) << upper;
  }
  // The count ties the table's declared size to the names actually found. As each name also led
  // back to its own code, no two codes share a name.
  EXPECT_EQ(named, mHotkey::kKeyNameCount);
  EXPECT_EQ(mHotkey::ValidateKeyCode(121), 0);  // F10 opens menus: no hot key
  // 65 + 65536 would become 65, the valid key A, if it were cut to 16 bits before the range check.
  EXPECT_EQ(mHotkey::ValidateKeyCode(65 + 65536), 0);
  EXPECT_EQ(mHotkey::KeyNameToCode("PAGE UP"), 33);
  EXPECT_EQ(mHotkey::KeyNameToCode("F10"), 0);
  EXPECT_EQ(mHotkey::KeyNameToCode(""), 0);
}

TEST(HotkeyTable, RefusedCombinationsAreExactlyTheProgramsOwn) {
  // A misspelled name in the list would match no key in the loop below and go unnoticed there, so
  // each one must first resolve to a code.
  for (const auto& [modifier, name] : RefusedByName())
    ASSERT_NE(mHotkey::KeyNameToCode(name), 0) << name;
  for (int modifier : {0, 2, 4, 6}) {
    for (int code = 0; code < 256; ++code) {
      const std::string name = mHotkey::KeyCodeToName(static_cast<int16_t>(code));
      // Codes without a name count as allowed here: IsHotKeyAllowed answers only whether a
      // combination is reserved, and ValidateKeyCode has to be asked separately whether the key is
      // usable.
      const bool refused = !name.empty() && RefusedByName().count({modifier, name});
      EXPECT_EQ(
          mHotkey::IsHotKeyAllowed(static_cast<int16_t>(modifier), static_cast<int16_t>(code)),
          !refused)
          << modifier << "&" << code;
    }
  }
  // Code 67 is C, refused with Ctrl alone but allowed with Ctrl + Shift; a modifier has to match
  // exactly, not just contain Ctrl.
  EXPECT_TRUE(mHotkey::IsHotKeyAllowed(6, 67));
  EXPECT_FALSE(mHotkey::IsHotKeyAllowed(2, 67));
  EXPECT_TRUE(mHotkey::IsHotKeyAllowed(0, 75));
  EXPECT_FALSE(mHotkey::IsHotKeyAllowed(4, 49));
}

TEST(HotkeyText, StoredHotKeysReadAsTheyAreShown) {
  // Stored text is "modifier&code". An unknown modifier such as 5 is dropped and the key still
  // shown, and a minus sign before the code is ignored. A code without a name, a third part, text
  // without numbers or a number too large for an integer all read as "None".
  const struct {
    const char* stored;
    const char* shown;
  } cases[] = {
      {"2&71", "Ctrl + G"},
      {"0&122", "F11"},
      {"4&999", "None"},
      {"5&65", "A"},
      {"None", "None"},
      {"2&-71", "Ctrl + G"},
      {"6&33", "Ctrl + Shift + Page Up"},
      {"4&32", "Shift + Space"},
      {"2&71&1", "None"},
      {"", "None"},
      {"x&y", "None"},
      {"0&255", "None"},
      {"2&99999999999", "None"},
  };
  for (const auto& c : cases) EXPECT_EQ(mHotkey::HotKeyToText(c.stored), c.shown) << c.stored;
}

}  // namespace
