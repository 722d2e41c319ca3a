// The tray icon of the main window (its record, the mouse messages it answers, the
// toggle guard), the global hot key registered from the settings file and its action,
// and the autostart value.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "calculator/frmMain.h"
#include "controls/menus/frmPopupMenu.h"
#include "platform/Autostart.h"
#include "platform/HotKey.h"
#include "platform/Input.h"
#include "platform/Messages.h"
#include "platform/Module.h"
#include "platform/Registry.h"
#include "platform/SystemClasses.h"
#include "platform/Tray.h"
#include "platform/Window.h"
#include "platform/WindowQueue.h"
#include "platform/WindowSystem.h"
#include "platform/present/headless/HeadlessPresenter.h"
#include "runtime/App.h"
#include "runtime/Form.h"
#include "shell/RegistryMod.h"
#include "shell/SettingsProgramFolder.h"
#include "shell/mHotkey.h"
#include "shell/mSkinModuleTray.h"

namespace {

// A skinner whose frame may show a frozen picture.
class FakeSkinner : public vb::Control {
 public:
  using vb::Control::Control;
  std::optional<bool> IsOwnerWindowFreezed() override { return frozen; }
  bool IsWindowed() const override { return false; }
  bool frozen = false;
};

// The main window loaded and shown on a fresh headless window system, its tray icon
// added and tray commands allowed, as after start-up.
class MainWindowTray : public ::testing::Test {
 protected:
  void SetUp() override {
    win::ResetWindowSystemForTests();
    win::ResetTray();
    win::headless::Start();
    mSkinModule::InitializeTrayRecord();
    main = &vb::NewForm<frmMain>(false);
    main->Show();
    ASSERT_TRUE(main->IsLoaded());
    // The start-up ends by adding the tray icon and allowing the tray's commands.
    ASSERT_EQ(win::TrayIcons().size(), 1u);
    ASSERT_TRUE(main->bAllowTrayCommands);
  }
  void TearDown() override {
    mHotkey::UnregisterGlobalHotKey();
    main->RemoveTrayIcon();
    vb::Forms::ResetForTests();
    win::ResetWindowSystemForTests();
    win::ResetTray();
  }

  // The shell reports a mouse message on the icon; the window handles it.
  void TrayMouse(win::UINT message) {
    ASSERT_TRUE(
        win::DeliverTrayMouseEvent(main->pichook.hWnd(), mSkinModule::kTrayIconId, message));
    win::headless::Pump();
  }
  bool OnScreen() const { return win::IsWindowVisible(main->hWnd()) && main->IsOnTaskbar(); }

