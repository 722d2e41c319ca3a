// The whole program twice on one program folder: the calculations of the first run are
// in the log window of the second, and both runs' lines are in log.txt at the end; a log
// of many megabytes costs its size to start with, not a layout of every line, and comes
// back whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "AllocationCounter.h"

#include "calculator/frmMain.h"
#include "platform/Edit.h"
#include "platform/EditText.h"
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
#include "services/mLanguage.h"
#include "shell/ProgramForms.h"
#include "shell/SettingsProgramFolder.h"
#include "shell/frmLog.h"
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

  static frmLog* LogWindow() { return dynamic_cast<frmLog*>(vb::Forms::Find("frmLog")); }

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

// A log of years: calculations of every length (some with characters beyond ASCII, some
// separator lines), about `bytes` long, entries joined by CR LF.
std::string LongLog(size_t bytes) {
  std::string log;
  for (size_t n = 0; log.size() < bytes; ++n) {
    if (n) log += "\r\n";
    if (n % 50 == 49) {
      log += std::string(47, '-');
      continue;
    }
    const std::string a = std::to_string(n * 7919 % 1000003), b = std::to_string(n % 9973);
    log += n % 7 == 3 ? "Sqrt(" + a + ")=" + b + ",5\xC2\xB2" : a + "*" + b + "=" + a + b;
  }
  return log;
}

// The shortest entry of LongLog, in bytes.
constexpr size_t kShortestEntry = 5;

TEST_F(LogRestart, ALongLogStartsAtTheCostOfItsSizeShowsItsEndAndIsSavedWhole) {
  // What the start costs with an empty log, in the same run.
  app.Write("OrvelCalc.ini", "[Log]\r\nEnabled=1\r\n");
  alloc_test::MarkPeak();
  size_t held = alloc_test::HeldBytes();
  Close(Start());
  const size_t emptyStartPeak = alloc_test::PeakBytes() - held;

  // Big enough to dwarf what the start itself costs, small enough for a slow machine.
  constexpr size_t kLogBytes = size_t{8} << 20;
  const std::string log = LongLog(kLogBytes);
  app.Write("log.txt", log);
  const win::EditLayoutCounts before = win::GetEditLayoutCounts();
  alloc_test::MarkPeak();
  held = alloc_test::HeldBytes();
  frmMain& main = Start();
  const size_t startPeak = alloc_test::PeakBytes() - held;
  const win::EditLayoutCounts started = win::GetEditLayoutCounts();

  // In memory: the log once, as read (the text box takes it over, with room for the
  // calculations to come), never a second copy of it on the way.
  EXPECT_LT(startPeak, emptyStartPeak + 5 * kLogBytes / 4)
      << "empty log " << emptyStartPeak << ", long log " << startPeak;
  // Each character is measured once for the line count (not again for the stored font);
  // the lines laid out are those of a few chunks around the end, not the log's.
  EXPECT_LE(started.charsMeasured - before.charsMeasured, log.size());
  EXPECT_LT(started.linesLaidOut - before.linesLaidOut, 16 * win::kEditChunkBytes / kShortestEntry);

  frmLog* window = LogWindow();
  ASSERT_TRUE(window);
  EXPECT_TRUE(LogWindowText() == log);
  // The caret is at the end and the last line in view; the scroll range is every line.
  const win::HWND edit = window->ucTextBoxLog.EditHWnd();
  const auto lines = win::SendMessage(edit, win::EM_GETLINECOUNT, 0, 0);
  EXPECT_GT(lines, static_cast<win::LRESULT>(log.size() / 40));
  win::SCROLLINFO si;
  si.fMask = win::SIF_ALL;
  ASSERT_TRUE(win::GetScrollInfo(edit, win::SB_VERT, &si));
  EXPECT_EQ(si.nMax, lines - 1);
  EXPECT_EQ(si.nPos + static_cast<int>(si.nPage), lines);
  EXPECT_EQ(window->ucTextBoxLog.TextLength(),
            static_cast<int32_t>(std::count_if(log.begin(), log.end(), [](char c) {
              return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
            })));

  // Appending a calculation measures and lays out the last chunk and takes no copy of the
  // log, from the first calculation on; the log is still held once.
  const win::EditLayoutCounts appended = win::GetEditLayoutCounts();
  alloc_test::MarkPeak();
  held = alloc_test::HeldBytes();
  for (const char* key : {"2", "+", "3", "="}) main.CalcBtnProc(key);
  hl::Advance(100);
  for (const char* key : {"9", "Sqrt"}) main.CalcBtnProc(key);
  hl::Advance(100);
  EXPECT_LT(alloc_test::PeakBytes() - held, kLogBytes / 16);
  const win::EditLayoutCounts after = win::GetEditLayoutCounts();
  EXPECT_LE(after.charsMeasured - appended.charsMeasured, 8 * win::kEditChunkBytes);
  EXPECT_LE(after.linesLaidOut - appended.linesLaidOut, 8 * win::kEditChunkBytes / kShortestEntry);
  EXPECT_EQ(main.LogText().data(), window->ucTextBoxLog.TextView().data());
  const std::string saved = log + "\r\n2+3=5\r\nSqrt(9)=3";
  EXPECT_TRUE(LogWindowText() == saved);
  EXPECT_EQ(win::SendMessage(edit, win::EM_GETLINECOUNT, 0, 0), lines + 2);

  // Saved byte for byte, the characters beyond ASCII as they were read, and written as
  // they are held, without a copy.
  alloc_test::MarkPeak();
  held = alloc_test::HeldBytes();
  Close(main);
  EXPECT_LT(alloc_test::PeakBytes() - held, kLogBytes / 4);
  EXPECT_TRUE(app.Read("log.txt") == saved);
}

}  // namespace
