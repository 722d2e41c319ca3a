// Language files: the list of texts, the loader's conversions and its load order, the
// rule windows use, the Unicode information reader, and the English file shipped with
// the program.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "calculator/frmMain.h"
#include "graphics/mDrawTextIni.h"
#include "platform/Profile.h"
#include "services/mINISettingsManage.h"
#include "services/mLanguage.h"
#include "shell/SettingsProgramFolder.h"

namespace {

using mLanguage::kLanguageKeys;
using settings_test::ProgramFolder;

const std::string kShippedEnglish =
    std::string(ORVEL_TEST_DATA) + "/../../resources/Language/English.lng";

// Loading starts from a known state: a file without any listed key empties every text.
class LanguageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app_.Write("Language/Empty.lng", "[Nothing]\r\n");
    ASSERT_TRUE(mLanguage::LoadLanguage("Empty"));
  }
  void Lng(const std::string& name, const std::string& bytes) {
    app_.Write("Language/" + name + ".lng", bytes);
  }
  static const std::string& Text(std::string_view section, std::string_view key) {
    return mLanguage::g_LanguageTexts.Text(section, key);
  }
  ProgramFolder app_;
};

TEST(LanguageKeys, TheListHasItsSectionsInOrderAndItsMarkedKeys) {
  const std::vector<std::pair<std::string, size_t>> sections = {{"Calculator", 43},
                                                                {"TitleBar", 6},
                                                                {"MenuBar", 4},
                                                                {"MenuEdit", 3},
                                                                {"MenuView", 11},
                                                                {"MenuTools", 6},
                                                                {"MenuHelp", 3},
                                                                {"MenuLog", 7},
                                                                {"MenuTray", 8},
                                                                {"MessageBox", 7},
                                                                {"LogWindow", 9},
                                                                {"ScientificWindow", 38},
                                                                {"Converter", 10},
                                                                {"EquationSolver", 12},
                                                                {"ArithmeticMean", 22},
                                                                {"ExpressionCalculator", 62},
                                                                {"RomanNumeralsConverter", 15},
                                                                {"Grapher", 18},
                                                                {"GrapherOptions", 13},
                                                                {"About", 1},
                                                                {"OptionsWindow", 19},
                                                                {"ClipboardViewer", 6}};
  ASSERT_EQ(sections.size(), mLanguage::kLanguageSectionCount);
  size_t at = 0;
  for (const auto& [section, count] : sections) {
    for (size_t i = 0; i < count; ++i, ++at) {
      ASSERT_LT(at, kLanguageKeys.size());
      EXPECT_EQ(kLanguageKeys[at].section, section) << at;
    }
  }
  EXPECT_EQ(at, kLanguageKeys.size());

  std::set<std::string> seen;
  int breaks = 0, untrimmed = 0, asIs = 0;
  for (size_t i = 0; i < kLanguageKeys.size(); ++i) {
    const auto& k = kLanguageKeys[i];
    EXPECT_FALSE(k.key.empty()) << i;
    EXPECT_TRUE(seen.insert(std::string(k.section) + "/" + std::string(k.key)).second)
        << k.section << "/" << k.key;
    EXPECT_EQ(mLanguage::FindLanguageKey(k.section, k.key), i);
    breaks += (k.flags & mLanguage::kLineBreaks) != 0;
    untrimmed += (k.flags & mLanguage::kUntrimmed) != 0;
    if (k.flags & mLanguage::kUsedAsIs) {
      ++asIs;
      EXPECT_TRUE(k.english.empty()) << k.key;
    }
    // A built-in wording with a line break belongs to a key whose file text may have one.
    if (k.english.find("\r\n") != std::string_view::npos) {
      EXPECT_TRUE(k.flags & mLanguage::kLineBreaks) << k.section << "/" << k.key;
    }
  }
  EXPECT_EQ(breaks, 40);
  EXPECT_EQ(untrimmed, 1);
  EXPECT_EQ(asIs, 23 + 8 + 8);  // main keypad hints and both keypads' group boxes
  EXPECT_EQ(mLanguage::FindLanguageKey("menuview", "DIGITGROUPING"),
            mLanguage::FindLanguageKey("MenuView", "DigitGrouping"));
  EXPECT_FALSE(mLanguage::FindLanguageKey("LanguageInfo", "Language").has_value());
}

