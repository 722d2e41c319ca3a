// The settings file: the INI access every part of the program uses, and the main
// window's settings with their defaults, clamps, hot-key checks and the once-only save.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "calculator/frmMain.h"
#include "platform/File.h"
#include "runtime/Form.h"
#include "runtime/Screen.h"
#include "services/mINISettingsManage.h"
#include "shell/SettingsProgramFolder.h"

namespace {

using settings_test::ProgramFolder;

// Twips per pixel. The settings and window places are in twips while the frame borders are in
// pixels, so the 4-pixel left border is expected as 4 * 15 = 60 twips.
constexpr int kTwips = 15;
// Frame border sizes the tests' skinner reports, in pixels.
constexpr int kLeftBorder = 4;
// Becomes the default Top of the main window: 22 * 15 = 330 twips.
constexpr int kCaption = 22;

// Asked anew on each call instead of being kept in a constant, so the expected values follow the
// screen the test really runs on.
int ScreenW() {
  return vb::Screen::Width();
}
int ScreenH() {
  return vb::Screen::Height();
}

// The arguments of one registration request, in the order the link passes them: the stored text
// "6&75" arrives as modifiers 6, key 75.
struct HotKeyCall {
  int32_t modifiers, key;
};

// A main window whose surroundings are recorded: the hot keys it was asked to register.
struct SettingsWindow {
  frmMain main;
  // Holds every request in call order, including those with key 0; Registered() leaves these out.
  std::vector<HotKeyCall> hotKeys;

