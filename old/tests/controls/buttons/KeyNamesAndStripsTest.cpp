// Key names, hot-key names and the cutting of four-frame state strips.
#include <gtest/gtest.h>

#include <string>

#include "controls/buttons/ButtonKeyNames.h"
#include "controls/buttons/ButtonSkin.h"

namespace {

// Matching is case-sensitive, so "copy" and "X^Y" are refused while "x^y" passes; a refused name
// comes back as an empty string.
TEST(KeyNames, AcceptExactNamesAfterTrimmingOnly) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{" Copy ", "Copy"},   {"copy", ""},         {"Deg", ""}, {"Bin", ""},
               {"E(hex)", "E(hex)"}, {"e", "e"},           {"", ""},    {"x^y", "x^y"},
               {"X^Y", ""},          {"F(hex) ", "F(hex)"}};
  for (const Case& c : cases) EXPECT_EQ(buttons::CanonicalKeyName(c.in), c.out) << c.in;
}

TEST(KeyNames, RowsFollowTheTwoKeypadTables) {
  struct Case {
    const char* name;
    bool scientific;
    int row;
  } cases[] = {{"Paste", false, 0}, {"=", false, 29},     {"x^y", false, 33},   {"Sin", true, 0},
               {"e", true, 27},     {"E(hex)", true, 33}, {"F(hex)", true, 34}, {"LogN", true, 23}};
  for (const Case& c : cases) {
    const buttons::KeyRow r = buttons::FindKeyRow(c.name);
    EXPECT_EQ(r.Scientific, c.scientific) << c.name;
    EXPECT_EQ(r.Row, c.row) << c.name;
  }
  // Row -1 marks a name that neither table holds.
  EXPECT_EQ(buttons::FindKeyRow("Deg").Row, -1);
  // Index 68 fits one count through both tables: 34 standard rows (0 to 33), then scientific row
  // 34.
  EXPECT_EQ(buttons::KeyName(68), "F(hex)");
}

// Unlike key names, hot keys match in any case and come back in one spelling. Refused input, such
// as "F10" or a bare "Num", gives an empty name with code 0.
TEST(HotKeys, CanonicalSpellingAndVirtualKeyCode) {
  struct Case {
    const char* in;
    const char* name;
    int code;
  } cases[] = {{"  CTRL  ", "Ctrl", 17}, {"F10", "", 0},
               {"f12", "F12", 123},      {"page up", "Page Up", 33},
               {"num *", "Num *", 106},  {"Num 0", "Num 0", 96},
               {"`", "`", 192},          {"\\", "\\", 220},
               {"'", "'", 222},          {"z", "Z", 90},
               {"0", "0", 48},           {"", "", 0},
               {"Num", "", 0},           {"Esc", "Esc", 27},
               {"Num -", "Num -", 109}};
  for (const Case& c : cases) {
    const buttons::HotKeyName k = buttons::CanonicalHotKey(c.in);
    EXPECT_EQ(k.Name, c.name) << c.in;
    EXPECT_EQ(k.Code, c.code) << c.in;
  }
}

// The expected columns fit a start of width * (k - 1) / 4 and an inclusive end of width * k / 4 -
// 1, each rounded separately. Width 10 starts frame 2 at 2.5 -> 2 and ends frame 1 at 1.5 -> 2, so
// both hold column 2; frame 3 ends at 6.5 -> 6 and frame 4 starts at 7.5 -> 8, so column 7 is in
// neither.
TEST(StateStrips, FrameBoundariesRoundHalvesToEven) {
  struct Case {
    int width;
    int x[4][2];
  } cases[] = {
      {100, {{0, 24}, {25, 49}, {50, 74}, {75, 99}}},
      {10, {{0, 2}, {2, 4}, {5, 6}, {8, 9}}},
      {160, {{0, 39}, {40, 79}, {80, 119}, {120, 159}}},
      {126, {{0, 30}, {32, 62}, {63, 94}, {94, 125}}},
      {4, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
  };
  for (const Case& c : cases) {
    for (int k = 1; k <= 4; ++k) {
      const SkinRect r = buttons::StripFrame(c.width, 25, k);
      EXPECT_EQ(r.X1, c.x[k - 1][0]) << c.width << " frame " << k;
      EXPECT_EQ(r.X2, c.x[k - 1][1]) << c.width << " frame " << k;
      EXPECT_EQ(r.Y1, 0);
      EXPECT_EQ(r.Y2, 24);
    }
  }
}

// Both lookups must switch at the same size, or a button would pair one class's section with the
// other's text style.
TEST(SizeClass, TwentyPixelsIsMiniAndTwentyOneStandard) {
  EXPECT_EQ(buttons::SizeSection(20), "MiniButton");
  EXPECT_EQ(buttons::SizeSection(21), "StandardButton");
  EXPECT_EQ(buttons::SizeTextGroup(20), mSkinModule::TextStyleGroup::MiniButton);
  EXPECT_EQ(buttons::SizeTextGroup(21), mSkinModule::TextStyleGroup::StandardButton);
}

}  // namespace
