// The options window over a started program: what it shows when it opens, the hot-key
// box, the skin preview and Apply (the built-in skin and a sample skin with a second
// sub-style and its own cursor, and archives that fail the check or do not unpack),
// the cursor page's viewer, the language, autostart and always on top, OK and Cancel.
#include <algorithm>
#include <functional>
#include <span>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "AllocationCounter.h"
#include "ProgramWindowsFixture.h"
#include "RefusedSkinArchives.h"
#include "frame/frmGlassBorders.h"
#include "platform/Autostart.h"
#include "platform/Compositor.h"
#include "platform/File.h"
#include "platform/Gdi.h"
#include "platform/Path.h"
#include "platform/Profile.h"
#include "platform/Registry.h"
#include "platform/Surface.h"
#include "runtime/App.h"
#include "services/mINISettingsManage.h"
#include "shell/RegistryMod.h"
#include "shell/frmOptions.h"
#include "skin/BuiltinResources.h"
#include "skin/Crc32.h"
#include "skin/SkinPacker.h"
#include "skin/mSkinPictures.h"
#include "skin/mSkinStore.h"
#include "skin/mSkinUnpacker.h"

namespace program_test {
namespace {

namespace fs = std::filesystem;

class OptionsTest : public ProgramWindows {
 protected:
  void SetUp() override {
    ProgramWindows::SetUp();
    char pattern[] = "/tmp/orvel-options-config-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    config_ = pattern;
    win::SetUserConfigHomeOverride(config_.c_str());
    WriteSampleSkins();
  }
  void TearDown() override {
    win::SetUserConfigHomeOverride(nullptr);
    std::error_code ec;
    fs::remove_all(config_, ec);
    ProgramWindows::TearDown();
  }

  // The sample skins the build makes (tools/skinsample): Sample.ovskin, the built-in
  // skin in other colours with a two-line description, its own default cursor
  // "Busy.ani" (animated) and a second sub-style "Night"; Broken.ovskin, which passes the
  // archive check but whose second entry does not unpack; Damaged.ovskin, which fails
  // the check.
  void WriteSampleSkins(std::initializer_list<const char*> names = {"Sample", "Broken",
                                                                    "Damaged"}) {
    for (const char* name : names) {
      const std::string file = std::string(name) + ".ovskin";
      std::ifstream in(std::string(ORVEL_SAMPLE_SKINS) + "/" + file, std::ios::binary);
      ASSERT_TRUE(in) << file;
      app.Write("Skins/" + file, std::string(std::istreambuf_iterator<char>(in), {}));
    }
  }

  frmOptions& OpenOptions(frmMain& main) {
    frmOptions::ShowModal(main);
    Settle();
    auto* options = dynamic_cast<frmOptions*>(vb::Forms::Find("frmOptions"));
    EXPECT_NE(options, nullptr);
    return *options;
  }

  // Picks a list entry as the user does, with a click on its row.
  static void PickRow(inputs::ucListBox& list, int row) {
    win::POINT p{0, 0};
    win::ClientToScreen(list.ListHWnd(), &p);
    hl::MouseMove(p.x + 20, p.y + row * inputs::ucListBox::kRowHeight + 6);
    hl::MouseDown(win::VK_LBUTTON);
    hl::MouseUp(win::VK_LBUTTON);
    hl::Pump();
  }
  static void ShowTab(frmOptions& options, int tab) {
    options.cAlphaTabStrip1.set_SelectedTab(tab);
    hl::Pump();
  }
  static std::vector<std::string> Items(inputs::cAlphaComboBox& combo) {
    std::vector<std::string> items;
    for (int i = 1; i <= combo.ListCount(); ++i) items.push_back(combo.List(i));
    return items;
  }
  std::string Setting(const std::string& key) {
    win::FlushProfileCache();
    return mINISettingsManage::ReadSetting("General", key);
  }
  static std::string StoredAutostart() {
    win::HKEY root = win::HKEY_LOCAL_MACHINE;
    return RegistryMod::ReadRegistryValue(root, RegistryMod::kRunKey,
                                          RegistryMod::kAutostartValueName);
  }

