// The end of the desktop session on the whole program (the real start-up and windows):
// a signal while the program runs, even while a question waits for its answer, saves
// the calculation log, the settings, the tool windows' places and the expression log as a
// close does, asks nothing, and removes the Temp folder; a log that cannot be saved then
// stops nothing else.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "../platform/SessionSignal.h"
#include "ProgramWindowsFixture.h"
#include "calculator/frmMain.h"
#include "frame/frmMessageDialog.h"
#include "platform/Clock.h"
#include "platform/File.h"
#include "platform/Profile.h"
#include "platform/SessionEnd.h"
#include "platform/Timer.h"
#include "platform/Tray.h"
#include "platform/Window.h"
#include "runtime/Form.h"
#include "services/mINISettingsManage.h"
#include "shell/ProgramStart.h"
#include "shell/mLogFile.h"
#include "toolwindows/frmExprCalc.h"

namespace {

namespace fs = std::filesystem;
namespace hl = win::headless;

// The Tools menu's item of the expression calculator.
constexpr int kToolsExprCalcItem = 2;
// How often the test looks for an open message box, and after how long it answers one
// itself (the first button) so that a box that waits for ever cannot hold the run.
constexpr win::UINT kBoxWatchMs = 20;
constexpr win::DWORD kBoxGiveUpMs = 5000;

class SessionEnd : public program_test::ProgramWindows {
 protected:
  void SetUp() override {
    ProgramWindows::SetUp();
    ASSERT_TRUE(win::InstallSessionEndSignals());
  }
  void TearDown() override {
    win::RemoveSessionEndSignals();
    if (boxWatch_) win::KillTimer(0, boxWatch_);
    ProgramWindows::TearDown();
  }

  // Starts the program as main() does, with `prepare` setting up the main window first;
  // null when the start-up ended the program.
  frmMain* Start(const std::function<void(frmMain&)>& prepare = {}) {
    int code = 0;
    frmMain* main = ProgramStart::Start("", code, [&](frmMain& m) {
      m.startupLinks.PrevInstance = [] { return false; };
      if (prepare) prepare(m);
    });
    if (!main) return nullptr;
    for (int waited = 0; !main->bStartupComplete && waited < kStartupWaitMs; waited += kStepMs)
      hl::Advance(kStepMs);
    EXPECT_TRUE(main->bStartupComplete);
    Settle();
    return main;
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
            SendSessionSignal(t.signal_);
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
  frmMain* started = Start();
  ASSERT_NE(started, nullptr);
  frmMain& main = *started;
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
  app.Write("OrvelCalc.ini", "[Log]\r\nEnabled=1\r\n");
  std::vector<std::string> asked;
  frmMain* started = Start([&asked](frmMain& m) {
    m.ShowMessageBox = [&asked](const MessageBoxRequest& request) {
      asked.push_back(request.prompt);
      return 7;  // No
    };
  });
  ASSERT_NE(started, nullptr);
  frmMain& main = *started;
  const size_t askedAtStart = asked.size();
  // A folder comes where log.txt belongs while the program runs: it can be neither read nor
  // replaced. (One there at the start is kept aside then, and the log saved anew: Startup.)
  fs::remove(app / "log.txt");
  fs::create_directories(app / "log.txt/kept");
  Calculate(main, {"2", "+", "3", "="});
  SendSessionSignal(SIGHUP);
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

// The flushing process of the end is killed once the log is written and flushed but before
// it took a name: standard error names the file that keeps the lines and what the next
// start makes of it ("log incomplete"), never that they are lost.
TEST_F(SessionEnd, AFlushingProcessKilledBeforeTheLogsRenameIsToldWhereTheLinesAreKept) {
  app.Write("OrvelCalc.ini", "[Log]\r\nEnabled=1\r\n");
  frmMain* started = Start();
  ASSERT_NE(started, nullptr);
  frmMain& main = *started;
  Calculate(main, {"2", "+", "3", "="});
  win::SetSaveStepHookForTests([](size_t, int stage, const char* name) {
    const std::string_view current = name;
    if (stage == 2 && current.ends_with(".part")) ::kill(::getpid(), SIGKILL);
  });
  testing::internal::CaptureStderr();
  SendSessionSignal(SIGTERM);
  EXPECT_EQ(ProgramStart::RunMessageLoop(main), 0);
  const std::string said = testing::internal::GetCapturedStderr();
  win::SetSaveStepHookForTests(nullptr);
  std::string part;
  for (const auto& entry : fs::directory_iterator(app.path()))
    if (mLogFile::IsPartialTempLogFileName(entry.path().filename().string())) part = entry.path();
  ASSERT_FALSE(part.empty()) << said;
  EXPECT_EQ(app.Read(fs::path(part).filename().string()), "2+3=5");
  EXPECT_NE(said.find("this session's log is kept in " + part +
                      ", which the next start keeps as \"log incomplete <date>.txt\"."),
            std::string::npos)
      << said;
  EXPECT_EQ(said.find("lost"), std::string::npos) << said;
}

TEST_F(SessionEnd, AnEndBeforeTheWindowsAreShownLeavesTheLogAndTheSettingsAsTheyAre) {
  // The session ends at different moments of the start-up: before it, while the splash
  // shows its progress, and once the main window's skinner has laid the window out. The
  // log is loaded and the satellites placed only once the window shows; nothing of
  // either may be written before.
  std::string log;
  for (int i = 1; i <= 100; ++i)
    log += (i > 1 ? "\r\n" : "") + std::to_string(i) + "+" + std::to_string(i) + "=" +
           std::to_string(2 * i);
  const std::string ini = "[Log]\r\nEnabled=1\r\n[Converter]\r\nLeft=4\r\n";
  struct Case {
    const char* when;
    std::function<void(frmMain&)> prepare;
  };
  const Case cases[] = {
      {"before the start-up", [](frmMain&) { win::RequestSessionEnd(); }},
      {"at the splash's progress",
       [](frmMain& m) {
         m.startupLinks.LocalTime = [] {
           win::RequestSessionEnd();
           return mLogFile::LocalTimeNow();
         };
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.when);
    win::ResetSessionEndForTests();
    app.Write("log.txt", log);
    app.Write("OrvelCalc.ini", ini);
    int code = 0;
    frmMain* main = ProgramStart::Start("", code, [&](frmMain& m) {
      m.startupLinks.PrevInstance = [] { return false; };
      c.prepare(m);
    });
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(win::SessionEndRequested());
    EXPECT_EQ(ProgramStart::RunMessageLoop(*main), 0);
    EXPECT_FALSE(main->IsLoaded());
    EXPECT_EQ(app.Read("log.txt"), log) << "the log on disk was written over";
    EXPECT_EQ(app.Read("OrvelCalc.ini"), ini) << "settings not yet shown were written";
    EXPECT_FALSE(fs::exists(app / "Temp"));
  }
}

}  // namespace