  frmMain* main = nullptr;
};

TEST_F(MainWindowTray, RecordIsAddedModifiedAndDeleted) {
  ASSERT_EQ(win::TrayIcons().size(), 1u);
  const win::TrayIcon& icon = win::TrayIcons()[0];
  EXPECT_EQ(icon.hwnd, main->pichook.hWnd());
  EXPECT_EQ(icon.id, 1u);
  EXPECT_EQ(icon.callbackMessage, 513u);
  EXPECT_EQ(icon.tip, "Orvel Calculator");
  EXPECT_NE(icon.icon, 0u);
  EXPECT_FALSE(main->AddTrayIcon());  // the icon exists already

  EXPECT_TRUE(mSkinModule::ModifyTrayIcon(0));
  EXPECT_EQ(win::TrayIcons()[0].icon, 0u);

  main->RemoveTrayIcon();
  EXPECT_TRUE(win::TrayIcons().empty());
  EXPECT_FALSE(mSkinModule::RemoveTrayIcon());
}

TEST_F(MainWindowTray, TipIsKeptWhenBlankAndAlwaysEndsWithItsNul) {
  main->RemoveTrayIcon();
  struct Case {
    std::string tip;
    std::string shown;
  };
  const std::string long70(70, 'x');
  // 62 ASCII characters and a two-byte character: the character does not fit.
  const std::string split = std::string(62, 'y') + "\xC3\xA9" + "z";
  const Case cases[] = {
      {"Calc", "Calc"},
      {"   ", "Calc"},  // blank: the tip already in the record stays
      {long70, std::string(63, 'x')},
      {split, std::string(62, 'y')},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(mSkinModule::AddTrayIcon(main->pichook.hWnd(), 0, c.tip));
    EXPECT_EQ(win::TrayIcons()[0].tip, c.shown);
    EXPECT_EQ(mSkinModule::g_TrayIconData.szTip[c.shown.size()], '\0');
    mSkinModule::RemoveTrayIcon();
  }
}

TEST_F(MainWindowTray, LeftClicksToggleWithTheGuardOnlyWhenHiding) {
  EXPECT_TRUE(OnScreen());
  TrayMouse(win::WM_LBUTTONUP);
  EXPECT_FALSE(win::IsWindowVisible(main->hWnd()));
  EXPECT_FALSE(main->IsOnTaskbar());
  EXPECT_FALSE(main->bAllowTrayCommands);

  // 300 ms later: ignored.
  win::headless::Advance(300);
  TrayMouse(win::WM_LBUTTONUP);
  EXPECT_FALSE(win::IsWindowVisible(main->hWnd()));

  // After the guard the click brings the window back, and starts no guard: a click
  // 100 ms later hides it again.
  win::headless::Advance(300);
  EXPECT_TRUE(main->bAllowTrayCommands);
  TrayMouse(win::WM_LBUTTONUP);
  EXPECT_TRUE(OnScreen());
  EXPECT_TRUE(main->bAllowTrayCommands);
  EXPECT_TRUE(win::GetWindowLongPtr(main->hWnd(), win::GWL_EXSTYLE) & win::WS_EX_APPWINDOW);
  win::headless::Advance(100);
  TrayMouse(win::WM_LBUTTONUP);
  EXPECT_FALSE(win::IsWindowVisible(main->hWnd()));
}

TEST_F(MainWindowTray, ClicksDoNothingWhileDisabledFrozenOrBeforeStartUpEnds) {
  FakeSkinner skinner(*main, std::string(vb::Form::kSkinnerName));
  win::EnableWindow(main->hWnd(), win::FALSE);  // a modal window is open
  TrayMouse(win::WM_LBUTTONUP);
  EXPECT_TRUE(OnScreen());
  win::EnableWindow(main->hWnd(), win::TRUE);

  skinner.frozen = true;
  TrayMouse(win::WM_LBUTTONUP);
  EXPECT_TRUE(OnScreen());
  skinner.frozen = false;

  main->bAllowTrayCommands = false;
  TrayMouse(win::WM_LBUTTONUP);
  EXPECT_TRUE(OnScreen());
  // Messages the window does not answer.
  main->bAllowTrayCommands = true;
  for (win::UINT other : {win::WM_LBUTTONDOWN, win::WM_MOUSEMOVE, win::WM_RBUTTONDOWN})
    TrayMouse(other);
  EXPECT_TRUE(OnScreen());
}

TEST_F(MainWindowTray, MinimisedWindowIsOnlyRestored) {
  win::ShowWindow(main->hWnd(), win::SW_MINIMIZE);
  ASSERT_TRUE(win::IsIconic(main->hWnd()));
  TrayMouse(win::WM_LBUTTONUP);
  EXPECT_FALSE(win::IsIconic(main->hWnd()));
  EXPECT_TRUE(OnScreen());
  EXPECT_TRUE(main->bAllowTrayCommands);  // no guard
}

TEST_F(MainWindowTray, RightClickOpensTheTrayMenuAtThePointer) {
  int textUpdates = 0;
  main->trayLinks.UpdateTrayShowHideText = [&] { ++textUpdates; };
  win::SetCursorPos(1200, 790);
  TrayMouse(win::WM_RBUTTONUP);
  EXPECT_EQ(textUpdates, 1);
  ASSERT_TRUE(main->ucAlphaMenuBar1.IsMenuOpen());
  EXPECT_EQ(main->ucAlphaMenuBar1.OpenSection(), frmMain::kMenuTray);
  // Near the screen's bottom right corner the menu opens above and left of the pointer
  // (its window reaches a shadow margin further).
  win::RECT popup{};
  win::GetWindowRect(main->ucAlphaMenuBar1.PopupWindow()->hWnd(), &popup);
  EXPECT_LT(popup.left, 1200 - 100);
  EXPECT_LT(popup.top, 790 - 100);
  EXPECT_TRUE(OnScreen());
}

TEST_F(MainWindowTray, MinimiseToTrayButtonTogglesBothWaysWithTheGuard) {
  main->ucAlphaSkinner1_SystemButtonMinimizeToTrayClick();
  EXPECT_FALSE(main->IsOnTaskbar());
  main->ucAlphaSkinner1_SystemButtonMinimizeToTrayClick();  // within the guard
  EXPECT_FALSE(main->IsOnTaskbar());
  win::headless::Advance(600);
  main->ucAlphaSkinner1_SystemButtonMinimizeToTrayClick();
  EXPECT_TRUE(OnScreen());
  EXPECT_FALSE(main->bAllowTrayCommands);  // this direction starts the guard too
}

TEST_F(MainWindowTray, GoToTrayTimerFiresOnce) {
  main->TimerGoToTray.Enabled = true;
  win::headless::Advance(999);
  EXPECT_TRUE(OnScreen());
  win::headless::Advance(2);
  EXPECT_FALSE(main->IsOnTaskbar());
  EXPECT_FALSE(main->TimerGoToTray.Enabled);
}

// ---- The hot key ----------------------------------------------------------------------

// Whether the combination is taken: another window cannot register it.
bool Taken(int modifiers, int key) {
  const win::HWND probe = win::CreateWindowEx(0, "Static", "", 0, 0, 0, 1, 1, 0, 0, 0, nullptr);
  const bool taken = !win::RegisterHotKey(probe, 7, modifiers, key);
  if (!taken) win::UnregisterHotKey(probe, 7);
  win::DestroyWindow(probe);
  return taken;
}

TEST_F(MainWindowTray, SettingsRegisterAValidStoredHotKeyOnly) {
  win::RegisterSystemClasses();
  struct Case {
    const char* stored;
    bool registered;
    int modifiers, key;
    const char* kept;
  };
  const Case cases[] = {
      {"6&75", true, 6, 75, "6&75"},      // Ctrl+Shift+K
      {"0&122", true, 0, 122, "0&122"},   // F11
      {"6&67", true, 6, 67, "6&67"},      // Ctrl+Shift+C is not refused
      {"2&67", false, 2, 67, "None"},     // Ctrl+C: the calculator's own
      {"4&49", false, 4, 49, "None"},     // Shift+1
      {"0&121", false, 0, 121, "0&121"},  // F10 has no name: kept, registers nothing
      {"4&999", false, 4, 255, "4&999"},  // no such key
      {"6&75&1", false, 6, 75, "None"},   // malformed
      {"None", false, 6, 75, "None"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    settings_test::ProgramFolder app;
    app.Write("OrvelCalc.ini", std::string("[General]\r\nHotKey=") + c.stored + "\r\n");
    mHotkey::UnregisterGlobalHotKey();
    main->ReadSettings();
    EXPECT_EQ(main->m_strHotKey, c.kept);
    EXPECT_EQ(Taken(c.modifiers, c.key), c.registered);
    EXPECT_EQ(mHotkey::g_PrevWindowProc != nullptr, c.registered);
  }
}

TEST_F(MainWindowTray, HotKeyBringsTheWindowBackAndUnregisteringFreesIt) {
  win::RegisterSystemClasses();
  const auto formProc = win::GetWindowLongPtr(main->hWnd(), win::GWL_WNDPROC);
  // The form's procedure comes back whole, not cut to 32 bits.
  EXPECT_EQ(mHotkey::RegisterGlobalHotKey(mHotkey::kModCtrlShift, 'K'), formProc);
  EXPECT_NE(win::GetWindowLongPtr(main->hWnd(), win::GWL_WNDPROC), formProc);

  main->GotoTray();
  ASSERT_FALSE(main->IsOnTaskbar());
  win::headless::KeyDown(win::VK_CONTROL);
  win::headless::KeyDown(win::VK_SHIFT);
  win::headless::KeyPress('K');
  win::headless::KeyUp(win::VK_SHIFT);
  win::headless::KeyUp(win::VK_CONTROL);
  win::headless::Pump();
  EXPECT_TRUE(OnScreen());
  EXPECT_EQ(win::GetActiveWindow(), main->hWnd());

  // Minimised: restored without activation.
  win::ShowWindow(main->hWnd(), win::SW_MINIMIZE);
  win::SendMessage(main->hWnd(), win::WM_HOTKEY, mHotkey::g_HotKeyAtom, 0);
  EXPECT_FALSE(win::IsIconic(main->hWnd()));
  // Another id is swallowed and does nothing.
  main->GotoTray();
  win::SendMessage(main->hWnd(), win::WM_HOTKEY, mHotkey::g_HotKeyAtom + 1, 0);
  EXPECT_FALSE(main->IsOnTaskbar());

  EXPECT_TRUE(Taken(6, 'K'));
  mHotkey::UnregisterGlobalHotKey();
  EXPECT_FALSE(Taken(6, 'K'));
  EXPECT_EQ(win::GetWindowLongPtr(main->hWnd(), win::GWL_WNDPROC), formProc);
  EXPECT_EQ(mHotkey::UnregisterGlobalHotKey(), 0);  // nothing left to do

  // Registering replaces: the old combination is free again.
  mHotkey::RegisterGlobalHotKey(mHotkey::kModCtrlShift, 'K');
  mHotkey::RegisterGlobalHotKey(mHotkey::kModNone, 122);
  EXPECT_FALSE(Taken(6, 'K'));
  EXPECT_TRUE(Taken(0, 122));
  EXPECT_EQ(mHotkey::RegisterGlobalHotKey(mHotkey::kModNone, 0), 0);
  EXPECT_FALSE(Taken(0, 122));
}

// ---- Registry and autostart ---------------------------------------------------------

class Autostart : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/orvel-autostart-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    config_ = pattern;
    win::SetUserConfigHomeOverride(config_.c_str());
    // A program folder with a blank in its name.
    program_ = config_ + "/Orvel Calc";
    std::filesystem::create_directories(program_);
    setenv("ORVELCALC_HOME", program_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("ORVELCALC_HOME");
    win::SetUserConfigHomeOverride(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(config_, ec);
  }
  static std::string Stored() {
    win::HKEY root = win::HKEY_LOCAL_MACHINE;
    return RegistryMod::ReadRegistryValue(root, RegistryMod::kRunKey,
                                          RegistryMod::kAutostartValueName);
  }
  std::string config_, program_;
};

TEST_F(Autostart, OnWritesTheQuotedPathAndOffRemovesIt) {
  EXPECT_FALSE(RegistryMod::IsAutostartOn());
  RegistryMod::SetAutostart(true);
  const std::string command = Stored();
  // The executable that runs, not a file of that name in the program folder.
  const std::string exe = win::ExecutableFile();
  ASSERT_FALSE(exe.empty());
  EXPECT_EQ(command, "\"" + exe + "\" -tray");
  EXPECT_TRUE(RegistryMod::IsAutostartOn());
  const std::vector<std::string> argv = win::SplitAutostartCommand(command);
  ASSERT_EQ(argv.size(), 2u);
  EXPECT_EQ(argv[0], exe);
  EXPECT_EQ(argv[1], "-tray");
  EXPECT_TRUE(std::filesystem::exists(win::AutostartEntryPath(RegistryMod::kAutostartValueName)));

  RegistryMod::SetAutostart(false);
  EXPECT_EQ(Stored(), "");
  EXPECT_FALSE(RegistryMod::IsAutostartOn());
  EXPECT_FALSE(std::filesystem::exists(win::AutostartEntryPath(RegistryMod::kAutostartValueName)));
}

TEST_F(Autostart, ValuesReadBackExactlyUpToTheBuffer) {
  struct Case {
    std::string written;
    std::string read;
  };
  const Case cases[] = {
      {"C:\\Program Files\\Orvel\\OrvelCalc.exe -tray",
       "C:\\Program Files\\Orvel\\OrvelCalc.exe -tray"},
      {"trailing blanks  ", "trailing blanks  "},
      {std::string(254, 'a'), std::string(254, 'a')},  // 254 and its NUL fill the buffer
      {std::string(255, 'a'), ""},                     // too long: empty
      {"", ""},
  };
  for (const Case& c : cases) {
    RegistryMod::WriteRegistryValue(win::HKEY_CURRENT_USER, "Software\\Orvel Test", "Value",
                                    c.written);
    win::HKEY root = win::HKEY_CURRENT_USER;
    EXPECT_EQ(RegistryMod::ReadRegistryValue(root, "Software\\Orvel Test", "Value"), c.read)
        << c.written.size();
    EXPECT_NE(root, win::HKEY_CURRENT_USER);  // the opened key replaced the root
  }
  RegistryMod::DeleteRegistryValue(win::HKEY_CURRENT_USER, "Software\\Orvel Test", "Value");
  win::HKEY root = win::HKEY_CURRENT_USER;
  EXPECT_EQ(RegistryMod::ReadRegistryValue(root, "Software\\Orvel Test", "Value"), "");
  win::HKEY missing = win::HKEY_CURRENT_USER;
  EXPECT_EQ(RegistryMod::ReadRegistryValue(missing, "Software\\No Such Key", "Value"), "");
  EXPECT_EQ(missing, win::HKEY_CURRENT_USER);
}

}  // namespace