  std::string config_;
};

TEST_F(OptionsTest, OpeningWithoutSettingsShowsTheBuiltInChoices) {
  frmMain& main = StartProgram();
  frmOptions& options = OpenOptions(main);

  EXPECT_FALSE(win::IsWindowEnabled(main.hWnd())) << "the window is modal";
  EXPECT_EQ(options.ucAlphaSkinner1.WindowCaptionText(), "Options");
  EXPECT_EQ(options.Width(), frmOptions::kWidthTwips);
  // The Global page shows, the others are hidden.
  EXPECT_TRUE(options.cAlphaCheckBoxStartup.Visible());
  EXPECT_FALSE(options.ucListBoxSkin.Visible());
  EXPECT_FALSE(options.ucListBoxCursor.Visible());
  for (CheckControl* box : std::initializer_list<CheckControl*>{
           &options.cAlphaCheckBoxStartup, &options.cAlphaCheckBoxOnTop,
           &options.cAlphaCheckBoxLogBackup})
    EXPECT_FALSE(box->Value()) << box->Name();
  EXPECT_EQ(options.ucTextBoxHotKey.Text(), "None");
  EXPECT_EQ(options.ChosenHotKey(), "0&0");
  // The skins: the built-in one first, then the archives in the Skins folder.
  ASSERT_EQ(options.ucListBoxSkin.Count(), 4);
  EXPECT_EQ(options.ucListBoxSkin.List(0), "Aqua (internal)");
  EXPECT_EQ(options.ucListBoxSkin.CurrSelect(), 0);
  EXPECT_EQ(Items(options.cAlphaComboBoxSubStyle), std::vector<std::string>{"Skin"});
  EXPECT_EQ(options.cAlphaComboBoxSubStyle.SelectedItemText(), "Skin");
  EXPECT_NE(options.ucTextBoxSkinDescription.Text().find("Aqua"), std::string::npos);
  // The system cursor: one entry, the viewer shows "None".
  EXPECT_EQ(options.CursorType(), frmOptions::kCursorDefault);
  EXPECT_EQ(options.ucListBoxCursor.List(0), "<Default>");
  EXPECT_EQ(options.ucAniCursorViewer1.State(), ucAniCursorViewer::kStateStopped);
  EXPECT_FALSE(options.cmd_ButtonApply.Enabled());
  // Alt alone stands in for the hot key while the window is open.
  EXPECT_EQ(mHotkey::g_HotKeyCode, win::VK_MENU);
  EXPECT_EQ(mHotkey::g_HotKeyModifiers, 0);

  // Cancel: nothing is written, no hot key is left, the main window is enabled again.
  ClickOn(options.cmd_ButtonCancel);
  Settle();
  EXPECT_FALSE(options.IsLoaded());
  EXPECT_TRUE(win::IsWindowEnabled(main.hWnd()));
  EXPECT_FALSE(app.Exists("OrvelCalc.ini"));
  EXPECT_EQ(mHotkey::g_PrevWindowProc, nullptr);
}

TEST_F(OptionsTest, StandsCentredOnTheMainWindowWithItsWholeFrameOnTheScreen) {
  frmMain& main = StartProgram();
  const int tw = vb::kTwipsPerPixel;
  {
    // Away from the edges: centred on the main window.
    main.Move(400 * tw, 300 * tw);
    frmOptions& options = OpenOptions(main);
    // Within the pixel the place snaps to.
    EXPECT_NEAR(options.Left(), main.Left() + (main.Width() - options.Width()) / 2, tw);
    EXPECT_NEAR(options.Top(), main.Top() + (main.Height() - options.Height()) / 2, tw);
    options.ucAlphaSkinner1.UnloadProc(false);
    Settle();
  }
  // At the screen's top-left corner (where a first start puts it) the main window is
  // narrower than the options window: centring alone would put its frame off the screen.
  main.Move(0, 0);
  frmOptions& options = OpenOptions(main);
  const int left = options.ucAlphaSkinner1.GetWindowFrameBorderSize(0).value_or(0);
  const int caption = options.ucAlphaSkinner1.GetWindowFrameBorderSize(1).value_or(0);
  ASSERT_GT(left, 0);
  EXPECT_EQ(options.Left(), left * tw);
  EXPECT_EQ(options.Top(), caption * tw);
}

TEST_F(OptionsTest, HotKeyBoxRecordsAndRefusesCombinations) {
  frmMain& main = StartProgram();
  frmOptions& options = OpenOptions(main);
  struct Case {
    std::vector<int> held;  // modifiers held around the key
    int key;                // 0: only the modifiers are pressed and released
    std::string shown;      // the box once every key is up
    std::string checked;    // the box after the check 500 ms later
    std::string chosen;
    bool refused;           // the check deletes it with "Ding"
  };
  constexpr int kMinus = win::VK_OEM_MINUS;
  const Case cases[] = {
      {{win::VK_CONTROL}, 'K', "Ctrl + K", "Ctrl + K", "2&75", false},
      {{win::VK_CONTROL, win::VK_SHIFT}, 'C', "Ctrl + Shift + C", "Ctrl + Shift + C", "6&67", false},
      {{win::VK_CONTROL}, 0, "None", "None", "0&0", false},
      {{}, win::VK_F1 + 12, "", "", "0&0", false},  // F13 has no name
      // The calculator's own combinations: refused with the reason, from each of the
      // refused lists.
      {{win::VK_CONTROL}, 'C', "Ctrl + C", "Used by calculator", "0&0", true},
      {{win::VK_CONTROL}, kMinus, "Ctrl + -", "Used by calculator", "0&0", true},
      {{win::VK_SHIFT}, '1', "Shift + 1", "Used by calculator", "0&0", true},
      {{}, 'R', "R", "Used by calculator", "0&0", true},
      {{}, win::VK_F1, "F1", "Used by calculator", "0&0", true},
      {{}, win::VK_MULTIPLY, "Num *", "Used by calculator", "0&0", true},
      {{}, win::VK_PAUSE, "Pause", "Pause", "0&19", false},  // a bare key
      // Alt and Super are no hot-key modifiers: refused with a word, never kept as the
      // bare key or with the other modifiers held.
      {{win::VK_MENU}, 'K', "Alt + K", "Alt not allowed", "0&0", true},
      {{win::VK_CONTROL, win::VK_MENU}, 'K', "Alt + K", "Alt not allowed", "0&0", true},
      {{win::VK_MENU}, 0, "None", "None", "0&0", false},
      {{win::VK_LWIN}, 'K', "Super + K", "Super not allowed", "0&0", true},
      {{win::VK_RWIN}, win::VK_PAUSE, "Super + Pause", "Super not allowed", "0&0", true},
      {{win::VK_CONTROL, win::VK_LWIN}, 'K', "Super + K", "Super not allowed", "0&0", true},
      {{win::VK_SHIFT, win::VK_LWIN}, '1', "Super + 1", "Super not allowed", "0&0", true},
      {{win::VK_LWIN}, 0, "None", "None", "0&0", false},
      // Accepted by the table though the main window uses it: Ctrl+2 becomes the hot key.
      {{win::VK_CONTROL}, '2', "Ctrl + 2", "Ctrl + 2", "2&50", false},
  };
  for (const Case& c : cases) {
    options.ucTextBoxHotKey.SetFocus();
    for (int m : c.held) hl::KeyDown(m);
    if (c.key) hl::KeyPress(c.key);
    for (auto it = c.held.rbegin(); it != c.held.rend(); ++it) hl::KeyUp(*it);
    hl::Pump();
    EXPECT_EQ(options.ucTextBoxHotKey.Text(), c.shown);
    win::ClearSoundRequests();
    hl::Advance(600);
    EXPECT_EQ(options.ucTextBoxHotKey.Text(), c.checked) << c.shown;
    EXPECT_EQ(options.ChosenHotKey(), c.chosen) << c.shown;
    EXPECT_EQ(!win::SoundRequests().empty(), c.refused) << c.shown;
  }
  EXPECT_TRUE(options.cmd_ButtonApply.Enabled());

  // Apply registers Ctrl+Shift+K; Delete then removes it until the window closes, and
  // Cancel gives back the applied one.
  hl::KeyDown(win::VK_CONTROL);
  hl::KeyDown(win::VK_SHIFT);
  hl::KeyPress('K');
  hl::KeyUp(win::VK_SHIFT);
  hl::KeyUp(win::VK_CONTROL);
  hl::Pump();
  ClickOn(options.cmd_ButtonApply);
  EXPECT_EQ(Setting("HotKey"), "6&75");
  EXPECT_EQ(main.m_strHotKey, "6&75");
  EXPECT_EQ(mHotkey::g_HotKeyCode, 'K');
  EXPECT_EQ(mHotkey::g_HotKeyModifiers, mHotkey::kModCtrlShift);
  ClickOn(options.cmd_ButtonDeleteHotKey);
  EXPECT_EQ(options.ucTextBoxHotKey.Text(), "None");
  EXPECT_EQ(mHotkey::g_PrevWindowProc, nullptr);
  ClickOn(options.cmd_ButtonCancel);
  Settle();
  EXPECT_EQ(mHotkey::g_HotKeyCode, 'K');
  EXPECT_EQ(Setting("HotKey"), "6&75");
}

TEST_F(OptionsTest, ApplyWritesTheGeneralKeysAutostartAndAlwaysOnTop) {
  frmMain& main = StartProgram();
  frmOptions& options = OpenOptions(main);
  ClickOn(options.cAlphaCheckBoxStartup);
  ClickOn(options.cAlphaCheckBoxOnTop);
  ClickOn(options.cAlphaCheckBoxLogBackup);
  EXPECT_TRUE(options.cmd_ButtonApply.Enabled());

  ClickOn(options.cmd_ButtonOK);
  Settle();
  EXPECT_FALSE(options.IsLoaded());
  const std::map<std::string, std::string> expected = {
      {"AlwaysOnTop", "1"}, {"HotKey", "None"},      {"LogBackups", "1"},
      {"SkinName", "<Default>"}, {"SubStyleName", "Skin"}, {"Language", ""},
      {"CursorType", "1"},  {"CursorName", "<Default>"}};
  for (const auto& [key, value] : expected) EXPECT_EQ(Setting(key), value) << key;
  // Every key is in the file, also the empty language.
  EXPECT_NE(app.Read("OrvelCalc.ini").find("Language=\r\n"), std::string::npos);
  EXPECT_TRUE(main.m_AlwaysOnTop);
  EXPECT_TRUE(main.m_SaveLogBackup);
  EXPECT_EQ(main.m_strHotKey, "0&0");
  // The autostart entry holds the one command the program builds (the path quoted).
  EXPECT_EQ(StoredAutostart(), RegistryMod::AutostartCommand());
  EXPECT_TRUE(fs::exists(win::AutostartEntryPath(RegistryMod::kAutostartValueName)));

  // Opening again finds it ticked; switching it off removes the entry.
  frmOptions& again = OpenOptions(main);
  EXPECT_TRUE(again.cAlphaCheckBoxStartup.Value());
  EXPECT_TRUE(again.cAlphaCheckBoxOnTop.Value());
  ClickOn(again.cAlphaCheckBoxStartup);
  ClickOn(again.cmd_ButtonApply);
  EXPECT_EQ(StoredAutostart(), "");
  EXPECT_FALSE(fs::exists(win::AutostartEntryPath(RegistryMod::kAutostartValueName)));
  ClickOn(again.cmd_ButtonCancel);
  Settle();

  // An entry that holds another command is removed when the window opens.
  RegistryMod::WriteRegistryValue(win::HKEY_LOCAL_MACHINE, RegistryMod::kRunKey,
                                  RegistryMod::kAutostartValueName, "/usr/bin/other -tray");
  frmOptions& third = OpenOptions(main);
  EXPECT_FALSE(third.cAlphaCheckBoxStartup.Value());
  EXPECT_EQ(StoredAutostart(), "");
}

TEST_F(OptionsTest, AFailedAutostartChangeIsToldAndLeavesTheValueAndTheEntryTogether) {
  frmMain& main = StartProgram();
  std::vector<std::string> prompts;
  main.ShowMessageBox = [&prompts](const MessageBoxRequest& request) {
    prompts.push_back(request.prompt);
    return 1;
  };
  const std::string entry = win::AutostartEntryPath(RegistryMod::kAutostartValueName);
  const std::string store = win::RegistryStorePath();
  // The entry cannot be written: turning autostart on fails, and neither the value nor
  // the entry is there.
  fs::create_directories(entry + "/x");
  frmOptions& options = OpenOptions(main);
  ClickOn(options.cAlphaCheckBoxStartup);
  ClickOn(options.cmd_ButtonApply);
  EXPECT_EQ(StoredAutostart(), "");
  EXPECT_TRUE(fs::is_directory(entry));
  EXPECT_FALSE(options.cAlphaCheckBoxStartup.Value()) << "the box shows autostart on";
  ASSERT_EQ(prompts.size(), 1u);
  EXPECT_NE(prompts[0].find("The autostart setting could not be saved"), std::string::npos);
  EXPECT_NE(prompts[0].find("(Is a directory)"), std::string::npos) << prompts[0];
  EXPECT_NE(prompts[0].find("does not start at log-on"), std::string::npos) << prompts[0];
  fs::remove_all(entry);

  // Now on; then the entry cannot be removed: turning it off fails, both stay.
  ClickOn(options.cAlphaCheckBoxStartup);
  ClickOn(options.cmd_ButtonApply);
  ASSERT_EQ(StoredAutostart(), RegistryMod::AutostartCommand());
  ASSERT_EQ(prompts.size(), 1u) << prompts.back();
  fs::remove(entry);
  fs::create_directories(entry + "/x");
  ClickOn(options.cAlphaCheckBoxStartup);
  ClickOn(options.cmd_ButtonApply);
  EXPECT_EQ(StoredAutostart(), RegistryMod::AutostartCommand());
  EXPECT_TRUE(options.cAlphaCheckBoxStartup.Value());
  ASSERT_EQ(prompts.size(), 2u);
  EXPECT_NE(prompts[1].find("still starts at log-on"), std::string::npos) << prompts[1];
  fs::remove_all(entry);

  // The store cannot be written (a link into a folder that is not there: read as no
  // store, written nowhere): the entry that was written goes back, autostart stays off.
  ClickOn(options.cAlphaCheckBoxStartup);
  ClickOn(options.cmd_ButtonApply);
  ASSERT_EQ(StoredAutostart(), "");
  fs::remove(store);
  fs::create_symlink(app.path() + "/missing/registry.ini", store);
  ClickOn(options.cAlphaCheckBoxStartup);
  ClickOn(options.cmd_ButtonApply);
  EXPECT_FALSE(fs::exists(entry)) << "the entry stayed without its value";
  EXPECT_FALSE(options.cAlphaCheckBoxStartup.Value());
  ASSERT_EQ(prompts.size(), 3u);
  EXPECT_NE(prompts[2].find("(No such file or directory)"), std::string::npos) << prompts[2];
  fs::remove(store);
  ClickOn(options.cmd_ButtonCancel);
  Settle();
}

// An Apply whose save fails is told once; once the disk takes the save again, OK writes
// the kept change (although it changes no value itself) and says nothing more.
TEST_F(OptionsTest, AFailedApplyIsToldOnceAndAnOkThatSavesSaysNothing) {
  frmMain& main = StartProgram();
  std::vector<std::string> prompts;
  main.ShowMessageBox = [&prompts](const MessageBoxRequest& request) {
    prompts.push_back(request.prompt);
    return 1;
  };
  frmOptions& options = OpenOptions(main);
  // A folder in the settings file's place: its replacement fails.
  std::error_code ignored;
  fs::remove(app / "OrvelCalc.ini", ignored);
  fs::create_directories(app / "OrvelCalc.ini/x");
  ClickOn(options.cAlphaCheckBoxOnTop);
  ClickOn(options.cmd_ButtonApply);
  ASSERT_EQ(prompts.size(), 1u);
  EXPECT_NE(prompts[0].find("The settings could not be saved in "), std::string::npos)
      << prompts[0];
  fs::remove_all(app / "OrvelCalc.ini");
  ClickOn(options.cmd_ButtonOK);
  Settle();
  EXPECT_EQ(prompts.size(), 1u) << prompts.back();
  EXPECT_EQ(Setting("AlwaysOnTop"), "1");
  EXPECT_NE(app.Read("OrvelCalc.ini").find("AlwaysOnTop=1"), std::string::npos);
  EXPECT_FALSE(win::ProfileHasUnsavedChanges(
      win::ResolvePath(mINISettingsManage::SettingsFilePath()).c_str()));
}

TEST_F(OptionsTest, ApplyWritesItsKeysInOneRewriteOfTheSettings) {
  frmMain& main = StartProgram();
  frmOptions& options = OpenOptions(main);
  ClickOn(options.cAlphaCheckBoxOnTop);
  ClickOn(options.cAlphaCheckBoxLogBackup);
  const uint64_t writes = win::AtomicFileWriteCount();
  ClickOn(options.cmd_ButtonApply);
  EXPECT_EQ(win::AtomicFileWriteCount() - writes, 1u);
  for (const char* key : {"AlwaysOnTop", "LogBackups"}) EXPECT_EQ(Setting(key), "1") << key;
  EXPECT_EQ(Setting("CursorName"), "<Default>");
  ClickOn(options.cmd_ButtonCancel);
  Settle();
}

TEST_F(OptionsTest, AlwaysOnTopFromTheOptionsReachesEveryWindowAsTheTrayItemDoes) {
  frmMain& main = StartProgram(true);
  ASSERT_NE(main.ucAlphaSkinner1, nullptr);
  ASSERT_NE(main.ucAlphaSkinner1->FrameWindow(), nullptr);
  // The main window, its frame, and the satellites it owns with their frames.
  auto programWindows = [&main] {
    std::vector<win::HWND> found;
    for (win::HWND h = win::GetWindow(main.hWnd(), win::GW_HWNDFIRST); h;
         h = win::GetWindow(h, win::GW_HWNDNEXT)) {
      win::HWND owner = h;
      while (owner && owner != main.hWnd()) owner = win::GetWindow(owner, win::GW_OWNER);
      const std::string cls = win::GetClassName(h);
      if (owner && win::IsWindowVisible(h) && cls != "frmHints" && cls != "frmPopupMenu" &&
          cls != "frmGlowing")
        found.push_back(h);
    }
    return found;
  };
  auto topmost = [](win::HWND h) {
    return (win::GetWindowLongPtr(h, win::GWL_EXSTYLE) & win::WS_EX_TOPMOST) != 0;
  };
  ASSERT_GE(programWindows().size(), 2u);

  for (const bool onTop : {true, false}) {
    frmOptions& options = OpenOptions(main);
    EXPECT_EQ(options.cAlphaCheckBoxOnTop.Value(), !onTop);
    ClickOn(options.cAlphaCheckBoxOnTop);
    ClickOn(options.cmd_ButtonOK);
    Settle();
    EXPECT_EQ(Setting("AlwaysOnTop"), onTop ? "1" : "0");
    EXPECT_EQ(main.m_AlwaysOnTop, onTop);
    EXPECT_TRUE(topmost(main.hWnd()) == onTop);
    EXPECT_TRUE(topmost(main.ucAlphaSkinner1->FrameWindow()->hWnd()) == onTop);
    if (!onTop) {
      for (win::HWND h : programWindows())
        EXPECT_FALSE(topmost(h)) << win::GetClassName(h) << " " << win::GetWindowText(h);
    }
  }
}

TEST_F(OptionsTest, KeysTypedWithTheClickOnOkReachTheMainWindow) {
  frmMain& main = StartProgram();
  ASSERT_EQ(main.pDisplayText(), "0");
  frmOptions& options = OpenOptions(main);
  // The click and the keys are all waiting when the click is handled: OK's pump must not
  // hand the keys to the options window, which has the focus until it has gone.
  const win::POINT p = ScreenPoint(options.cmd_ButtonOK);
  hl::MouseMove(p.x + options.cmd_ButtonOK.Width() / 2, p.y + options.cmd_ButtonOK.Height() / 2);
  hl::MouseDown(win::VK_LBUTTON);
  hl::MouseUp(win::VK_LBUTTON);
  hl::KeyPress('1');
  hl::KeyPress('2');
  hl::Pump();
  Settle();
  EXPECT_EQ(vb::Forms::Find("frmOptions"), nullptr);
  EXPECT_EQ(main.pDisplayText(), "12");
}

TEST_F(OptionsTest, SkinsArePreviewedAppliedAndSwitchedBack) {
  frmMain& main = StartProgram(true);
  // The main window's frame picture (whatever stands over it on the screen).
  ASSERT_NE(main.ucAlphaSkinner1, nullptr);
  ASSERT_NE(main.ucAlphaSkinner1->FrameWindow(), nullptr);
  const win::HWND frame = main.ucAlphaSkinner1->FrameWindow()->hWnd();
  auto framePixels = [frame] {
    win::Surface picture;
    EXPECT_TRUE(win::PrintWindow(frame, picture));
    std::vector<uint32_t> pixels;
    for (int y = 0; y < picture.height; ++y)
      for (int x = 0; x < picture.width; ++x) pixels.push_back(picture.pixel(x, y));
    return pixels;
  };
  frmOptions& options = OpenOptions(main);
  // The frame as it looks under the options window (inactive).
  const std::vector<uint32_t> builtinFrame = framePixels();
  ShowTab(options, 1);
  ASSERT_TRUE(options.ucListBoxSkin.Visible());
  const int sample = options.ucListBoxSkin.FindIndexByStr("Sample");
  ASSERT_GT(sample, 0);

  // The preview: the sub-styles (the main file first) and the description.
  PickRow(options.ucListBoxSkin, sample);
  EXPECT_EQ(Items(options.cAlphaComboBoxSubStyle), (std::vector<std::string>{"Skin", "Night"}));
  EXPECT_EQ(options.cAlphaComboBoxSubStyle.SelectedItemText(), "Skin");
  EXPECT_EQ(options.ucTextBoxSkinDescription.Text(), "Sample skin\r\nfor the tests");
  EXPECT_EQ(mSkinModule::g_CurrentSkinStyle, "Aqua (internal):Skin") << "nothing applied yet";
  options.cAlphaComboBoxSubStyle.set_SelectedItemIndex(1);
  options.cAlphaComboBoxSubStyle_Click();
  EXPECT_EQ(options.ucTextBoxSkinDescription.Text(), "Night: a dark window background");

  // Apply: the skin, its settings, and the cursor follows the new skin.
  const std::string background = mSkinModule::g_SkinStore.BackgroundColor;
  ClickOn(options.cmd_ButtonApply);
  EXPECT_EQ(mSkinModule::g_CurrentSkinStyle, "Sample:Night");
  EXPECT_EQ(Setting("SkinName"), "Sample");
  EXPECT_EQ(Setting("SubStyleName"), "Night");
  EXPECT_EQ(Setting("CursorType"), "3");
  EXPECT_EQ(Setting("CursorName"), "Busy.ani");
  EXPECT_EQ(mSkinModule::g_CurrentCursor, mSkinUnpacker::TempFolder() + "/Busy.ani");
  EXPECT_TRUE(app.Exists("Temp/Busy.ani"));
  EXPECT_TRUE(options.cAlphaRadioButtonCursorSkin.Value());
  EXPECT_EQ(mSkinModule::g_SkinStore.BackgroundColor, "3158064");
  EXPECT_NE(mSkinModule::g_SkinStore.BackgroundColor, background);
  EXPECT_FALSE(options.cmd_ButtonApply.Enabled());
  // Every window restyles itself from the new skin: the main window's frame looks other.
  hl::Advance(20);
  const std::vector<uint32_t> sampleFrame = framePixels();
  ASSERT_EQ(sampleFrame.size(), builtinFrame.size());
  size_t differing = 0;
  for (size_t i = 0; i < sampleFrame.size(); ++i) differing += sampleFrame[i] != builtinFrame[i];
  EXPECT_GT(differing, sampleFrame.size() / 10);

  // Applying the same skin again changes nothing, also not the cursor chosen meanwhile.
  ShowTab(options, 2);
  options.cAlphaRadioButtonCursorDefault.set_Value(true);
  options.cAlphaRadioButtonCursorDefault_Click(1);
  ClickOn(options.cmd_ButtonApply);
  EXPECT_EQ(mSkinModule::g_CurrentSkinStyle, "Sample:Night");
  EXPECT_EQ(mSkinModule::g_CurrentCursor, "");
  EXPECT_EQ(Setting("CursorType"), "1");

  // Back to the built-in skin: the frame looks as it did.
  ShowTab(options, 1);
  PickRow(options.ucListBoxSkin, 0);
  ClickOn(options.cmd_ButtonApply);
  hl::Advance(20);
  EXPECT_EQ(framePixels(), builtinFrame);
  ClickOn(options.cmd_ButtonOK);
  Settle();
  EXPECT_EQ(mSkinModule::g_CurrentSkinStyle, "Aqua (internal):Skin");
  EXPECT_EQ(Setting("SkinName"), "<Default>");
  EXPECT_EQ(Setting("SubStyleName"), "Skin");
  EXPECT_EQ(Setting("CursorType"), "1");
  EXPECT_EQ(mSkinModule::g_CurrentCursor, "");
  EXPECT_FALSE(app.Exists("Temp/Busy.ani"));
  // The built-in archive was written for a moment only.
  EXPECT_FALSE(app.Exists("Skins/Default-9-05-07.ovskin"));
}

TEST_F(OptionsTest, ADamagedArchiveIsRefusedAndTheSkinInUseStays) {
  frmMain& main = StartProgram();
  frmOptions& options = OpenOptions(main);
  const std::string skinIni = app.Read("Temp/Skin.ini");
  ShowTab(options, 1);

  // An archive that fails the check: no sub-style, the warning sound, and the cause in
  // the description box in the start's words (StartupTest); Apply changes no skin and
  // says so again, and OK keeps the window open with the refusal.
  const std::string damaged =
      "The skin \"Damaged\" could not be loaded: its archive is damaged.\r\nThe current skin "
      "stays.";
  win::ClearSoundRequests();
  PickRow(options.ucListBoxSkin, options.ucListBoxSkin.FindIndexByStr("Damaged"));
  EXPECT_EQ(Items(options.cAlphaComboBoxSubStyle), std::vector<std::string>{"<No Skin>"});
  EXPECT_EQ(options.ucTextBoxSkinDescription.Text(), damaged);
  EXPECT_FALSE(win::SoundRequests().empty());
  for (cAlphaButtonSB* button : {&options.cmd_ButtonApply, &options.cmd_ButtonOK}) {
    // From the General page, where a box ticked and unticked again makes Apply ready.
    ShowTab(options, 0);
    ClickOn(options.cAlphaCheckBoxOnTop);
    hl::Advance(1000);  // two clicks, not a double click
    ClickOn(options.cAlphaCheckBoxOnTop);
    ASSERT_TRUE(button->Enabled());
    win::ClearSoundRequests();
    ClickOn(*button);
    Settle();
    EXPECT_TRUE(options.IsLoaded());
    EXPECT_TRUE(options.ucListBoxSkin.Visible()) << "the Skin page shows the refusal";
    EXPECT_EQ(options.ucTextBoxSkinDescription.Text(), damaged);
    EXPECT_FALSE(win::SoundRequests().empty());
    EXPECT_EQ(mSkinModule::g_CurrentSkinStyle, "Aqua (internal):Skin");
    EXPECT_EQ(Setting("SkinName"), "");
  }

  // An archive that passes the check but does not unpack: the preview lists what came out
  // before the fault; Apply refuses it before the skin in use is touched, says so on the
  // Skin page and keeps the window open on OK.
  PickRow(options.ucListBoxSkin, options.ucListBoxSkin.FindIndexByStr("Broken"));
  EXPECT_EQ(Items(options.cAlphaComboBoxSubStyle), std::vector<std::string>{"Skin"});
  ShowTab(options, 0);
  ClickOn(options.cmd_ButtonOK);
  Settle();
  EXPECT_TRUE(options.IsLoaded());
  EXPECT_TRUE(options.ucListBoxSkin.Visible()) << "the Skin page shows the refusal";
  EXPECT_EQ(options.ucTextBoxSkinDescription.Text(),
            "The skin \"Broken\" could not be loaded: its archive is damaged.\r\nThe current "
            "skin stays.");
  EXPECT_EQ(mSkinModule::g_CurrentSkinStyle, "Aqua (internal):Skin");
  EXPECT_EQ(app.Read("Temp/Skin.ini"), skinIni);
  EXPECT_EQ(Setting("SkinName"), "");
  EXPECT_EQ(Setting("SubStyleName"), "");
  // The other choices of that Apply took effect.
  EXPECT_EQ(Setting("HotKey"), "None");
}

TEST_F(OptionsTest, ASkinWhosePicturesCostTooMuchIsRefusedAndTheSkinInUseStays) {
  // Huge.ovskin holds pictures larger than any window shows: refused as its archive is
  // read, before Temp is touched. Heavy.ovskin's pictures each fit a window but together
  // exceed what a skin may hold: refused once its Skin.ini is read, before any picture is
  // made; the skin in use comes back into Temp and into the parameter store.
  WriteSampleSkins({"Huge", "Heavy"});
  frmMain& main = StartProgram();
  frmOptions& options = OpenOptions(main);
  const std::string skinIni = app.Read("Temp/Skin.ini");
  const std::string buttonValue = mSkinModule::g_SkinStore.SkinValues("StandardButton", "Image");
  const win::HDC buttonPicture =
      mSkinModule::g_SkinPictures("StandardButton", "Image").Column[0].DC;
  ShowTab(options, 1);
  for (const char* skin : {"Huge", "Heavy"}) {
    SCOPED_TRACE(skin);
    PickRow(options.ucListBoxSkin, options.ucListBoxSkin.FindIndexByStr(skin));
    EXPECT_EQ(Items(options.cAlphaComboBoxSubStyle), std::vector<std::string>{"Skin"});
    win::ClearSoundRequests();
    const win::PixelMemoryStats before = win::GetPixelMemoryStats();
    ClickOn(options.cmd_ButtonApply);
    // Not one of its pictures was made (a 4096 x 4096 one alone is 64 MiB).
    EXPECT_LT(win::GetPixelMemoryStats().bytesAllocated - before.bytesAllocated, 16u << 20);
    EXPECT_FALSE(win::SoundRequests().empty()) << "the warning sound";
    EXPECT_EQ(options.ucTextBoxSkinDescription.Text(),
              "The skin \"" + std::string(skin) +
                  "\" could not be loaded: its pictures are too large to be drawn.\r\nThe "
                  "current skin stays.");
    EXPECT_EQ(mSkinModule::g_CurrentSkinStyle, "Aqua (internal):Skin");
    EXPECT_EQ(app.Read("Temp/Skin.ini"), skinIni);
    EXPECT_EQ(mSkinModule::g_SkinStore.SkinValues("StandardButton", "Image"), buttonValue);
    EXPECT_EQ(mSkinModule::g_SkinPictures("StandardButton", "Image").Column[0].DC, buttonPicture);
    EXPECT_EQ(Setting("SkinName"), "");
  }
}

// A skin archive of a few hundred kilobytes that holds a real skin and four entries of
// 63 MB of zeros, as pictures no value names or as sub-style INI files: previewing and
// applying it costs what the skin costs, not what its zeros would; the one with the INI
// files (larger than any skin's) is refused with the skin in use kept.
TEST_F(OptionsTest, ArchivesFullOfZerosCostWhatTheirSkinCosts) {
  std::vector<SkinPacker::RawEntry> skin;
  {
    std::ifstream in(std::string(ORVEL_SAMPLE_SKINS) + "/Sample.ovskin", std::ios::binary);
    const std::vector<uint8_t> sample{std::istreambuf_iterator<char>(in), {}};
    ASSERT_TRUE(mSkinUnpacker::ReadArchive(
        sample, false, [&](const std::string& name, const std::vector<uint8_t>& data) {
          skin.push_back(
              {name, SkinPacker::DeflateRaw(data), uint32_t(data.size()), skincrc::Crc32(data)});
          return true;
        }));
  }
  constexpr size_t kZeroBytes = size_t{63} << 20;
  SkinPacker::RawEntry zeros;
  {
    const std::vector<uint8_t> plain(kZeroBytes, 0);
    zeros = {"", SkinPacker::DeflateRaw(plain), uint32_t(plain.size()), skincrc::Crc32(plain)};
  }
  const struct {
    const char* skin;
    const char* extension;
    bool installed;
  } cases[] = {{"ZeroPictures", ".bmp", true}, {"ZeroStyles", ".ini", false}};
  for (const auto& c : cases) {
    std::vector<SkinPacker::RawEntry> entries = skin;
    for (int i = 0; i < 4; ++i) {
      zeros.name = "Zero" + std::to_string(i) + c.extension;
      entries.push_back(zeros);
    }
    const std::vector<uint8_t> archive = SkinPacker::BuildArchive(entries);
    ASSERT_LT(archive.size(), size_t{1} << 20);
    app.Write("Skins/" + std::string(c.skin) + ".ovskin",
              std::string(archive.begin(), archive.end()));
  }

  frmMain& main = StartProgram();
  frmOptions& options = OpenOptions(main);
  ShowTab(options, 1);
  const auto bytesIn = [&](const fs::path& folder) {
    uintmax_t bytes = 0;
    for (const auto& e : fs::recursive_directory_iterator(folder))
      if (e.is_regular_file()) bytes += e.file_size();
    return bytes;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.skin);
    const std::string style = mSkinModule::g_CurrentSkinStyle;
    const std::string skinIni = app.Read("Temp/Skin.ini");
    alloc_test::MarkPeak();
    const size_t held = alloc_test::HeldBytes();
    PickRow(options.ucListBoxSkin, options.ucListBoxSkin.FindIndexByStr(c.skin));
    ClickOn(options.cmd_ButtonApply);
    // Far less than one entry of zeros: none of them was held in memory.
    EXPECT_LT(alloc_test::PeakBytes() - held, kZeroBytes / 4);
    EXPECT_LT(bytesIn(fs::path(app.path()) / "Temp"), uintmax_t{16} << 20);
    if (c.installed) {
      EXPECT_EQ(mSkinModule::g_CurrentSkinStyle, std::string(c.skin) + ":Skin");
      EXPECT_FALSE(app.Exists("Temp/Zero0.bmp"));
    } else {
      // Whole, only larger than a skin may be: refused for its size, not as damaged.
      EXPECT_EQ(options.ucTextBoxSkinDescription.Text(),
                "The skin \"ZeroStyles\" could not be loaded: it is larger than a skin may be "
                "(at most 16 MiB of INI files).\r\nThe current skin stays.");
      EXPECT_EQ(mSkinModule::g_CurrentSkinStyle, style);
      EXPECT_EQ(app.Read("Temp/Skin.ini"), skinIni);
    }
  }
}

// Archives refused for their size (beyond what a skin unpacks to, a picture file far
// larger than its picture, a sub-style larger than an INI file may be, more files than
// an archive may hold) and one damaged: Apply names each cause, a size refusal with its
// limit and in the start-up's words (StartupTest), and calls only the broken archive
// damaged; the skin in use stays.
TEST_F(OptionsTest, ARefusedSkinIsToldItsCauseWithTheLimitItPassed) {
  const std::vector<RefusedSkinArchive> archives = RefusedSkinArchives();
  ASSERT_EQ(archives.size(), 5u);
  // The sample skins aside, so that every archive's row shows in the list.
  for (const char* sample : {"Sample", "Broken", "Damaged"})
    fs::remove(fs::path(app.path()) / "Skins" / (std::string(sample) + ".ovskin"));
  for (const RefusedSkinArchive& a : archives)
    app.Write("Skins/" + a.name + ".ovskin", std::string(a.archive.begin(), a.archive.end()));
  frmMain& main = StartProgram();
  frmOptions& options = OpenOptions(main);
  const std::string skinIni = app.Read("Temp/Skin.ini");
  ShowTab(options, 1);
  for (const RefusedSkinArchive& a : archives) {
    SCOPED_TRACE(a.name);
    const int row = options.ucListBoxSkin.FindIndexByStr(a.name);
    ASSERT_GT(row, 0);
    PickRow(options.ucListBoxSkin, row);
    win::ClearSoundRequests();
    ClickOn(options.cmd_ButtonApply);
    EXPECT_FALSE(win::SoundRequests().empty()) << "the warning sound";
    // The start-up's words (StartupTest), and the skin in use stays.
    EXPECT_EQ(options.ucTextBoxSkinDescription.Text(),
              "The skin \"" + a.name + "\" could not be loaded: " +
                  (a.limit.empty() ? std::string("its archive is damaged")
                                   : "it is larger than a skin may be (" + a.limit + ")") +
                  ".\r\nThe current skin stays.");
    EXPECT_EQ(mSkinModule::g_CurrentSkinStyle, "Aqua (internal):Skin");
    EXPECT_EQ(app.Read("Temp/Skin.ini"), skinIni);
    EXPECT_EQ(Setting("SkinName"), "");
  }
}

TEST_F(OptionsTest, CursorPageAndLanguagePage) {
  app.Write("Language/Deutsch.lng",
            "[LanguageInfo]\r\nLanguage=Deutsch\r\nAuthor=Tester\r\nEmail=t@example.org\r\n"
            "[OptionsWindow]\r\nTitle=Einstellungen\r\nTab2=Aussehen\r\n"
            "[Calculator]\r\nStr1=Ueberlauf.\r\n");
  frmMain& main = StartProgram();
  frmOptions& options = OpenOptions(main);

  // The program's cursors: the animated one plays on the virtual clock.
  ShowTab(options, 2);
  ClickOn(options.cAlphaRadioButtonCursorInternal);
  ASSERT_EQ(options.ucListBoxCursor.Count(), 9);
  EXPECT_EQ(options.ucListBoxCursor.List(8), "Cursor9");
  options.ucListBoxCursor.set_CurrSelect(7);
  options.ucListBoxCursor_SelChange();
  ASSERT_EQ(options.ucAniCursorViewer1.State(), ucAniCursorViewer::kStateShowing);
  const win::HWND shown = options.ucAniCursorViewer1.CursorWindow();
  auto picture = [shown] {
    win::HDC dc = win::GetDC(shown);
    const win::Surface* s = win::SurfaceFromDC(dc);
    std::vector<uint32_t> pixels;
    for (int y = 0; s && y < s->height; ++y)
      for (int x = 0; x < s->width; ++x) pixels.push_back(s->pixel(x, y));
    win::ReleaseDC(shown, dc);
    return pixels;
  };
  hl::Advance(20);
  const auto first = picture();
  bool changed = false;
  for (int step = 0; step < 50 && !changed; ++step) {
    hl::Advance(20);
    changed = picture() != first;
  }
  EXPECT_TRUE(changed) << "the animated cursor runs";

  // The language page: the file's information, then Apply re-labels every window.
  ShowTab(options, 3);
  const int deutsch = options.ucListBoxLanguage.FindIndexByStr("Deutsch");
  ASSERT_GE(deutsch, 0);
  PickRow(options.ucListBoxLanguage, deutsch);
  EXPECT_EQ(options.LblLangInfo.Caption(),
            "Language: Deutsch\r\nAuthor: Tester\r\nE-mail: t@example.org");
  ClickOn(options.cmd_ButtonApply);
  hl::Advance(20);
  EXPECT_EQ(mLanguage::g_CurrentLanguage, "Deutsch");
  EXPECT_EQ(Setting("Language"), "Deutsch");
  EXPECT_EQ(Setting("CursorType"), "2");
  EXPECT_EQ(Setting("CursorName"), "Id:8");
  EXPECT_EQ(mSkinModule::g_CurrentCursor, "ResourceCursor:108");
  EXPECT_EQ(options.ucAlphaSkinner1.WindowCaptionText(), "Einstellungen");
  EXPECT_EQ(options.cAlphaTabStrip1.GetTabText(1), "Aussehen");
  EXPECT_EQ(options.cAlphaTabStrip1.GetTabText(0), "General") << "an empty text keeps English";
  EXPECT_EQ(main.OverflowText(), "Ueberlauf.");
}

// The window opens on the built-in skin's preview, which writes the program's own
// archive out again: a damaged one ends the program at once, without a shut-down step.
class DamagedBuiltinSkin : public OptionsTest {
 protected:
  void ExpectProgramEnds(const std::function<void(frmMain&)>& damage,
                         const std::vector<std::string>& boxes) {
    frmMain& main = StartProgram();
    damage(main);
    systemBoxes.clear();
    frmOptions::ShowModal(main);
    Settle();
    EXPECT_TRUE(main.bProgramEnded);
    EXPECT_EQ(main.m_ExitCode, 1);
    EXPECT_FALSE(main.IsLoaded());
    EXPECT_EQ(vb::Forms::Find("frmOptions"), nullptr);
    EXPECT_EQ(systemBoxes, boxes);
    EXPECT_FALSE(app.Exists("Temp"));
    EXPECT_FALSE(app.Exists("Skins/Default-9-05-07.ovskin"));
  }
};

TEST_F(DamagedBuiltinSkin, AnotherChecksumEndsWithoutAMessage) {
  ExpectProgramEnds(
      [](frmMain& m) { m.startupLinks.BuiltinSkinCrc = [] { return std::string("12345"); }; }, {});
}

TEST_F(DamagedBuiltinSkin, AMissingArchiveEndsWithTheSystemMessage) {
  ExpectProgramEnds(
      [](frmMain& m) { m.startupLinks.BuiltinSkin = [] { return std::span<const uint8_t>(); }; },
      {"An error has occurred when loading skin!\r\nApplication will be terminated."});
}

}  // namespace
}  // namespace program_test