  // The hot-key link below keeps a pointer to this object, so a SettingsWindow has to stay where
  // it was built: a copy's link would still record into the first one.
  SettingsWindow() {
    // Border 0 is the left edge and border 1 the caption; they feed the default Left and Top. Any
    // other border answers 0.
    main.settingsLinks.GetWindowFrameBorderSize = [](int border) {
      return border == 0 ? kLeftBorder : border == 1 ? kCaption : 0;
    };
    // Stands in for the real registration, so a test can see what was asked for without claiming a
    // key on the system.
    main.settingsLinks.RegisterGlobalHotKey = [this](int32_t m, int32_t k) {
      hotKeys.push_back({m, k});
    };
  }
  // Hot keys actually registered (a key code of 0 registers nothing).
  std::vector<HotKeyCall> Registered() const {
    std::vector<HotKeyCall> out;
    for (const auto& c : hotKeys)
      if (c.key > 0) out.push_back(c);
    return out;
  }
};

TEST(SettingsIniAccess, ValuesAreCutTo1023CharactersAndMissingOnesAreEmpty) {
  // ReadSetting and WriteSetting take no path: they work on the OrvelCalc.ini of the current
  // program folder, so this object has to exist before the first of them is called.
  ProgramFolder app;
  const std::string longValue(2000, 'x');
  const std::string exact(1023, 'y');
  // A multi-byte character at the cut: counted as one character, never split.
  std::string accented;
  // 1100 characters of two bytes each, which is over the limit whether characters or bytes are
  // counted, so the result shows which of the two the reader counts.
  for (int i = 0; i < 1100; ++i) accented += "\xC3\xA4";
  app.Write("OrvelCalc.ini", "[General]\r\nLong=" + longValue + "\r\nExact=" + exact +
                                 "\r\nAccented=" + accented + "\r\n");
  EXPECT_EQ(mINISettingsManage::ReadSetting("General", "Long"), std::string(1023, 'x'));
  // A value of exactly the maximum length comes back complete, which pins the limit at 1023 and
  // not 1022.
  EXPECT_EQ(mINISettingsManage::ReadSetting("General", "Exact"), exact);
  // 1023 characters * 2 bytes = 2046 bytes. A cut at 1023 bytes would end on the first half of a
  // character.
  EXPECT_EQ(mINISettingsManage::ReadSetting("General", "Accented"), accented.substr(0, 2046));
  EXPECT_EQ(mINISettingsManage::ReadSetting("General", "Missing"), "");
  // The key exists, but in another section: a lookup must not fall through to [General].
  EXPECT_EQ(mINISettingsManage::ReadSetting("Nowhere", "Long"), "");
  // The same reader serves any INI file.
  EXPECT_EQ(mINISettingsManage::ReadINIValue("general", "EXACT", app / "OrvelCalc.ini"), exact);
  EXPECT_EQ(mINISettingsManage::ReadINIValue("General", "Exact", app / "NoSuch.ini"), "");
}

TEST(SettingsIniAccess, WritingKeepsEveryOtherLineOfAMessyFile) {
  ProgramFolder app;
  const std::string messy =
      "garbage line without equals\r\n"
      "; a comment\r\n"
      "[Converter]\r\nLeft=100\r\n=no key\r\n"
      "[General]\r\nSkinName=Blue\r\nDigitGrouping=yes\r\n"
      "[[odd section\r\nx=y\r\n";
  app.Write("OrvelCalc.ini", messy);
  EXPECT_TRUE(mINISettingsManage::WriteSetting("General", "DigitGrouping", "1"));
  // Neither the section nor the key exists yet, so this write has to add both, while the one
  // before it replaces a value in place.
  EXPECT_TRUE(mINISettingsManage::WriteSetting("Grapher", "Left", "7"));
  const std::string after = app.Read("OrvelCalc.ini");
  // "DigitGrouping=yes" is left out of the list on purpose, since that line is the one being
  // replaced.
  for (const char* line : {"garbage line without equals", "; a comment", "[Converter]", "Left=100",
                           "=no key", "SkinName=Blue", "[[odd section", "x=y"})
    EXPECT_NE(after.find(line), std::string::npos) << line;
  EXPECT_EQ(mINISettingsManage::ReadSetting("General", "DigitGrouping"), "1");
  // The file ends in a malformed section header, so this also shows that a section added to such a
  // file can be found again.
  EXPECT_EQ(mINISettingsManage::ReadSetting("Grapher", "Left"), "7");
}

TEST(SettingsIniAccess, SectionListsAreNulSeparated) {
  ProgramFolder app;
  app.Write("OrvelCalc.ini", "[A]\r\nk=v\r\nj=w\r\n[B]\r\n");
  // Each entry ends with its own NUL and no further NUL closes the list: 3 + 1 + 3 + 1 = 8 bytes.
  // The length is given because a string built from the literal alone would stop after "k=v".
  EXPECT_EQ(mINISettingsManage::ReadINISection("A", app / "OrvelCalc.ini"),
            std::string("k=v\0j=w\0", 8));
  // [B] has no keys and is listed all the same.
  EXPECT_EQ(mINISettingsManage::ReadINISectionNames(app / "OrvelCalc.ini"),
            std::string("A\0B\0", 4));
}

// A value with a path in it is refused as a whole, not shortened to its last part: "a/b" reads as
// empty, not as "b". Only outer blanks are trimmed; the one inside "Blue Glass" stays.
TEST(SettingsIniAccess, FileNameSettingsAreBareNames) {
  ProgramFolder app;
  struct Case {
    const char* stored;
    const char* read;
  } cases[] = {
      {"  Blue Glass  ", "Blue Glass"},
      {"<Default>", "<Default>"},
      {"", ""},
      {"../../etc/passwd", ""},
      {"..", ""},
      {".", ""},
      {"Skins\\Other", ""},
      {"/tmp/x", ""},
      {"a/b", ""},
  };
  for (const Case& c : cases) {
    // All cases rewrite the same file, so the reader must also notice each new text instead of
    // repeating the answer of the case before.
    app.Write("OrvelCalc.ini", std::string("[General]\r\nSkinName=") + c.stored + "\r\n");
    EXPECT_EQ(mINISettingsManage::ReadFileNameSetting("General", "SkinName"), c.read) << c.stored;
  }
}

// One key's stored text and what the main window makes of it.
struct ReadCase {
  const char* ini;  // the settings file's lines after the section headers they need
  // Picks the one quantity under test from the window after ReadSettings. Flags are turned into
  // int so that places and flags fit the same table.
  std::function<int(const SettingsWindow&)> value;
  // A function rather than a number, so limits that depend on the screen are worked out when the
  // case is compared.
  std::function<int()> expected;
  const char* what;
};

TEST(SettingsRead, EveryKeyTakesItsDefaultOrClamp) {
  // Left and Top are read back from the window, which holds whole pixels, while the log and keypad
  // places are plain numbers. That is why an oversized main Left is expected as ScreenW() and an
  // oversized log Left as ScreenW() - 1. On a screen 15360 twips wide, 15359 / 15 is 1023.93
  // pixels, held as 1024, which is 15360 again.
  auto Left = [](const SettingsWindow& w) { return w.main.Left(); };
  auto Top = [](const SettingsWindow& w) { return w.main.Top(); };
  auto LogL = [](const SettingsWindow& w) { return w.main.m_LogPlace.Left; };
  auto LogT = [](const SettingsWindow& w) { return w.main.m_LogPlace.Top; };
  auto LogW = [](const SettingsWindow& w) { return w.main.m_LogPlace.Width; };
  auto LogH = [](const SettingsWindow& w) { return w.main.m_LogPlace.Height; };
  auto SciL = [](const SettingsWindow& w) { return w.main.m_ScientificPlace.Left; };
  auto SciT = [](const SettingsWindow& w) { return w.main.m_ScientificPlace.Top; };
  auto Grouping = [](const SettingsWindow& w) { return int(w.main.m_DigitGrouping); };
  auto OnTop = [](const SettingsWindow& w) { return int(w.main.m_AlwaysOnTop); };
  auto Backups = [](const SettingsWindow& w) { return int(w.main.m_SaveLogBackup); };
  auto Logging = [](const SettingsWindow& w) { return int(w.main.m_AllowLogging); };
  // The file stores the opposite of this flag: Visible=1 gives hidden 0, and a missing key gives
  // hidden 1.
  auto LogHidden = [](const SettingsWindow& w) { return int(w.main.bShowLogWindowHidden); };
  // Inverted as well: Moveable=1 means the log window does not move with the main one.
  auto LogDocked = [](const SettingsWindow& w) { return int(w.main.MoveLogWindowWithMain); };
  auto SciHidden = [](const SettingsWindow& w) { return int(w.main.bShowScientificWindowHidden); };
  auto SciDocked = [](const SettingsWindow& w) { return int(w.main.MoveScientificWindowWithMain); };
  // Wraps a fixed number as a function, to match the lambdas that ask for the screen size.
  auto k = [](int v) { return [v] { return v; }; };

  // Out-of-range values are pulled to the nearest limit, except that a main Left of 0 or less
  // falls back to the border default. Log sizes stop 150 pixels, or 150 * 15 = 2250 twips, short
  // of the screen, and never go below 1 twip.
  const ReadCase cases[] = {
      // Missing keys.
      {"", Left, k(kLeftBorder * kTwips), "no Left: the frame's left border"},
      {"", Top, k(kCaption * kTwips), "no Top: the caption height"},
      {"", Grouping, k(0), "grouping off"},
      {"", OnTop, k(0), "not on top"},
      {"", Backups, k(0), "no backups"},
      {"", Logging, k(0), "logging off"},
      {"", LogHidden, k(1), "log hidden"},
      {"", LogDocked, k(1), "log docked"},
      {"", LogL, k(0), "log Left 0"},
      {"", LogT, k(0), "log Top 0"},
      {"", LogW, k(1), "log Width 1 twip"},
      {"", LogH, k(1), "log Height 1 twip"},
      {"", SciHidden, k(1), "keypad hidden"},
      {"", SciDocked, k(1), "keypad docked"},
      {"", SciL, k(0), "keypad Left 0"},
      {"", SciT, k(0), "keypad Top 0"},
      // The main window.
      // The screen width less 1 twip, as the window holds it: in whole pixels.
      {"[Calculator]\r\nLeft=999999", Left, [] { return ScreenW(); }, "Left off screen"},
      {"[Calculator]\r\nTop=999999", Top, [] { return ScreenH(); }, "Top off screen"},
      {"[Calculator]\r\nLeft=-5", Left, k(kLeftBorder * kTwips), "negative Left"},
      {"[Calculator]\r\nLeft=0", Left, k(kLeftBorder * kTwips), "Left 0"},
      {"[Calculator]\r\nLeft=1500\r\nTop=300", Left, k(1500), "Left in range"},
      {"[Calculator]\r\nLeft=1500\r\nTop=300", Top, k(300), "Top in range"},
      {"[Calculator]\r\nLeft=abc", Left, k(kLeftBorder * kTwips), "unreadable Left"},
      // The log window.
      {"[Log]\r\nLeft=-3", LogL, k(0), "negative log Left"},
      {"[Log]\r\nLeft=99999999999", LogL, [] { return ScreenW() - 1; }, "huge log Left"},
      {"[Log]\r\nTop=999999", LogT, [] { return ScreenH() - 1; }, "log Top off screen"},
      {"[Log]\r\nWidth=-5", LogW, k(1), "negative Width"},
      {"[Log]\r\nWidth=999999", LogW, [] { return ScreenW() - 150 * kTwips; }, "wide log"},
      {"[Log]\r\nHeight=999999", LogH, [] { return ScreenH() - 150 * kTwips; }, "tall log"},
      {"[Log]\r\nWidth=4500\r\nHeight=3000", LogW, k(4500), "Width in range"},
      {"[Log]\r\nWidth=4500\r\nHeight=3000", LogH, k(3000), "Height in range"},
      {"[Log]\r\nWidth=1E400", LogW, k(1), "overflowing Width reads 0"},
      {"[Log]\r\nEnabled=1\r\nVisible=1\r\nMoveable=1", Logging, k(1), "logging on"},
      {"[Log]\r\nEnabled=1\r\nVisible=1\r\nMoveable=1", LogHidden, k(0), "log shown"},
      {"[Log]\r\nEnabled=1\r\nVisible=1\r\nMoveable=1", LogDocked, k(0), "log undocked"},
      // The scientific keypad.
      {"[Scientific]\r\nLeft=-1\r\nTop=-1", SciL, k(0), "negative keypad Left"},
      {"[Scientific]\r\nLeft=999999\r\nTop=999999", SciT, [] { return ScreenH() - 1; },
       "keypad Top off screen"},
      {"[Scientific]\r\nVisible=-1\r\nMoveable=7", SciHidden, k(0), "keypad shown"},
      {"[Scientific]\r\nVisible=-1\r\nMoveable=7", SciDocked, k(0), "keypad undocked"},
      // Booleans: any readable number but 0 is on.
      {"[General]\r\nDigitGrouping=yes", Grouping, k(0), "\"yes\" is off"},
      {"[General]\r\nDigitGrouping=2", Grouping, k(1), "2 is on"},
      {"[General]\r\nDigitGrouping=&H1", Grouping, k(1), "&H1 is on"},
      {"[General]\r\nAlwaysOnTop=1\r\nLogBackups= 1 ", OnTop, k(1), "on top"},
      {"[General]\r\nAlwaysOnTop=1\r\nLogBackups= 1 ", Backups, k(1), "backups"},
  };
  for (const ReadCase& c : cases) {
    // A new folder for each case, so that keys written for one case cannot hide a missing default
    // in the next.
    ProgramFolder app;
    // With an empty text no settings file is written at all, so the first group of cases tests the
    // defaults without one.
    if (*c.ini) app.Write("OrvelCalc.ini", std::string(c.ini) + "\r\n");
    SettingsWindow w;
    w.main.ReadSettings();
    EXPECT_EQ(c.value(w), c.expected()) << c.what;
  }
}

TEST(SettingsRead, LanguageNameIsTrimmedAndConfined) {
  // The same rule as for file name settings: blanks around the name go, and a name with a path in
  // it, with either kind of slash, becomes empty.
  const struct {
    const char* stored;
    const char* name;
  } cases[] = {{"  Deutsch  ", "Deutsch"}, {"..\\..\\secret", ""}, {"../x", ""}, {"", ""}};
  for (const auto& c : cases) {
    ProgramFolder app;
    app.Write("OrvelCalc.ini", std::string("[General]\r\nLanguage=") + c.stored + "\r\n");
    SettingsWindow w;
    w.main.ReadSettings();
    EXPECT_EQ(w.main.m_LanguageName, c.name) << c.stored;
  }
}

TEST(SettingsRead, StoredHotKeyIsValidatedBeforeItIsRegistered) {
  // The text is modifiers, "&", key code, with Ctrl as 2 and Shift as 4, so 6 is both. There are
  // two ways to fail: a refused key turns the kept text into "None", while a key that merely
  // cannot be registered keeps its text.
  const struct {
    const char* stored;
    const char* kept;
    int registeredModifiers;  // -1: nothing registered
    int registeredKey;
  } cases[] = {
      {"  2&65  ", "None", -1, 0},  // Ctrl+A is the program's own
      {"6&75", "6&75", 6, 75},      // Ctrl+Shift+K
      {"3&75", "3&75", 0, 75},      // modifier 3 counts as none
      {"2&999", "2&999", -1, 0},    // no such key: nothing registered, text kept
      {"0&121", "0&121", -1, 0},    // F10 has no name
      {"0&112", "None", -1, 0},     // F1 alone is refused
      {"4&49", "None", -1, 0},      // Shift+1 is refused
      {"6&67", "6&67", 6, 67},      // Ctrl+Shift is never refused
      {"None", "None", -1, 0},     {"1&2&3", "None", -1, 0}, {"65", "None", -1, 0},
      {"", "None", -1, 0},         {"&", "&", -1, 0},  // two empty parts: modifier 0, key 0
  };
  for (const auto& c : cases) {
    ProgramFolder app;
    app.Write("OrvelCalc.ini", std::string("[General]\r\nHotKey=") + c.stored + "\r\n");
    SettingsWindow w;
    w.main.ReadSettings();
    EXPECT_EQ(w.main.m_strHotKey, c.kept) << c.stored;
    // Requests with key 0 are dropped here, so "&", which reads as modifier 0 and key 0, counts as
    // nothing registered.
    const auto registered = w.Registered();
    if (c.registeredModifiers < 0) {
      EXPECT_TRUE(registered.empty()) << c.stored;
    } else {
      // Stops the test here when the count is wrong, because the next lines read element 0.
      ASSERT_EQ(registered.size(), 1u) << c.stored;
      // For "3&75" this differs from the kept text: the request carries modifier 0 although the
      // text still says 3.
      EXPECT_EQ(registered[0].modifiers, c.registeredModifiers) << c.stored;
      EXPECT_EQ(registered[0].key, c.registeredKey) << c.stored;
    }
    // The file keeps its text until the options are applied.
    EXPECT_EQ(mINISettingsManage::ReadSetting("General", "HotKey"),
              mINISettingsManage::TrimBlanks(c.stored));
  }
}

TEST(SettingsSave, WritesTheStateOnceAndKeepsTheRestOfTheFile) {
  ProgramFolder app;
  app.Write("OrvelCalc.ini",
            "[General]\r\nSkinName=Blue\r\nHotKey=6&75\r\nDigitGrouping=2\r\n"
            "[Converter]\r\nLeft=4\r\nnonsense\r\n");
  SettingsWindow w;
  w.main.ReadSettings();
  EXPECT_TRUE(w.main.m_DigitGrouping);
  w.main.m_AllowLogging = true;
  w.main.MoveLogWindowWithMain = false;
  // Both numbers are multiples of 15, i.e. 20 and 30 pixels, so rounding to whole pixels cannot
  // change what is saved.
  w.main.Move(300, 450);
  // Left, top, width and height, as the open log window would report them; these win over the
  // place that was read. The keypad gets no such link, so its expected zeros are the defaults from
  // ReadSettings.
  w.main.settingsLinks.LogWindowPlace = [] { return frmMain::WindowPlace{10, 20, 3000, 4000}; };
  w.main.settingsLinks.IsLogWindowHidden = [] { return false; };
  // The counter runs on across saves, so only the difference around one call means anything.
  uint64_t writes = win::AtomicFileWriteCount();
  w.main.SaveSettings();
  EXPECT_EQ(win::AtomicFileWriteCount() - writes, 1u) << "one rewrite for every key";

  const struct {
    const char* section;
    const char* key;
    const char* value;
  } written[] = {
      {"General", "DigitGrouping", "1"},  // "2" comes back as "1"
      {"Calculator", "Left", "300"},
      {"Calculator", "Top", "450"},
      {"Log", "Enabled", "1"},
      {"Log", "Visible", "1"},
      {"Log", "Left", "10"},
      {"Log", "Top", "20"},
      {"Log", "Width", "3000"},
      {"Log", "Height", "4000"},
      {"Log", "Moveable", "1"},
      {"Scientific", "Visible", "0"},
      {"Scientific", "Left", "0"},
      {"Scientific", "Top", "0"},
      {"Scientific", "Moveable", "0"},
      {"General", "SkinName", "Blue"},
      {"General", "HotKey", "6&75"},
      {"Converter", "Left", "4"},
  };
  // The last three entries were never changed by the test; they show that keys of other owners
  // survive the rewrite.
  for (const auto& e : written)
    EXPECT_EQ(mINISettingsManage::ReadSetting(e.section, e.key), e.value)
        << e.section << "/" << e.key;
  EXPECT_NE(app.Read("OrvelCalc.ini").find("nonsense"), std::string::npos);

  // A second close in the same run (the first one was cancelled) writes nothing.
  w.main.m_DigitGrouping = false;
  // Each changed value differs from the saved one, so a second write would show in the reads below
  // as well as in the count.
  w.main.m_AllowLogging = false;
  w.main.Move(1, 1);
  writes = win::AtomicFileWriteCount();
  w.main.SaveSettings();
  EXPECT_EQ(win::AtomicFileWriteCount(), writes);
  win::FlushProfileCache();
  EXPECT_EQ(mINISettingsManage::ReadSetting("General", "DigitGrouping"), "1");
  EXPECT_EQ(mINISettingsManage::ReadSetting("Log", "Enabled"), "1");
  EXPECT_EQ(mINISettingsManage::ReadSetting("Calculator", "Left"), "300");
}

TEST(SettingsSave, PlacesStayWhenTheMainWindowIsNotNormal) {
  ProgramFolder app;
  app.Write("OrvelCalc.ini",
            "[Calculator]\r\nLeft=111\r\nTop=222\r\n[Log]\r\nLeft=333\r\nTop=444\r\n"
            "[Scientific]\r\nLeft=555\r\nTop=666\r\n");
  // ReadSettings is not called here, so 111 and the other old places can only come from lines that
  // the save left alone.
  SettingsWindow w;
  w.main.Move(1, 2);
  w.main.set_WindowState(vb::vbMinimized);
  // Without this check a window that stayed normal would make the rest of the test fail for a
  // misleading reason.
  ASSERT_EQ(w.main.WindowState(), vb::vbMinimized);
  // Only half of this is expected in the file: the position 3, 4 is ignored while the main window
  // is minimized, but the size 5000 by 6000 is still saved.
  w.main.settingsLinks.LogWindowPlace = [] { return frmMain::WindowPlace{3, 4, 5000, 6000}; };
  w.main.settingsLinks.ScientificWindowPlace = [] { return frmMain::WindowPlace{7, 8, 0, 0}; };
  w.main.SaveSettings();
  const struct {
    const char* section;
    const char* key;
    const char* value;
  } expected[] = {
      {"Calculator", "Left", "111"}, {"Calculator", "Top", "222"},  {"Log", "Left", "333"},
      {"Log", "Top", "444"},         {"Scientific", "Left", "555"}, {"Scientific", "Top", "666"},
      {"Log", "Width", "5000"},      {"Log", "Height", "6000"},
  };
  for (const auto& e : expected)
    EXPECT_EQ(mINISettingsManage::ReadSetting(e.section, e.key), e.value)
        << e.section << "/" << e.key;
}

TEST(SettingsSave, WithoutTheWindowsWhatWasReadComesBack) {
  ProgramFolder app;
  // Each value differs from its default, so a key lost on the way shows up as a default in the
  // second window.
  const std::string ini =
      "[General]\r\nDigitGrouping=1\r\n[Calculator]\r\nLeft=1200\r\nTop=900\r\n"
      "[Log]\r\nEnabled=1\r\nVisible=1\r\nLeft=15\r\nTop=30\r\nWidth=4000\r\nHeight=5000\r\n"
      "Moveable=1\r\n[Scientific]\r\nVisible=1\r\nLeft=45\r\nTop=60\r\nMoveable=1\r\n";
  app.Write("OrvelCalc.ini", ini);
  // A plain main window without the recording links, so the save has no log or keypad window to
  // ask and must use the places it read.
  frmMain first;
  first.ReadSettings();
  // Emptied between reading and saving: what the second window finds can only have been written by
  // the first one, not left over.
  app.Write("OrvelCalc.ini", "");
  first.SaveSettings();
  win::FlushProfileCache();
  frmMain second;
  second.ReadSettings();
  EXPECT_EQ(second.m_DigitGrouping, first.m_DigitGrouping);
  EXPECT_EQ(second.Left(), 1200);
  EXPECT_EQ(second.Top(), 900);
  EXPECT_EQ(second.m_AllowLogging, true);
  EXPECT_EQ(second.bShowLogWindowHidden, false);
  EXPECT_EQ(second.MoveLogWindowWithMain, false);
  EXPECT_EQ(second.m_LogPlace.Left, 15);
  EXPECT_EQ(second.m_LogPlace.Height, 5000);
  EXPECT_EQ(second.bShowScientificWindowHidden, false);
  EXPECT_EQ(second.MoveScientificWindowWithMain, false);
  EXPECT_EQ(second.m_ScientificPlace.Top, 60);
}

TEST(SettingsSave, AnUnwritableFileIsLeftWhole) {
  ProgramFolder app;
  app.Write("OrvelCalc.ini", "[General]\r\nDigitGrouping=0\r\n");
  // A folder where the file should be: the write fails without a crash or a message.
  std::filesystem::remove(app / "OrvelCalc.ini");
  // A directory cannot be replaced by a file of the same name, which makes the write fail whatever
  // rights the test runs with.
  std::filesystem::create_directory(app / "OrvelCalc.ini");
  // The file was swapped without going through the settings code, so cached text is flushed before
  // the next read.
  win::FlushProfileCache();
  frmMain main;
  main.ReadSettings();
  main.m_DigitGrouping = true;
  main.SaveSettings();
  // The save counts as done even though nothing could be written, so a later close does not try
  // again.
  EXPECT_TRUE(main.m_SettingsSaved);
  EXPECT_TRUE(std::filesystem::is_directory(app / "OrvelCalc.ini"));
}

}  // namespace
