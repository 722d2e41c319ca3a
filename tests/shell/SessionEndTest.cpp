// The end of the desktop session on the whole program (the real start-up and windows):
// a signal while the program runs, even while a question waits for its answer, saves
// the calculation log, the settings, the tool windows' places and the expression log as a
// close does, asks nothing, and removes the Temp folder; a log that cannot be saved then
// stops nothing else.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "calculator/frmMain.h"
#include "controls/menus/frmMessageDialog.h"
#include "platform/Clock.h"
#include "platform/Profile.h"
#include "platform/SessionEnd.h"
#include "platform/SystemClasses.h"
#include "platform/Timer.h"
#include "platform/Tray.h"
#include "platform/Window.h"
#include "platform/WindowSystem.h"
#include "platform/present/headless/HeadlessPresenter.h"
#include "runtime/Form.h"
#include "runtime/FormClasses.h"
#include "shell/ProgramForms.h"
#include "shell/ProgramStart.h"
#include "shell/SettingsProgramFolder.h"
#include "shell/mINISettingsManage.h"
#include "shell/mLanguage.h"
#include "shell/mSkinModuleStartup.h"
#include "skin/mSkinLoad.h"
#include "skin/mSkinPictures.h"
#include "tools/frmExprCalc.h"

namespace {

namespace fs = std::filesystem;
namespace hl = win::headless;

// Longest wait for a start-up, in steps of 10 ms of virtual time.
constexpr int kStartupSteps = 500;
// The Tools menu's item of the expression calculator.
constexpr int kToolsExprCalcItem = 2;
// How often the test looks for an open message box, and after how long it answers one
// itself (the first button) so that a box that waits for ever cannot hold the run.
constexpr win::UINT kBoxWatchMs = 20;
constexpr win::DWORD kBoxGiveUpMs = 5000;

class SessionEnd : public ::testing::Test {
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
    ASSERT_TRUE(win::InstallSessionEndSignals());
  }
  void TearDown() override {
    win::RemoveSessionEndSignals();
    if (boxWatch_) win::KillTimer(0, boxWatch_);
    mSkinModule::FreeSkinGraphics();
    mSkinModule::KeyboardFilter() = {};
    vb::Forms::ResetForTests();
    vb::FormClasses::ResetForTests();
    win::ResetTray();
    win::ResetWindowSystemForTests();
  }

  // Starts the program as main() does, with `prepare` setting up the main window first.
  frmMain& Start(const std::function<void(frmMain&)>& prepare = {}) {
    int code = 0;
    frmMain* main = ProgramStart::Start("", code, [&](frmMain& m) {
      m.startupLinks.PrevInstance = [] { return false; };
      if (prepare) prepare(m);
    });
    EXPECT_NE(main, nullptr) << "the start-up ended with " << code;
    for (int i = 0; i < kStartupSteps && !main->bStartupComplete; ++i) hl::Advance(10);
    EXPECT_TRUE(main->bStartupComplete);
    hl::Advance(500);
    return *main;
  }

  // Raises `signal` as soon as the program's message box is on the screen; answers a box
  // that is still there kBoxGiveUpMs later with its first button.
  void SignalWhenAsked(int signal) {
    current_ = this;
    signal_ = signal;
    boxWatch_ =
        win::SetTimer(0, 0, kBoxWatchMs, [](win::HWND, win::UINT, win::UINT_PTR, win::DWORD) {
          auto* box = dynamic_cast<frmMessageDialog*>(vb::Forms::Find("frmMessageDialog"));
          SessionEnd& t = *current_;
          if (!box || !box->IsStillModal().value_or(false)) return;
          if (!t.signalled_) {
            t.signalled_ = true;
            t.asked_ = box->LblMsgBoxPrompt.Caption();
            t.signalledAt_ = win::GetTickCount();
            std::raise(t.signal_);
          } else if (win::GetTickCount() - t.signalledAt_ >= kBoxGiveUpMs) {
            t.boxGaveUp_ = true;
            box->MsgButtonPressed(1);
          }
        });
  }

  static void Calculate(frmMain& main, std::initializer_list<const char*> keys) {
    for (const char* key : keys) main.CalcBtnProc(key);
  }

  static std::string Setting(const char* section, const char* key) {
    win::FlushProfileCache();
    return mINISettingsManage::ReadSetting(section, key);
  }