TEST_F(LanguageTest, ConversionsFollowTheKeysMarks) {
  Lng("Marks",
      "[Calculator]\r\n"
      "Msg2=  Overflow ahead!<BR>Go on?  \r\n"  // marked: trimmed, then broken
      "Msg1=Clear<BR>clipboard?\r\n"            // not marked: kept
      "BtnPasteTip=Paste<br>here\r\n"           // marked, but lower case
      "BtnCopyTip=<BR><BR>\r\n"
      "[OptionsWindow]\r\n"
      "HyperLink1=\"  More skins  \"\r\n"  // untrimmed: the quotes keep the blanks
      "Title=\"  Options  \"\r\n"
      "[Grapher]\r\nBtnRatioTip=1:1<BR><BR>\r\n");
  ASSERT_TRUE(mLanguage::LoadLanguage("Marks"));
  EXPECT_EQ(Text("Calculator", "Msg2"), "Overflow ahead!\r\nGo on?");
  EXPECT_EQ(Text("Calculator", "Msg1"), "Clear<BR>clipboard?");
  EXPECT_EQ(Text("Calculator", "BtnPasteTip"), "Paste<br>here");
  EXPECT_EQ(Text("Calculator", "BtnCopyTip"), "\r\n\r\n");
  EXPECT_EQ(Text("OptionsWindow", "HyperLink1"), "  More skins  ");
  EXPECT_EQ(Text("OptionsWindow", "Title"), "Options");
  EXPECT_EQ(Text("Grapher", "BtnRatioTip"), "1:1\r\n\r\n");
}

TEST_F(LanguageTest, LoadOrderDecidesEveryText) {
  Lng("Full", "[MenuBar]\r\nEdit=Bearbeiten\r\nView=Ansicht\r\n[Calculator]\r\nStr1=Zu gross.\r\n");
  Lng("OnlyEdit", "[menubar]\r\nEDIT=Redigera\r\n");
  ASSERT_TRUE(mLanguage::LoadLanguage("Full"));
  EXPECT_EQ(Text("MenuBar", "View"), "Ansicht");
  EXPECT_EQ(Text("Calculator", "Str1"), "Zu gross.");

  // A second file replaces every text, the ones it lacks by the empty text.
  ASSERT_TRUE(mLanguage::LoadLanguage("OnlyEdit"));
  EXPECT_EQ(Text("MenuBar", "Edit"), "Redigera");
  EXPECT_EQ(Text("MenuBar", "View"), "");
  EXPECT_EQ(Text("Calculator", "Str1"), "");
  EXPECT_EQ(mLanguage::UiText("MenuBar", "View"), "View");

  // A missing file changes nothing.
  EXPECT_FALSE(mLanguage::LoadLanguage("Missing"));
  EXPECT_EQ(Text("MenuBar", "Edit"), "Redigera");

  // Loading the same file twice gives the same texts; blanks around the name are ignored.
  ASSERT_TRUE(mLanguage::LoadLanguage("  Full  "));
  const std::string first = Text("MenuBar", "Edit");
  ASSERT_TRUE(mLanguage::LoadLanguage("Full"));
  EXPECT_EQ(Text("MenuBar", "Edit"), first);
  EXPECT_EQ(first, "Bearbeiten");
}

TEST_F(LanguageTest, AllTextsComeFromOneLookAtTheFile) {
  std::string file;
  std::string_view section;
  for (const auto& k : kLanguageKeys) {
    if (k.section != section) file += "[" + std::string(section = k.section) + "]\r\n";
    file += std::string(k.key) + "=x\r\n";
  }
  Lng("Every", file);
  const uint64_t before = win::ProfileFileLookups();
  ASSERT_TRUE(mLanguage::LoadLanguage("Every"));
  EXPECT_EQ(win::ProfileFileLookups() - before, 1u);
  for (size_t i = 0; i < kLanguageKeys.size(); ++i)
    EXPECT_EQ(mLanguage::g_LanguageTexts[i], "x") << kLanguageKeys[i].key;
}

TEST_F(LanguageTest, NamesCannotLeaveTheLanguageFolder) {
  app_.Write("Outside.lng", "[MenuBar]\r\nEdit=Outside\r\n");
  app_.Write("Language/Sub/Inner.lng", "[MenuBar]\r\nEdit=Inner\r\n");
  for (const char* name : {"../Outside", "..\\Outside", "Sub/Inner", "Sub\\Inner", "..", "."})
    EXPECT_FALSE(mLanguage::LoadLanguage(name)) << name;
  EXPECT_EQ(Text("MenuBar", "Edit"), "");
  // A folder named like a language file is no language file.
  std::filesystem::create_directories(app_ / "Language/Folder.lng");
  EXPECT_FALSE(mLanguage::LoadLanguage("Folder"));
}

TEST(LanguageFolder, IsCreatedWhenMissing) {
  ProgramFolder app;
  EXPECT_FALSE(mLanguage::LoadLanguage("English"));
  EXPECT_TRUE(std::filesystem::is_directory(app / "Language"));
}

TEST_F(LanguageTest, BadFilesLoadWithoutHarm) {
  std::string garbage = "\x01\x02garbage\r\n[Broken\r\n==\r\n[Calculator]\r\nStr1";
  garbage += std::string(1, '\0') + "\r\nStr2=" + std::string(5000, 'Z') + "\r\n[MenuBar]\r\nEdit";
  Lng("Garbage", garbage);
  ASSERT_TRUE(mLanguage::LoadLanguage("Garbage"));
  EXPECT_EQ(Text("Calculator", "Str2"), std::string(mINISettingsManage::kIniValueMaxChars, 'Z'));
  EXPECT_EQ(Text("MenuBar", "Edit"), "");
}

