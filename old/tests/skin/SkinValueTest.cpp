/*
 * Feeds raw skin values to the correction functions and compares the text that comes back,
 * character for character, with the expected text. The cases are rows of input and output, so a
 * new rule is usually one more row in the table for its kind. General values go through
 * CorrectSkinValue by way of ExpectCorrected, while button layouts, groupbox layouts, effects
 * lists and name lookups call their own functions. Text styles are built by Style, which swaps
 * single fields of a good 31-field style so that a row shows just what it changes. The tests share
 * no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "skin/SkinValue.h"

namespace mSkinModule {
namespace {

// One row of a table: the kind picks the rules, and `out` is the exact text expected back, so a
// value that is already good has `in` and `out` alike.
struct Case {
  SkinValueKind kind;
  std::string in;
  std::string out;
};

// A failed EXPECT_EQ does not end the loop, so one run reports all bad rows. The message quotes
// the input because the failure would otherwise point to this shared line and not to the row.
void ExpectCorrected(const std::vector<Case>& cases) {
  for (const Case& c : cases)
    EXPECT_EQ(CorrectSkinValue(c.kind, c.in), c.out) << "value \"" << c.in << '"';
}

using K = SkinValueKind;

// Two fields mean a file and a mode from 0 to 3, where 9 becomes 3 and -2 becomes 0. Five fields
// mean a rectangle and a mode of 0 or 1. In "10;20;5;8;7" the right edge 5 is raised to the left
// edge 10, the bottom 8 to the top 20, and the mode 7 drops to 1. Negative coordinates lose their
// sign, and text after the digits is ignored, as in "10px".
TEST(SkinValue, ImageKeepsGoodValuesAndRewritesBadOnes) {
  ExpectCorrected({
      {K::Image, "file:DisplayImage.BMP;3", "file:DisplayImage.BMP;3"},
      {K::Image, "file:Pic.bmp ;9", "file:Pic.bmp;3"},
      {K::Image, "file:Pic.bmp;-2", "file:Pic.bmp;0"},
      {K::Image, " file:DisplayImage.BMP;3", ""},  // no blank before "file:"
      {K::Image, "file:DisplayImage.BMP", ""},     // no separator: always empty
      {K::Image, "FILE:DisplayImage.BMP;3", ""},
      {K::Image, "file:;3", ""},
      {K::Image, "file:    ;3", ""},
      {K::Image, "DisplayImage.BMP;3", ""},
      // A rectangle is widened to one pixel; a rectangle knows two alpha modes.
      {K::Image, "10;20;5;8;7", "10;20;10;20;1"},
      {K::Image, "-3;-4;1;1;0", "3;4;3;4;0"},
      {K::Image, "10px; 20 ;30;40;1", "10;20;30;40;1"},
      {K::Image, "file:a.bmp;2;3;4;1", "0;2;3;4;1"},  // five fields are a rectangle
      {K::Image, "1;2;3;4", ""},
      {K::Image, "", ""},
  });
}

// A name may hold blanks but no folder part, drive, wildcard, bar or control character. Each bad
// name is tried in four kinds as well as in SkinFileName, because a refusal looks different in
// each: Image and Glyph become empty as a whole, while Texture and Background keep their field
// layout and clear only the file parts.
TEST(SkinValue, FileNamesStayInsideTheSkinFolder) {
  for (const char* name : {"../x.bmp", "..", ".", "/etc/passwd", "sub/x.bmp", "sub\\x.bmp",
                           "C:x.bmp", "x|y.bmp", "x\ty.bmp", "x*.bmp"}) {
    std::string file = std::string("file:") + name;
    EXPECT_EQ(CorrectSkinValue(K::Image, file + ";0"), "") << name;
    EXPECT_EQ(CorrectSkinValue(K::Glyph, file + ";0;0;0;0;0;0"), "") << name;
    EXPECT_EQ(CorrectSkinValue(K::Texture, file + ";1;" + file), ";0;") << name;
    EXPECT_EQ(CorrectSkinValue(K::Background, file + ";1;1;" + file), "None;0;0;None") << name;
    EXPECT_FALSE(SkinFileName(file).has_value()) << name;
  }
  // SkinFileName returns the name without its "file:" prefix, and that prefix must be in lower
  // case.
  EXPECT_EQ(SkinFileName("file:Some Picture.bmp"), "Some Picture.bmp");
  EXPECT_FALSE(SkinFileName("File:x.bmp").has_value());
}

// The field count tells a file from a rectangle, which takes four fields where a file takes one: 7
// or 10 for Glyph, 10 or 13 for Glow, 4 or 7 for GlowSimplified. Glyph and Glow offsets lose their
// minus sign, but the two GlowSimplified offsets keep it, so "-3;-4" comes back unchanged. Bad
// painting margins become six zeros instead of an empty value.
TEST(SkinValue, GlyphsGlowsAndMargins) {
  ExpectCorrected({
      {K::Glyph, "file:MenuVertLineGlyph.BMP;0;0;0;0;5;3",
       "file:MenuVertLineGlyph.BMP;0;0;0;0;5;3"},
      {K::Glyph, "file:g.bmp;-4;0;0;0;12;9", "file:g.bmp;4;0;0;0;8;3"},
      {K::Glyph, "  file:g.bmp ;1;2;3;4;5;1", "file:g.bmp;1;2;3;4;5;1"},
      {K::Glyph, "1;2;0;0;-1;-2;3;4;9;5", "1;2;1;2;1;2;3;4;8;1"},
      {K::Glyph, "1;2;3;4;5;6;7;8", ""},
      {K::Glow, "file:glow.bmp;1;2;3;4;5;6;7;8;3", "file:glow.bmp;1;2;3;4;5;6;7;8;3"},
      {K::Glow, "file:glow.bmp;-1;-2;-3;-4;-5;-6;-7;-8;7", "file:glow.bmp;1;2;3;4;5;6;7;8;3"},
      {K::Glow, " file:glow.bmp;1;2;3;4;5;6;7;8;3", ""},
      {K::Glow, "5;5;1;1;1;1;1;1;2;2;2;2;4", "5;5;5;5;1;1;1;1;2;2;2;2;1"},
      {K::GlowSimplified, "file:g.bmp;-3;-4;0", "file:g.bmp;-3;-4;0"},
      {K::GlowSimplified, "1;1;0;0;-3;-4;2", "1;1;1;1;-3;-4;1"},
      {K::GlowSimplified, "file:g.bmp;1;2", ""},
      {K::PaintingMargins, "", "0;0;0;0;0;0"},
      {K::PaintingMargins, "28;0;28;0;5;2", "28;0;28;0;3;1"},
      {K::PaintingMargins, "-1;2;3;4;-1;0", "1;2;3;4;0;0"},
      {K::PaintingMargins, "1;2;3", "0;0;0;0;0;0"},
  });
}

// Rectangles inside these kinds use "|" because ";" already parts the fields. A bad picture also
// resets the mode beside it: "junk;3;1|2|3" gives ";0;", although 3 is a valid mode for a file.
// The highest mode depends on the picture too, 3 for a file and 1 for a rectangle. A wrong field
// count gives "" for Texture, "None;0;0;None" for Background and ";;" for Effects.
TEST(SkinValue, TexturesBackgroundsAndEffects) {
  ExpectCorrected({
      {K::Texture, ";0;file:StandardButtonPatternOverlayMask.BMP",
       ";0;file:StandardButtonPatternOverlayMask.BMP"},
      {K::Texture, "file:;2;", ";0;"},
      {K::Texture, "file:t.bmp;7;1|2|0|0", "file:t.bmp;3;1|2|1|2"},
      {K::Texture, "1|2|0|0;5;file:m.bmp", "1|2|1|2;1;file:m.bmp"},
      {K::Texture, " file:t.bmp ; 2 ; file: ", "file:t.bmp;2;"},
      {K::Texture, "junk;3;1|2|3", ";0;"},
      {K::Texture, "a;b", ""},
      {K::Background, "None;0;0;None", "None;0;0;None"},
      {K::Background, "1|2|0|0;2;5;x", "1|2|1|2;1;1;None"},
      {K::Background, "file:bg.bmp;3;0;file:tex.bmp", "file:bg.bmp;3;0;file:tex.bmp"},
      {K::Background, "file:bg.bmp;9;7;file:", "file:bg.bmp;3;1;None"},
      {K::Background, "junk;3;1;file:t.bmp", "None;0;0;file:t.bmp"},
      {K::Background, "1;2;3", "None;0;0;None"},
      {K::Effects, ";;0", ";;0"},
      {K::Effects, "1|1|0|0;Blur&FrostedGlass:20&Sparkle;7", "1|1|1|1;Blur&FrostedGlass:10;1"},
      {K::Effects, "file:;;", ";;0"},
      {K::Effects, "file:mask.bmp;GreyScale;0", "file:mask.bmp;GreyScale;0"},
      {K::Effects, "file:1|2|3|4;;0", "0|2|3|4;;0"},  // four "|" parts are a rectangle
      {K::Effects, "junk;Blur;1", ";Blur;1"},
      {K::Effects, "x", ";;"},
      {K::Effects, "", ";;"},
  });
}

// Unknown entries are dropped one by one and the rest keep their order, duplicates included.
// Numbers out of range move to the nearest limit, as 300 to 255 or Pixelate:0 to Pixelate:1, but a
// call with a wrong argument count or text after its bracket is dropped whole.
TEST(SkinValue, EffectsListKeepsTenKnownEntriesWithinRange) {
  std::string twelve, ten;
  // The separator goes before each entry but the first, so the expected list has no trailing "&".
  for (int i = 0; i < 12; ++i) twelve += (i ? "&" : "") + std::string("Blur");
  for (int i = 0; i < 10; ++i) ten += (i ? "&" : "") + std::string("Blur");
  // Ten unknown entries come first, which makes the "Blur" added below the eleventh. A limit that
  // counted entries read, not kept, would lose it.
  std::string tenBadThenBlur;
  for (int i = 0; i < 10; ++i) tenBadThenBlur += "Nothing&";
  const std::pair<std::string, std::string> cases[] = {
      {twelve, ten},
      {tenBadThenBlur + "Blur", "Blur"},  // the limit counts kept entries
      {"", ""},
      {"   ", ""},
      {"ShiftColors(300,-300,5)", "ShiftColors(255,-255,5)"},
      {"ShiftColors(1,2)", ""},
      {"ShiftColors(1,2,3", ""},
      {"ShiftColors(1,2,3)x", ""},
      {"ShiftColors()", ""},
      {" ShiftHSL( 1 , 2 , 3 ) ", "ShiftHSL(1,2,3)"},
      {"ShiftHSL(,,)", "ShiftHSL(0,0,0)"},
      {"Pixelate:0&SwapColors:9&FrostedGlass:5", "Pixelate:1&SwapColors:5&FrostedGlass:5"},
      {"FrostedGlass:", "FrostedGlass:1"},
      {"blur&Blur&RippleGlass&&GreyScale", "Blur&RippleGlass&GreyScale"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(CheckEffectsList(in), out) << '"' << in << '"';
}

// A style of 31 fields: the plain style with some fields replaced.
std::string Style(std::vector<std::pair<int, std::string>> changes,
                  std::string base =
                      "Tahoma;10;1;0;0;0;4605510;0;0;0;255;0;1;5;255;0;0;0;-1;-1;"
                      "-1;-1;0;0;0;0;None;-1;55;-5;185") {
  std::vector<std::string> fields;
  size_t start = 0;
  // The loop stops at the last ";" with `start` just behind it, so the final field is added after
  // the loop. Empty fields are kept, which holds the indexes steady.
  for (size_t end; (end = base.find(';', start)) != std::string::npos; start = end + 1)
    fields.push_back(base.substr(start, end - start));
  fields.push_back(base.substr(start));
  // Indexes count from 0 and are not checked, so a caller must stay within 0 to 30 for the default
  // base.
  for (auto& [i, text] : changes) fields[i] = text;
  std::string out;
  for (size_t i = 0; i < fields.size(); ++i) out += (i ? ";" : "") + fields[i];
  return out;
}

// Some fields are clamped and others fall back to a default. Field 13 goes from 9 to its limit 5,
// but field 28 turns both 150 and -1 into 50, which is no limit since the good style holds 55
// there. Field 22 also depends on field 26: a 2 survives only beside a usable file or rectangle,
// and otherwise becomes 0. Fields 18, 21 and 27 accept -1, where a colour such as field 6 would
// lose the sign.
TEST(SkinValue, TextStyleFieldsAreCorrectedOneByOne) {
  const std::string good = Style({});
  ExpectCorrected({
      {K::Text, good, good},
      {K::Text, Style({{0, "  Arial "}}), Style({{0, "Arial"}})},
      {K::Text, Style({{1, "0"}, {28, "150"}, {13, "9"}}),
       Style({{1, "1"}, {28, "50"}, {13, "5"}})},
      {K::Text, Style({{22, "2"}}), Style({{22, "0"}})},  // pattern "None" ends a pattern fill
      {K::Text, Style({{22, "2"}, {26, "1|2|0|0"}}), Style({{22, "2"}, {26, "1|2|1|2"}})},
      {K::Text, Style({{22, "2"}, {26, " file:p.bmp "}}), Style({{22, "2"}, {26, "file:p.bmp"}})},
      {K::Text, Style({{22, "2"}, {26, "file:../p.bmp"}}), Style({{22, "0"}})},
      {K::Text, Style({{26, "junk"}}), good},
      {K::Text, Style({{22, "7"}, {2, "5"}, {3, "-1"}}), Style({{22, "0"}, {3, "1"}})},
      {K::Text, Style({{6, "-255"}, {12, "20000000"}, {23, "-1"}, {24, "16777216"}}),
       Style({{6, "255"}, {12, "16777215"}, {23, "1"}, {24, "16777215"}})},
      {K::Text, Style({{18, "-5"}, {21, "99999999"}, {27, "-2"}}),
       Style({{18, "-1"}, {21, "16777215"}, {27, "-1"}})},
      {K::Text, Style({{7, "3"}, {10, "300"}, {14, "-1"}}),
       Style({{7, "2"}, {10, "255"}, {14, "0"}})},
      {K::Text, Style({{29, "5"}, {30, "300"}}), Style({{29, "0"}, {30, "128"}})},
      {K::Text, Style({{28, "-1"}, {29, "-200"}}), Style({{28, "50"}, {29, "0"}})},
      {K::Text, Style({{8, "-7"}, {25, "12px"}}), Style({{8, "-7"}, {25, "12"}})},
      // A style of any other field count becomes the plain default style.
      {K::Text, good.substr(0, good.rfind(';')), std::string(kDefaultTextStyle)},
      {K::Text, good + ";1", std::string(kDefaultTextStyle)},
      {K::Text, "", std::string(kDefaultTextStyle)},
  });
}

// An essential button must stay visible and usable, so its last field is forced to 1 and an empty
// layout gets the size 40 by 25. The same empty layout for another button is all zeros. A size
// that is too small goes to the default and not to the lower limit: 10 becomes 40 although 20 is
// accepted, and -14 loses its sign and then becomes 25.
TEST(SkinValue, ButtonLayouts) {
  struct ButtonCase {
    std::string in;
    bool essential;
    std::string out;
  };
  const ButtonCase cases[] = {
      {"0;0;0;0;0;0;10;300;0", true, "0;0;0;0;0;0;40;200;1"},
      {"0;0;0;0;0;0;40;25;0", false, "0;0;0;0;0;0;40;25;0"},
      {"-1;-2;3;4;-5;6;-20;-14;7", false, "1;2;3;4;5;6;20;25;1"},
      {"", false, "0;0;0;0;0;0;0;0;0"},
      {"", true, "0;0;0;0;0;0;40;25;1"},
      {"1;2;3", true, "0;0;0;0;0;0;40;25;1"},
  };
  for (const ButtonCase& c : cases)
    EXPECT_EQ(CorrectButtonLayout(c.in, c.essential), c.out) << c.in;

  // Key names are matched with their case, and the two keypads have separate sets: "CE" is
  // essential on the calculator but not on the scientific keypad.
  for (const char* key : {"Backspace", "CE", "C", "M-", "7", "+/-", ".", "%", "1/x", "="})
    EXPECT_TRUE(IsEssentialKey(Keypad::Calculator, key)) << key;
  for (const char* key : {"Paste", "Copy", "CLR", "Sqrt", "x^y", "Sin", "ce"})
    EXPECT_FALSE(IsEssentialKey(Keypad::Calculator, key)) << key;
  for (const char* key : {"Sin", "Tg", "n!", "Pi", "e", "E", "C", "Deg", "Bin"})
    EXPECT_TRUE(IsEssentialKey(Keypad::Scientific, key)) << key;
  for (const char* key : {"ArcSin", "HACsec", "LogN", "nRoot", "Grad", "CE"})
    EXPECT_FALSE(IsEssentialKey(Keypad::Scientific, key)) << key;
}

// Sizes are held between 5 and 768 after the sign is dropped, so -4 becomes 4 and then 5. The
// caption is trimmed and cut to 64 characters.
TEST(SkinValue, GroupboxLayouts) {
  std::string seventy;
  for (int i = 0; i < 70; ++i) seventy += static_cast<char>('a' + i % 26);
  // 64 of these characters take 128 bytes. A cut at 64 bytes would leave only 32 of them.
  std::string accents;  // 70 two-byte characters: cut by characters, not bytes
  for (int i = 0; i < 70; ++i) accents += "\xC3\xA9";
  const std::pair<std::string, std::string> cases[] = {
      {"1;2;3;1000;9; My caption ", "1;2;5;768;1;My caption"},
      {"-1;-2;-300;-4;0;", "1;2;300;5;0;"},
      {"0;0;5;5;0;" + seventy, "0;0;5;5;0;" + seventy.substr(0, 64)},
      {"0;0;5;5;0;" + accents, "0;0;5;5;0;" + accents.substr(0, 128)},
      {"", "0;0;0;0;0;"},
      {"1;2;3;4;5", "0;0;0;0;0;"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(CorrectGroupboxLayout(in), out) << in;
}

// The match is exact in case and spelling, and an unknown name gives no value instead of a default
// kind.
TEST(SkinValue, KindNamesAreExact) {
  EXPECT_EQ(SkinValueKindFromName("Glyph3"), SkinValueKind::Glyph);
  EXPECT_EQ(SkinValueKindFromName("Glow_simplified"), SkinValueKind::GlowSimplified);
  EXPECT_EQ(SkinValueKindFromName("Painting_margins"), SkinValueKind::PaintingMargins);
  EXPECT_FALSE(SkinValueKindFromName("image").has_value());
  EXPECT_FALSE(SkinValueKindFromName("Glyph5").has_value());
  EXPECT_FALSE(SkinValueKindFromName("Button").has_value());
}

}  // namespace
}  // namespace mSkinModule