  settings_test::ProgramFolder app;
  win::UINT_PTR boxWatch_ = 0;
  int signal_ = 0;
  bool signalled_ = false;
  bool boxGaveUp_ = false;
  win::DWORD signalledAt_ = 0;
  std::string asked_;
  static inline SessionEnd* current_ = nullptr;
};

TEST_F(SessionEnd, ASignalSavesAsACloseDoesWithoutWaitingForAnAnswer) {
  app.Write("OrvelCalc.ini", "[Log]\r\nEnabled=1\r\n");
  frmMain& main = Start();
  ASSERT_TRUE(fs::exists(app / "Temp"));
  Calculate(main, {"7", "*", "6", "="});
  main.Move(3000, 1500);
  // The expression calculator, moved, with one evaluation in its log.
  main.ucAlphaMenuBar1_MenuItemClick(frmMain::kMenuTools, kToolsExprCalcItem);
  hl::Advance(500);
  auto* calc = dynamic_cast<frmExprCalc*>(vb::Forms::Find("frmExprCalc"));
  ASSERT_NE(calc, nullptr);
  calc->txtExpression.set_Text("6*7");
  calc->EvaluateExpression();
  calc->Move(4500, 2400);

  // The overflow question is on the screen when the session ends: it closes unanswered,
  // and the calculation it belonged to goes on as without a Yes.
  SignalWhenAsked(SIGTERM);
  Calculate(main, {"C", "1", "0", "^", "4", "0", "0", "="});
  EXPECT_TRUE(signalled_);
  EXPECT_EQ(asked_.rfind("Next operation will cause an overflow error!", 0), 0u) << asked_;
  EXPECT_FALSE(boxGaveUp_) << "the question waited for an answer";
  EXPECT_EQ(main.m_Error, "");
  // Nothing of the end runs inside a handler: the program's own loop ends the session.
  EXPECT_TRUE(main.IsLoaded());
  EXPECT_TRUE(win::SessionEndRequested());

  EXPECT_EQ(ProgramStart::RunMessageLoop(main), 0);
  EXPECT_FALSE(main.IsLoaded());
  EXPECT_FALSE(boxGaveUp_);
  EXPECT_EQ(app.Read("log.txt"), "7*6=42");
  EXPECT_EQ(Setting("Log", "Enabled"), "1");
  EXPECT_EQ(Setting("Calculator", "Left"), "3000");
  EXPECT_EQ(Setting("Calculator", "Top"), "1500");
  EXPECT_EQ(Setting("ExprCalc", "Left"), "4500");
  EXPECT_EQ(Setting("ExprCalc", "Top"), "2400");
  EXPECT_EQ(app.Read("exp_log.txt"), "\r\n>> 42");
  EXPECT_FALSE(fs::exists(app / "Temp"));
  EXPECT_TRUE(win::TrayIcons().empty());
}

TEST_F(SessionEnd, ALogThatCannotBeSavedAsksNothingAndStopsNothingElse) {
  // A folder stands where log.txt belongs: it can be neither read nor replaced.
  fs::create_directories(app / "log.txt/kept");
  app.Write("OrvelCalc.ini", "[Log]\r\nEnabled=1\r\n");
  std::vector<std::string> asked;
  frmMain& main = Start([&asked](frmMain& m) {
    m.ShowMessageBox = [&asked](const MessageBoxRequest& request) {
      asked.push_back(request.prompt);
      return 7;  // No: the start-up goes on without the unreadable log
    };
  });
  const size_t askedAtStart = asked.size();
  Calculate(main, {"2", "+", "3", "="});
  std::raise(SIGHUP);
  EXPECT_EQ(ProgramStart::RunMessageLoop(main), 0);
  EXPECT_FALSE(main.IsLoaded());
  EXPECT_EQ(asked.size(), askedAtStart) << asked.back();
  EXPECT_TRUE(fs::exists(app / "log.txt/kept"));
  // The log's text waits in its temporary file; everything else is saved and cleared.
  bool kept = false;
  for (const auto& entry : fs::directory_iterator(app.path()))
    if (entry.path().filename().string().rfind("TempLog_", 0) == 0)
      kept |= app.Read(entry.path().filename().string()) == "2+3=5";
  EXPECT_TRUE(kept);
  EXPECT_EQ(Setting("Log", "Enabled"), "1");
  EXPECT_FALSE(fs::exists(app / "Temp"));
}

}  // namespace