TEST_F(LanguageTest, NonAsciiFilesInUtf8AndInWindows1252) {
  // "Übersicht – Größe" in UTF-8, and the same letters (without the dash) in the Western
  // code page.
  Lng("Utf8",
      "[MenuBar]\r\nView=\xC3\x9C"
      "bersicht \xE2\x80\x93 Gr\xC3\xB6\xC3\x9F"
      "e\r\n");
  Lng("Western",
      "[MenuBar]\r\nView=\xDC"
      "bersicht Gr\xF6\xDF"
      "e\r\n");
  ASSERT_TRUE(mLanguage::LoadLanguage("Utf8"));
  EXPECT_EQ(Text("MenuBar", "View"),
            "\xC3\x9C"
            "bersicht \xE2\x80\x93 Gr\xC3\xB6\xC3\x9F"
            "e");
  ASSERT_TRUE(mLanguage::LoadLanguage("Western"));
  EXPECT_EQ(Text("MenuBar", "View"),
            "\xC3\x9C"
            "bersicht Gr\xC3\xB6\xC3\x9F"
            "e");
}

TEST_F(LanguageTest, WindowsTakeTheLanguageTextOrTheEnglish) {
  Lng("Some", "[Calculator]\r\nStr1=Overflow!!\r\nBtnCTip=Clear all\r\n[MenuTray]\r\nExit=  \r\n");
  ASSERT_TRUE(mLanguage::LoadLanguage("Some"));
  const struct {
    const char* section;
    const char* key;
    const char* shown;
  } cases[] = {
      {"Calculator", "Str1", "Overflow!!"},
      {"Calculator", "Str2", "Division by zero."},
      {"MenuTray", "Exit", "Exit"},  // blanks only: empty, so English
      {"Calculator", "BtnCTip", "Clear all"},
      {"Calculator", "BtnCETip", ""},         // key hints have no English
      {"ScientificWindow", "Groupbox3", ""},  // nor have group boxes
      {"LogWindow", "Str7", "The selected file already exists.\r\nReplace it?"},
      {"NoSuchSection", "Str1", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(mLanguage::UiText(c.section, c.key), c.shown) << c.section << "/" << c.key;

  // The calculator's own texts come from the same store.
  frmMain main;
  EXPECT_EQ(main.OverflowText(), "Overflow!!");
  EXPECT_EQ(main.DivisionByZeroText(), "Division by zero.");
}

TEST(LanguageInfo, IsReadThroughTheUnicodeReader) {
  ProgramFolder app;
  std::string longValue;
  for (int i = 0; i < 600; ++i) longValue += "\xF0\x9F\x98\x80";  // two UTF-16 units each
  app.Write("Language/Info.lng",
            "[LanguageInfo]\r\nLanguage=\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\r\nAuthor=" +
                longValue + "\r\n");
  const std::string file = app / "Language/Info.lng";
  EXPECT_EQ(mDrawText::ReadUnicodeINIValue("LanguageInfo", "Language", "", file),
            "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E");
  EXPECT_EQ(mDrawText::ReadUnicodeINIValue("LanguageInfo", "Email", "none", file), "none");
  // 1,023 UTF-16 units hold 511 whole characters of two units.
  EXPECT_EQ(mDrawText::ReadUnicodeINIValue("LanguageInfo", "Author", "", file),
            longValue.substr(0, 511 * 4));
  // The section changes no window text.
  ASSERT_TRUE(mLanguage::LoadLanguage("Info"));
  EXPECT_EQ(mLanguage::UiText("MenuBar", "Edit"), "Edit");
}

TEST(LanguageEnglishFile, AgreesWithTheBuiltInWording) {
  ASSERT_TRUE(std::filesystem::is_regular_file(kShippedEnglish)) << kShippedEnglish;
  win::FlushProfileCache();
  constexpr const char* kAbsent =
      "\x01"
      "absent";
  for (size_t i = 0; i < kLanguageKeys.size(); ++i) {
    const auto& k = kLanguageKeys[i];
    const std::string raw = win::GetPrivateProfileString(
        k.section, k.key, kAbsent, mINISettingsManage::kIniValueBufferChars, kShippedEnglish);
    ASSERT_NE(raw, kAbsent) << "missing " << k.section << "/" << k.key;
    const std::string text = mLanguage::ConvertReadValue(i, raw);
    if (!k.english.empty()) {
      EXPECT_EQ(text, k.english) << k.section << "/" << k.key;
    } else if (k.section == "Calculator" && k.key.starts_with("Btn")) {
      EXPECT_FALSE(text.empty()) << "main keypad hint " << k.key;
    } else {
      EXPECT_EQ(text, "") << k.section << "/" << k.key;
    }
  }
  EXPECT_EQ(mDrawText::ReadUnicodeINIValue("LanguageInfo", "Language", "", kShippedEnglish),
            "English");
}

}  // namespace
