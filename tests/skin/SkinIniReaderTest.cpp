/*
 * Checks how the text of a skin's ini file becomes entries in the global g_SkinStore.
 * SkinIniKeys() lists each key with the place its value goes to, and ReadSkinConfiguration fills
 * those places from a file or from a lookup function. The tests feed it a full sample, single odd
 * values, oversized values or no file, then compare the stored text with the normalised form. All
 * of them share the one store and rely on a read replacing what the read before left there, so a
 * test of stored values has to do its own read first.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>

#include "platform/Profile.h"
#include "platform/TempFolder.h"
#include "skin/SkinIniKeys.h"
#include "skin/SkinValue.h"
#include "skin/mSkinStore.h"

namespace mSkinModule {
namespace {

const std::string kSampleSkin = std::string(ORVEL_TEST_DATA) + "/skin/ini/Skin.ini";

using Values = std::map<std::pair<std::string, std::string>, std::string>;

// Reads a skin whose only keys are `values`.
void ReadValues(const Values& values) {
  // A key not in the map gives an empty string, which is how the reader sees an absent key, so a
  // test lists just the keys it cares about. The map compares names exactly, so they must be
  // spelled as in SkinIniKeys(). A failed ASSERT_TRUE leaves this helper but not the test that
  // called it.
  ASSERT_TRUE(ReadSkinConfiguration([&](std::string_view section, std::string_view key) {
    auto it = values.find({std::string(section), std::string(key)});
    return it == values.end() ? std::string() : it->second;
  }));
}

// Proves a one-to-one match by counting. Sets catch two keys aimed at the same place, and the
// totals at the end catch places that no key reaches.
TEST(SkinIniKeys, EveryStoreEntryIsFilledByExactlyOneKey) {
  std::set<std::pair<std::string_view, std::string_view>> keys;
  // A row is identified by the address of its table plus its number, so row 0 of two tables counts
  // as two rows.
  std::set<std::pair<const SkinParamTable*, int>> rows;
  std::set<std::pair<TextStyleGroup, int>> styles;
  int pictures = 0;
  for (const SkinIniKey& k : SkinIniKeys()) {
    EXPECT_TRUE(keys.insert({k.section, k.key}).second) << k.section << '/' << k.key;
    if (k.kind == SkinKeyKind::Picture || k.kind == SkinKeyKind::MasterBitmap) ++pictures;
    if (k.kind == SkinKeyKind::TextStyle) {
      // The index must lie inside its group: 35 distinct places, each below its group's size,
      // against 35 places in total leaves none without a key.
      EXPECT_LT(k.index, TextStyleStore::GroupSize(k.group)) << k.key;
      EXPECT_TRUE(styles.insert({k.group, k.index}).second) << k.section << '/' << k.key;
    }
    if (k.table) {
      EXPECT_LT(k.row, k.table->RowCount()) << k.key;
      EXPECT_TRUE(rows.insert({k.table, k.row}).second) << k.section << '/' << k.key;
    }
  }
  // The total is the sum of the kinds: 224 pictures with the master bitmap among them, 35 text
  // styles, 261 table rows and 4 single values (description, version, cursor and background
  // colour). A new key changes this number and that of its kind.
  EXPECT_EQ(keys.size(), 524u);
  EXPECT_EQ(pictures, 224);
  EXPECT_EQ(g_SkinStore.SkinValues.Count(), 224);
  EXPECT_EQ(styles.size(), 35u);
  int groupSizes = 0;
  // The cast relies on the group enumerators running from 0 without gaps.
  for (int g = 0; g < kTextStyleGroupCount; ++g)
    groupSizes += TextStyleStore::GroupSize(static_cast<TextStyleGroup>(g));
  EXPECT_EQ(groupSizes, 35) << "every place of every group has its key";
  EXPECT_EQ(rows.size(), 261u);
  std::set<const SkinParamTable*> tables;
  int tableRows = 0;
  // A table turns up here once for each of its rows. The insert succeeds only the first time, so
  // its RowCount is added once and not multiplied by itself.
  for (auto& [table, row] : rows)
    if (tables.insert(table).second) tableRows += table->RowCount();
  EXPECT_EQ(tables.size(), 45u);
  EXPECT_EQ(tableRows, 261) << "every row of every table has its key";
}

// Reads each key a second time through the profile function and expects the store to hold the same
// text. That works only while the sample's values are already in normal form, so that validation
// has nothing to change; a value out of its range in the sample would fail here.
TEST(SkinIniReader, WellFormedSkinReadsBackAsWritten) {
  ASSERT_TRUE(ReadSkinConfiguration(kSampleSkin));
  int compared = 0;
  for (const SkinIniKey& k : SkinIniKeys()) {
    // The size of 1024 includes the terminating null, so at most 1023 characters come back, the
    // same limit the reader keeps.
    std::string raw = win::GetPrivateProfileString(k.section, k.key, "", 1024, kSampleSkin);
    std::string stored;
    switch (k.kind) {
      case SkinKeyKind::Picture:
      case SkinKeyKind::MasterBitmap:
        stored = g_SkinStore.SkinValues(k.section, k.key);
        break;
      case SkinKeyKind::TextStyle:
        stored = g_SkinStore.TextStyles(k.group, k.index);
        break;
      case SkinKeyKind::Description:
        stored = g_SkinStore.SkinDescription;
        break;
      case SkinKeyKind::Version:
        stored = g_SkinStore.SkinVersion;
        break;
      case SkinKeyKind::DefaultCursor:
        stored = g_SkinStore.SkinDefaultCursor;
        break;
      case SkinKeyKind::BackgroundColor:
        stored = g_SkinStore.BackgroundColor;
        break;
      // The remaining kinds are expected to have a table. A new kind that is stored elsewhere
      // needs its own case above, or a null table is dereferenced here.
      default:
        stored = k.table->Value(k.row);
        break;
    }
    if (raw.empty() && k.table) raw = "0";  // the tab strip's Y offsets are not in the file
    EXPECT_EQ(stored, raw) << k.section << '/' << k.key;
    ++compared;
  }
  // Shows that the loop really went through the whole key list; with an empty list the comparisons
  // above would pass without checking anything.
  EXPECT_EQ(compared, 524);
  EXPECT_EQ(g_SkinStore.SkinDescription, "Aqua test skin");
  EXPECT_EQ(g_SkinStore.BackgroundColor, "15790320");
  EXPECT_EQ(g_SkinStore.SkinValues("Display", "Image"), "file:DisplayImage.BMP;3");
  EXPECT_EQ(g_SkinStore.TextStyles(TextStyleGroup::StandardButton, 1),
            "MS Sans Serif;8;0;0;0;0;16777215;0;0;0;255;1;16777215;3;200;0;0;0;-1;-1;-1;-1;0;0;0;"
            "0;None;-1;0;0;128");
  // The built-in skin spells its tab Y offsets without L and R: those keys are not read.
  for (int row = 3; row < 6; ++row) {
    EXPECT_EQ(g_SkinStore.TabStripLTabParams.Value(row), "0");
    EXPECT_EQ(g_SkinStore.TabStripRTabParams.Value(row), "0");
  }
}

// Names and descriptors belong to the tables and not to the skin, so they must be in place even
// when every key is absent.
TEST(SkinIniReader, RowsCarryTheirNamesAndDescriptors) {
  ReadValues({});
  struct NameCase {
    const SkinParamTable& table;
    int row;
    const char* name;
    // The descriptor goes with the way a number is normalised. With "1;150;700" the value ends up
    // within 150 to 700, "1;-1" keeps a negative offset, "1;0" drops the sign, and "2" is a
    // colour.
    const char* descriptor;
  };
  const NameCase cases[] = {
      {g_SkinStore.GlobalInfoParams, 0, "MainWindowSizeX", "1;150;700"},
      {g_SkinStore.GlobalInfoParams, 5, "LogWindowOffsetY", "1;-50;50"},
      {g_SkinStore.DisplayOffsetParams, 0, "DisplayTextOffsetX", "1;-1"},
      {g_SkinStore.DisplayOffsetParams, 1, "DisplayTextOffsetY", "1;0"},
      {g_SkinStore.WindowParams, 0, "SystemButtonsAnimationType", "1;2"},
      {g_SkinStore.CalculatorButtonsOptions, 0, "CustomCalculatorButtons", "0"},
      {g_SkinStore.CalculatorButtonsOptions, 2, "CalculatorButtonsHeight", "1"},
      {g_SkinStore.GroupboxesHeaderTextOptions, 1, "ScientificGroupboxesHeaderTextOption", "1"},
      {g_SkinStore.CalculatorGroupboxesTable, 7, "Groupbox8", "1"},
      {g_SkinStore.ScientificGroupboxesTable, 0, "Groupbox1", "1"},
      {g_SkinStore.CalculatorButtonsTable, 7, "M-", "1"},
      {g_SkinStore.CalculatorButtonsTable, 19, "0", "1"},
      {g_SkinStore.ScientificButtonsTable, 27, "e", "1"},
      {g_SkinStore.ScientificButtonsTable, 33, "E", "1"},
      {g_SkinStore.StandardWindowMaximizedIconParams, 0, "InactiveWindowSystemIconOffsetX", "1;-1"},
      {g_SkinStore.MenuSeparatorParams, 3, "MenuSeparatorHeight", "1;1;10"},
      {g_SkinStore.TextBoxParams, 1, "BackgroundColor", "2"},
      {g_SkinStore.TextBoxParams, 6, "TextBoxAreaBottomMargin", "1;1;5"},
      {g_SkinStore.TabStripRTabParams, 4, "ActiveTabTextOffsetY", "1;-1"},
      {g_SkinStore.HintsParams, 9, "ClickThroughEdgeBottom", "1;0"},
  };
  for (const NameCase& c : cases) {
    EXPECT_EQ(c.table.Name(c.row), c.name);
    EXPECT_EQ(c.table(SkinParamTable::kDescriptorColumn, c.row), c.descriptor) << c.name;
  }
  // Row names are matched with their case, unlike sections and keys of the picture store: "e" and
  // "E" are two different buttons. An unknown name gives -1, which must not be used as a row.
  EXPECT_EQ(g_SkinStore.ScientificButtonsTable.FindRow("e"), 27);
  EXPECT_EQ(g_SkinStore.ScientificButtonsTable.FindRow("E"), 33);
  EXPECT_EQ(g_SkinStore.CalculatorButtonsTable.FindRow("x^y"), 33);
  EXPECT_EQ(g_SkinStore.CalculatorButtonsTable.FindRow("Nothing"), -1);
  EXPECT_EQ(g_SkinStore.HintsParams(2, 10), "") << "outside the grid";
}

// Puts the raw values of all cases into one read, then checks each row. A section and key may
// therefore appear only once in the list, since a second entry would overwrite the raw text of the
// first.
TEST(SkinIniReader, NumericRowsFollowTheirKinds) {
  struct RowCase {
    const char* section;
    const char* key;
    // Text is read leniently: "12px" gives 12, "2.5" gives 2, "abc" gives 0 and "&HFF" is taken as
    // hexadecimal, 255.
    const char* raw;
    // Has to be a reference: the cases are built before the read, and a copy would still show the
    // rows as they were then.
    const SkinParamTable& table;
    int row;
    const char* expected;
  };
  // Negative input depends on the kind of row. A size loses its sign before the range applies, so
  // -800 becomes 800 and then 700; a list box margin of -2 goes straight to its minimum of 1; a
  // switch below 0 becomes 0. The same key name can differ by section: ClickThroughEdgeLeft keeps
  // -3 in StandardWindow but gives 3 in MiniWindow and Menu.
  const RowCase cases[] = {
      {"GlobalInfo", "MainWindowSizeX", "-800", g_SkinStore.GlobalInfoParams, 0, "700"},
      {"GlobalInfo", "MainWindowSizeY", "90", g_SkinStore.GlobalInfoParams, 1, "150"},
      {"GlobalInfo", "ScientificWindowSizeX", "-400", g_SkinStore.GlobalInfoParams, 2, "400"},
      {"GlobalInfo", "LogWindowOffsetX", "-80", g_SkinStore.GlobalInfoParams, 4, "-50"},
      {"GlobalInfo", "ScientificWindowOffsetY", "12", g_SkinStore.GlobalInfoParams, 7, "12"},
      {"Display", "DisplayTextOffsetX", "-24", g_SkinStore.DisplayOffsetParams, 0, "-24"},
      {"Display", "DisplayTextOffsetY", "-19", g_SkinStore.DisplayOffsetParams, 1, "19"},
      {"Display", "NumSysGlypsSpacing", "12px", g_SkinStore.DisplayGlyphParams, 2, "12"},
      {"Display", "MemCellGlyphSpacing", "abc", g_SkinStore.DisplayGlyphParams, 5, "0"},
      {"CustomButtons", "CalculatorButtonsHeight", "-5", g_SkinStore.CalculatorButtonsOptions, 2,
       "15"},
      {"CustomButtons", "ScientificButtonsHeight", "300", g_SkinStore.ScientificButtonsOptions, 2,
       "200"},
      {"CustomButtons", "CustomCalculatorButtons", "2", g_SkinStore.CalculatorButtonsOptions, 0,
       "1"},
      {"CustomButtons", "ScientificButtonsHaveTheSameHeight", "-2",
       g_SkinStore.ScientificButtonsOptions, 1, "0"},
      {"CustomButtons", "CalculatorGroupboxesHeaderTextOption", "-3",
       g_SkinStore.GroupboxesHeaderTextOptions, 0, "1"},
      {"Menu", "MenuItemHeight", "-30", g_SkinStore.MenuItemParams, 8, "30"},
      {"Menu", "MenuBarHeight", "100", g_SkinStore.MenuBarParams, 0, "40"},
      {"Menu", "MenuSeparatorHeight", "-4", g_SkinStore.MenuSeparatorParams, 3, "4"},
      {"Menu", "ClickThroughEdgeLeft", "-3", g_SkinStore.MenuParams, 3, "3"},
      {"StandardWindow", "ClickThroughEdgeLeft", "-3", g_SkinStore.StandardWindowResizerParams, 5,
       "-3"},
      {"MiniWindow", "ClickThroughEdgeLeft", "-3", g_SkinStore.MiniWindowResizerParams, 5, "3"},
      {"Window", "SystemButtonsAnimationType", "15", g_SkinStore.WindowParams, 0, "2"},
      {"ScrollBar", "AnimationType", "-1", g_SkinStore.ScrollBarParams, 0, "0"},
      {"ComboBox", "AnimationType", "11", g_SkinStore.ComboBoxParams, 8, "2"},
      {"TextBox", "TextBoxAreaLeftMargin", "12", g_SkinStore.TextBoxParams, 3, "5"},
      {"TextBox", "TextBoxAreaTopMargin", "0", g_SkinStore.TextBoxParams, 4, "1"},
      {"ListBox", "ListBoxAreaRightMargin", "-2", g_SkinStore.ListBoxParams, 7, "1"},
      {"TextBox", "TextColor", "-128", g_SkinStore.TextBoxParams, 0, "128"},
      {"TextBox", "BackgroundColor", "99999999", g_SkinStore.TextBoxParams, 1, "16777215"},
      {"ComboBox", "ListBackgroundColor", "&HFF", g_SkinStore.ComboBoxParams, 7, "255"},
      {"StandardButton", "ShiftTextWhenPressed", "7", g_SkinStore.StandardButtonParams, 0, "1"},
      {"StandardButton", "AnimateMouseDownEvent", "-7", g_SkinStore.StandardButtonParams, 6, "0"},
      {"SpinEdit", "AnimatedButtons", "5", g_SkinStore.SpinEditParams, 0, "1"},
      {"GroupBox", "TopWideHeader", "-1", g_SkinStore.GroupBoxParams, 5, "0"},
      {"TabStrip", "PressedRTabTextOffsetY", "-6", g_SkinStore.TabStripRTabParams, 5, "-6"},
      {"Hints", "HintOffsetX", "2.5", g_SkinStore.HintsParams, 4, "2"},
  };
  Values values;
  for (const RowCase& c : cases) values[{c.section, c.key}] = c.raw;
  // Keys of other sections that share a name are not read in their place.
  values[{"MiniButton", "AnimationType"}] = "1";
  ReadValues(values);
  for (const RowCase& c : cases)
    EXPECT_EQ(c.table.Value(c.row), c.expected) << c.section << '/' << c.key;
  // No case sets this row, so a 1 here could only have come from the MiniButton key.
  EXPECT_EQ(g_SkinStore.StandardButtonParams.Value(5), "0");
}

TEST(SkinIniReader, SingleValues) {
  struct SingleCase {
    const char* master;
    const char* version;
    const char* cursor;
    const char* colour;
    std::string expectMaster, expectCursor, expectColour;
  };
  // The first case is accepted in every field. After it, a master bitmap is refused for a prefix
  // in capitals, an empty name or a step to the parent folder, and a cursor for any path in front
  // of its name. The empty results also show that nothing of the first case survives the later
  // reads.
  const SingleCase cases[] = {
      {"file:master.bmp", "3.5", "  arrow.cur  ", "-255", "file:master.bmp", "arrow.cur", "255"},
      {"FILE:master.bmp", "", "", "20000000", "", "", "16777215"},
      {"file:", "2.0", "../arrow.cur", "abc", "", "", "0"},
      {"file:../master.bmp", "x", "C:\\cursors\\arrow.cur", "15790320", "", "", "15790320"},
  };
  for (const SingleCase& c : cases) {
    ReadValues({{{"GlobalInfo", "MasterBitmap"}, c.master},
                {{"GlobalInfo", "Version"}, c.version},
                {{"GlobalInfo", "DefaultCursor"}, c.cursor},
                {{"Window", "BackgroundColor"}, c.colour}});
    EXPECT_EQ(g_SkinStore.SkinValues("GlobalInfo", "MasterBitmap"), c.expectMaster) << c.master;
    // The version is fixed: "3.5", an empty text and "x" all give the same result.
    EXPECT_EQ(g_SkinStore.SkinVersion, "2.0");
    EXPECT_EQ(g_SkinStore.SkinDefaultCursor, c.expectCursor) << c.cursor;
    EXPECT_EQ(g_SkinStore.BackgroundColor, c.expectColour) << c.colour;
  }
}

// Loads a full skin first, because leftovers can only show up if the store held something before.
// A missing file is not an error: the read succeeds as if every key were absent.
TEST(SkinIniReader, MissingFileLeavesNothingOfThePreviousSkin) {
  ASSERT_TRUE(ReadSkinConfiguration(kSampleSkin));
  ASSERT_EQ(g_SkinStore.SkinValues("Menu", "MenuItemImage"), "file:MenuItem.BMP;0");
  win::test::TempFolder temp;
  ASSERT_TRUE(ReadSkinConfiguration(temp / "Skin.ini"));

  // Each kind of picture value has its own empty form. The lookup below uses at(), which throws
  // for a kind not listed, so a new kind fails the test instead of being compared with a made-up
  // default.
  const std::map<SkinValueKind, std::string_view> empty = {
      {SkinValueKind::Image, kEmptyPictureValue},
      {SkinValueKind::Glyph, kEmptyPictureValue},
      {SkinValueKind::Glow, kEmptyPictureValue},
      {SkinValueKind::GlowSimplified, kEmptyPictureValue},
      {SkinValueKind::Texture, kEmptyPictureValue},
      {SkinValueKind::PaintingMargins, kEmptyPaintingMargins},
      {SkinValueKind::Effects, kEmptyEffects},
      {SkinValueKind::Background, kEmptyBackground},
  };
  for (const SkinIniKey& k : SkinIniKeys()) {
    if (k.kind == SkinKeyKind::Picture) {
      EXPECT_EQ(g_SkinStore.SkinValues(k.section, k.key), empty.at(k.valueKind))
          << k.section << '/' << k.key;
    }
    if (k.kind == SkinKeyKind::TextStyle) {
      EXPECT_EQ(g_SkinStore.TextStyles(k.group, k.index), kDefaultTextStyle)
          << k.section << '/' << k.key;
    }
  }
  EXPECT_EQ(g_SkinStore.SkinValues("GlobalInfo", "MasterBitmap"), "");
  EXPECT_EQ(g_SkinStore.SkinDescription, "");
  EXPECT_EQ(g_SkinStore.SkinDefaultCursor, "");
  EXPECT_EQ(g_SkinStore.BackgroundColor, "0");
  EXPECT_EQ(g_SkinStore.SkinVersion, "2.0");
  // Numbers read as 0, raised to the minimum of their range.
  EXPECT_EQ(g_SkinStore.GlobalInfoParams.Value(0), "150");
  // This offset may run from -50 to 50, so 0 is already in range and stays, where the window size
  // above is raised to 150.
  EXPECT_EQ(g_SkinStore.GlobalInfoParams.Value(4), "0");
  EXPECT_EQ(g_SkinStore.CalculatorButtonsOptions.Value(2), "15");
  EXPECT_EQ(g_SkinStore.MenuItemParams.Value(8), "15");
  EXPECT_EQ(g_SkinStore.MenuBarParams.Value(0), "15");
  EXPECT_EQ(g_SkinStore.MenuSeparatorParams.Value(3), "1");
  EXPECT_EQ(g_SkinStore.ListBoxParams.Value(5), "1");
  EXPECT_EQ(g_SkinStore.TextBoxParams.Value(1), "0");
  EXPECT_EQ(g_SkinStore.StandardButtonParams.Value(0), "0");
  // Empty key layouts: the essential keys stay on their keypads.
  EXPECT_EQ(g_SkinStore.CalculatorButtonsTable.Value(1), kEmptyButtonLayout) << "Copy";
  EXPECT_EQ(g_SkinStore.CalculatorButtonsTable.Value(16), kEmptyEssentialButtonLayout) << "7";
  EXPECT_EQ(g_SkinStore.ScientificButtonsTable.Value(27), kEmptyEssentialButtonLayout) << "e";
  EXPECT_EQ(g_SkinStore.ScientificButtonsTable.Value(37), kEmptyButtonLayout) << "Grad";
  EXPECT_EQ(g_SkinStore.ScientificGroupboxesTable.Value(3), kEmptyGroupboxLayout);
}

TEST(SkinIniReader, LayoutTablesAreValidatedWithTheirKeypads) {
  ReadValues({{{"CustomButtons", "CalculatorButtonCE"}, "0;0;0;0;0;0;10;300;0"},
              {{"CustomButtons", "CalculatorButtonSqrt"}, "1;2;3;4;5;6;40;25;0"},
              {{"CustomButtons", "ScientificButtonSin"}, "0;0;0;0;0;0;40;25;0"},
              {{"CustomButtons", "ScientificButtonArcSin"}, "0;0;0;0;0;0;40;25;3"},
              {{"CustomButtons", "CalculatorGroupbox2"}, "1;2;3;1000;9; Memory "},
              {{"CustomButtons", "ScientificGroupbox8"}, "0;0;5;5;0;Trig"}});
  // The seventh field goes from 10 to 40 and the eighth from 300 to 200. The last field turns from
  // 0 to 1 here, while the Sqrt button in the next check keeps its 0: CE cannot be switched off.
  EXPECT_EQ(g_SkinStore.CalculatorButtonsTable.Value(4), "0;0;0;0;0;0;40;200;1");
  EXPECT_EQ(g_SkinStore.CalculatorButtonsTable.Value(26), "1;2;3;4;5;6;40;25;0");
  EXPECT_EQ(g_SkinStore.ScientificButtonsTable.Value(0), "0;0;0;0;0;0;40;25;1");
  EXPECT_EQ(g_SkinStore.ScientificButtonsTable.Value(4), "0;0;0;0;0;0;40;25;1");
  // Groupbox2 is row 1, as rows count from 0. Its third field rises from 3 to 5, the fourth falls
  // from 1000 to 768, the fifth from 9 to 1, and the text loses its outer blanks.
  EXPECT_EQ(g_SkinStore.CalculatorGroupboxesTable.Value(1), "1;2;5;768;1;Memory");
  EXPECT_EQ(g_SkinStore.ScientificGroupboxesTable.Value(7), "0;0;5;5;0;Trig");

  // The table validations also normalise the option rows of their keypad alone.
  g_SkinStore.CalculatorButtonsOptions.Set(2, 0, "5");
  g_SkinStore.CalculatorButtonsOptions.Set(2, 2, "300");
  // Set writes column 2, the one Value reads, without validating. The 3 here and the -4 below thus
  // serve as markers: they stay until a call normalises their row.
  g_SkinStore.ScientificButtonsOptions.Set(2, 2, "3");
  g_SkinStore.GroupboxesHeaderTextOptions.Set(2, 0, "-4");
  g_SkinStore.GroupboxesHeaderTextOptions.Set(2, 1, "-4");
  // The second argument is passed as a variable because the function can change it. For "Button"
  // and "Groupbox" it names the keypad and comes back as it was; for "Image" it is the value
  // itself, normalised in place.
  std::string keypad = "Calculator";
  LoadSkinElementParameter("Button", keypad, true);
  EXPECT_EQ(keypad, "Calculator");
  EXPECT_EQ(g_SkinStore.CalculatorButtonsOptions.Value(0), "1");
  EXPECT_EQ(g_SkinStore.CalculatorButtonsOptions.Value(2), "200");
  EXPECT_EQ(g_SkinStore.ScientificButtonsOptions.Value(2), "3");
  keypad = "Scientific";
  LoadSkinElementParameter("Groupbox", keypad, true);
  // The Calculator's row still holds its marker, so only the Scientific row next to it was
  // normalised.
  EXPECT_EQ(g_SkinStore.GroupboxesHeaderTextOptions.Value(0), "-4");
  EXPECT_EQ(g_SkinStore.GroupboxesHeaderTextOptions.Value(1), "1");
  keypad = "scientific";  // names are exact
  LoadSkinElementParameter("Button", keypad, true);
  EXPECT_EQ(g_SkinStore.ScientificButtonsOptions.Value(2), "3");

  std::string value = "10;20;5;8;7";
  LoadSkinElementParameter("Image", value, true);
  // The rectangle may not end before it starts: 5 is raised to the left edge of 10 and 8 to the
  // top edge of 20. The final 7 becomes 1.
  EXPECT_EQ(value, "10;20;10;20;1");
  value = "10;20;5;8;7";
  LoadSkinElementParameter("image", value, true);
  EXPECT_EQ(value, "10;20;5;8;7");
}

TEST(SkinIniReader, SubStyleFileIsPreferredAndConfined) {
  win::test::TempFolder temp;
  temp.write("Temp/Skin.ini", "[GlobalInfo]\r\nDescription=Base style\r\n");
  temp.write("Temp/Blue.ini", "[GlobalInfo]\r\nDescription=Blue style\r\n");
  // This file really exists next to the skin's folder, so falling back to the base style for
  // "../Outside" shows that the name was refused and not merely that no file was found.
  temp.write("Outside.ini", "[GlobalInfo]\r\nDescription=Outside\r\n");
  const std::string folder = temp / "Temp";
  const std::pair<const char*, const char*> cases[] = {
      {"Blue", "Blue style"}, {"BLUE", "Blue style"},       {"Red", "Base style"},
      {"", "Base style"},     {"../Outside", "Base style"}, {"Skin", "Base style"},
  };
  for (const auto& [subStyle, description] : cases) {
    // SkinConfigurationPath picks the file and the read then fills the store. The description
    // tells which file was picked: "BLUE" finds Blue.ini regardless of case, and "Red" falls back
    // to Skin.ini.
    ASSERT_TRUE(ReadSkinConfiguration(SkinConfigurationPath(folder, subStyle)));
    EXPECT_EQ(g_SkinStore.SkinDescription, description) << subStyle;
  }
}

TEST(SkinIniReader, ValuesAreCutTo1023Characters) {
  win::test::TempFolder temp;
  std::string longText(2000, 'x');
  std::string longEffects = ";";
  // Builds 1 + 300 * 5 + 11 = 1512 characters in three fields. Character 1023 falls inside the run
  // of "Blur&", so the second semicolon and the source after it are lost.
  for (int i = 0; i < 300; ++i) longEffects += "Blur&";
  longEffects += "GreyScale;1";
  temp.write("Skin.ini",
             "[GlobalInfo]\nDescription=" + longText + "\n[Hints]\nEffects=" + longEffects + "\n");
  win::FlushProfileCache();
  ASSERT_TRUE(ReadSkinConfiguration(temp / "Skin.ini"));
  EXPECT_EQ(g_SkinStore.SkinDescription, longText.substr(0, 1023));
  // The cut took the source field away: three fields no longer, so the empty value.
  EXPECT_EQ(g_SkinStore.SkinValues("Hints", "Effects"), kEmptyEffects);
}

// The same key name in two sections must stay two entries, and differing case must still find the
// right one.
TEST(SkinValueStore, LooksUpBySectionAndKeyWithoutCase) {
  ReadValues({{{"StandardWindow", "CaptionImage"}, "file:Big.bmp;3"},
              {{"MiniWindow", "CaptionImage"}, "file:Small.bmp;3"},
              {{"Hints", "Text"},
               "Arial;9;0;0;0;0;0;0;0;0;255;0;1;5;255;0;0;0;-1;-1;-1;-1;0;0;0;0;"
               "None;-1;0;0;128"}});
  EXPECT_EQ(g_SkinStore.SkinValues("StandardWindow", "CaptionImage"), "file:Big.bmp;3");
  EXPECT_EQ(g_SkinStore.SkinValues("miniwindow", "CAPTIONIMAGE"), "file:Small.bmp;3");
  EXPECT_EQ(g_SkinStore.SkinValues("Display", "DisplayText"), "") << "a text style, not a picture";
  // Find tells an unknown entry apart with a null pointer, where the call operator gives an empty
  // string.
  EXPECT_EQ(g_SkinStore.SkinValues.Find("Nowhere", "Image"), nullptr);
  EXPECT_EQ(g_SkinStore.TextStyles("hints", "text"),
            g_SkinStore.TextStyles(TextStyleGroup::Hints, 0));
  // Two empty strings would also be equal above, so this makes sure the style was really stored.
  EXPECT_EQ(g_SkinStore.TextStyles(TextStyleGroup::Hints, 0).substr(0, 6), "Arial;");
  EXPECT_EQ(g_SkinStore.TextStyles(TextStyleGroup::Hints, 1), "");
  EXPECT_EQ(g_SkinStore.TextStyles(TextStyleGroup::MenuBarItems, 3), kDefaultTextStyle);
  // Place 3 exists and holds the default style, as no key set it; place 4 is past the end of the
  // group and gives an empty string.
  EXPECT_EQ(g_SkinStore.TextStyles(TextStyleGroup::MenuBarItems, 4), "");
}

}  // namespace
}  // namespace mSkinModule
