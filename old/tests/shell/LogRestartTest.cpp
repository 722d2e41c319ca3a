// The whole program twice on one program folder: the calculations of the first run are
// in the log window of the second, and both runs' lines are in log.txt at the end.
#include <gtest/gtest.h>

#include <string>

#include "calculator/frmMain.h"
#include "platform/Messages.h"
#include "platform/Sound.h"
#include "platform/SystemClasses.h"
#include "platform/Tray.h"
#include "platform/Window.h"
#include "platform/WindowQueue.h"
#include "platform/WindowSystem.h"
#include "platform/present/headless/HeadlessPresenter.h"
#include "runtime/Form.h"
#include "runtime/FormClasses.h"
#include "shell/ProgramForms.h"
#include "shell/SettingsProgramFolder.h"
#include "shell/frmLog.h"
#include "shell/mLanguage.h"
#include "shell/mSkinModuleStartup.h"
#include "skin/mSkinLoad.h"
#include "skin/mSkinPictures.h"

namespace {

namespace hl = win::headless;

// Longest wait for a start-up, in steps of 10 ms of virtual time.
constexpr int kStartupSteps = 500;

class LogRestart : public ::testing::Test {
 protected:
  void SetUp() override {
    win::ResetWindowSystemForTests();
    hl::Start();
    win::RegisterSystemClasses();
    win::ResetTray();
    vb::Forms::ResetForTests();
    vb::FormClasses::ResetForTests();
    mSkinModule::FreeSkinGraphics();
    mSkinModule::g_CurrentSkinStyle.clear();
    mLanguage::g_CurrentLanguage.clear();
    ProgramForms::RegisterProgramForms();
  }
  void TearDown() override {
    mSkinModule::FreeSkinGraphics();
    mSkinModule::KeyboardFilter() = {};
    vb::Forms::ResetForTests();
    vb::FormClasses::ResetForTests();
    win::ResetTray();
    win::ResetWindowSystemForTests();
  }

  // Starts the program on the test's folder and waits until its satellites are shown.
  frmMain& Start() {
    frmMain& main = vb::NewForm<frmMain>(false);
    main.startupLinks.PrevInstance = [] { return false; };
    main.ShowMessageBox = [](const MessageBoxRequest&) { return 0; };
    main.Show();
    for (int i = 0; i < kStartupSteps && !main.bStartupComplete; ++i) hl::Advance(10);
    EXPECT_TRUE(main.bStartupComplete);
    // The satellites' own first ticks (they were shown hidden) come a moment later.
    hl::Advance(100);
    return main;
  }

  static void Close(frmMain& main) {
    win::SendMessage(main.hWnd(), win::WM_SYSCOMMAND, win::SC_CLOSE, 0);
    hl::Pump();
  }

  static std::string LogWindowText() {
    auto* log = dynamic_cast<frmLog*>(vb::Forms::Find("frmLog"));
    return log ? log->ucTextBoxLog.Text() : "<no log window>";
  }

  settings_test::ProgramFolder app;
};

TEST_F(LogRestart, TheLogIsKeptFromOneRunToTheNext) {
  app.Write("OrvelCalc.ini", "[Log]\r\nEnabled=1\r\n");
  frmMain& first = Start();
  for (const char* key : {"2", "+", "3", "="}) first.CalcBtnProc(key);
  EXPECT_EQ(LogWindowText(), "2+3=5");
  // The log window is shown and released from the main window.
  auto* log = dynamic_cast<frmLog*>(vb::Forms::Find("frmLog"));
  ASSERT_TRUE(log);
  log->ShowHideWindow(true);
  hl::Advance(400);
  log->ucAlphaSkinner1_TitleBarDblClickLMB();
  const int left = log->Left();
  Close(first);
  EXPECT_FALSE(first.IsLoaded());
  EXPECT_FALSE(vb::Forms::Find("frmLog"));
  EXPECT_EQ(app.Read("log.txt"), "2+3=5");

  frmMain& second = Start();
  EXPECT_EQ(LogWindowText(), "2+3=5");
  // Shown and where it was left, released.
  EXPECT_FALSE(second.bShowLogWindowHidden);
  EXPECT_FALSE(second.MoveLogWindowWithMain);
  auto* again = dynamic_cast<frmLog*>(vb::Forms::Find("frmLog"));
  ASSERT_TRUE(again);
  EXPECT_EQ(again->Left(), left);
  EXPECT_TRUE(second.bShowScientificWindowHidden);
  for (const char* key : {"9", "Sqrt"}) second.CalcBtnProc(key);
  EXPECT_EQ(LogWindowText(), "2+3=5\r\nSqrt(9)=3");
  Close(second);
  EXPECT_EQ(app.Read("log.txt"), "2+3=5\r\nSqrt(9)=3");
}

}  // namespace
