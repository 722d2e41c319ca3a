// The log window: it shows the main window's log text, its caption follows logging, and
// its commands save the log under a chosen name, change and keep the font, clear the log
// and open it in the text editor; it keeps its smallest size and docks at the main
// window's right edge.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "SatelliteFixture.h"
#include "frame/frmGlassBorders.h"
#include "platform/CommonDialog.h"
#include "platform/File.h"
#include "platform/Input.h"
#include "platform/Messages.h"
#include "platform/Shell.h"
#include "platform/WindowQueue.h"
#include "runtime/Screen.h"
#include "runtime/UserControl.h"
#include "services/mINISettingsManage.h"
#include "services/mLanguage.h"
#include "shell/frmLog.h"
#include "skin/mSkinStore.h"

namespace {

namespace fs = std::filesystem;
namespace hl = win::headless;

const std::string kReplaceQuestion = "The selected file already exists.\r\nReplace it?";
const std::string kSaveFailed = "An error has occurred when saving the file!";
const std::string kClearQuestion = "Do you really want to clear log?";

class LogWindow : public satellite_test::SatelliteFixture {
 protected:
  void SetUp() override {
    SatelliteFixture::SetUp();
    log.ShowMessageBox = [this](const MessageBoxRequest& request) {
      questions.push_back(request.prompt);
      if (answers.empty()) return 0;
      int answer = answers.front();
      answers.erase(answers.begin());
      return answer;
    };
    Show(log, log.ucAlphaSkinner1);
  }

  std::string Shown() { return log.ucTextBoxLog.Text(); }
  void SaveAs(const std::string& answer) {
    win::QueueDialogAnswer(win::DialogKind::Save, answer);
    log.SaveLogProc();
  }

  frmLog log{main};
  std::vector<std::string> questions;
  std::vector<int> answers;
};

TEST_F(LogWindow, ShowsTheLogTextAsTheMainWindowWritesIt) {
  main.LogTextAppend("1+2=3");
  main.LogTextAppend("Hex(255)=FFh");
  EXPECT_EQ(Shown(), "1+2=3\r\nHex(255)=FFh");
  main.SetLogText("loaded\r\nfrom a file");
  EXPECT_EQ(Shown(), "loaded\r\nfrom a file");
  // The text box cannot be typed into.
  EXPECT_TRUE(log.ucTextBoxLog.Locked());
}

TEST_F(LogWindow, CaptionFollowsLogging) {
  EXPECT_EQ(log.ucAlphaSkinner1.WindowCaptionText(), "Log");
  log.AllowLogging(false);
  EXPECT_EQ(log.ucAlphaSkinner1.WindowCaptionText(), "Log - Off");
  log.AllowLogging(true);
  EXPECT_EQ(log.ucAlphaSkinner1.WindowCaptionText(), "Log");
}

TEST_F(LogWindow, SaveAsWritesTheChosenNameWithTxtAndAsksBeforeReplacing) {
  main.LogTextAppend("Sin(30)=0.5");
  SaveAs(app / "report");
  EXPECT_EQ(app.Read("report.txt"), "Sin(30)=0.5");
  EXPECT_TRUE(questions.empty());

  // An existing longer file is replaced whole after a Yes; a No leaves it.
  app.Write("report.txt", "a much longer text that was there before");
  answers = {kMsgResultNo};
  SaveAs(app / "report.txt");
  EXPECT_EQ(app.Read("report.txt"), "a much longer text that was there before");
  answers = {kMsgResultYes};
  SaveAs(app / "report.txt");
  EXPECT_EQ(app.Read("report.txt"), "Sin(30)=0.5");
  EXPECT_EQ(questions, (std::vector<std::string>{kReplaceQuestion, kReplaceQuestion}));

  // The question is about the file that would be written: report.log stays untouched
  // and unasked, report.log.txt is asked about once it exists.
  questions.clear();
  app.Write("report.log", "other data");
  SaveAs(app / "report.log");
  EXPECT_TRUE(questions.empty());
  EXPECT_EQ(app.Read("report.log"), "other data");
  EXPECT_EQ(app.Read("report.log.txt"), "Sin(30)=0.5");
  answers = {kMsgResultNo};
  SaveAs(app / "report.log");
  EXPECT_EQ(questions, std::vector<std::string>{kReplaceQuestion});
}

TEST_F(LogWindow, SaveAsFailureAndCancelChangeNothing) {
  main.LogTextAppend("1/0");
  SaveAs(app / "no such folder/report");
  EXPECT_EQ(questions, std::vector<std::string>{kSaveFailed});
  questions.clear();
  SaveAs("cancel");
  EXPECT_TRUE(questions.empty());
  EXPECT_FALSE(app.Exists("log.txt"));
}

TEST_F(LogWindow, FontComesFromTheDialogAndIsKeptInTheSettings) {
  win::QueueDialogAnswer(win::DialogKind::Font, "DejaVu Sans,12,bold");
  const uint64_t writes = win::AtomicFileWriteCount();
  log.ChangeLogFont();
  EXPECT_EQ(win::AtomicFileWriteCount() - writes, 1u) << "the four keys in one rewrite";
  EXPECT_EQ(log.ucTextBoxLog.FontName(), "DejaVu Sans");
  EXPECT_EQ(log.ucTextBoxLog.FontSize(), 12);
  EXPECT_TRUE(log.ucTextBoxLog.FontBold());
  EXPECT_FALSE(log.ucTextBoxLog.FontItalic());
  EXPECT_EQ(mINISettingsManage::ReadSetting("Log", "FontName"), "DejaVu Sans");
  EXPECT_EQ(mINISettingsManage::ReadSetting("Log", "FontSize"), "12");
  EXPECT_EQ(mINISettingsManage::ReadSetting("Log", "FontBold"), "1");
  EXPECT_EQ(mINISettingsManage::ReadSetting("Log", "FontItalic"), "0");

  // A cancelled dialog keeps the font.
  win::QueueDialogAnswer(win::DialogKind::Font, "cancel");
  log.ChangeLogFont();
  EXPECT_EQ(log.ucTextBoxLog.FontName(), "DejaVu Sans");
  EXPECT_EQ(log.ucTextBoxLog.FontSize(), 12);
}

TEST_F(LogWindow, StoredFontIsReadWithinItsLimits) {
  struct Case {
    const char* settings;
    const char* font;  // face,points,bold,italic
  };
  const Case cases[] = {
      // Nothing stored: the text keeps its own font.
      {"", "MS Sans Serif,8,0,0"},
      {"[Log]\r\nFontName= DejaVu Serif \r\nFontSize=11\r\nFontItalic=1\r\n",
       "DejaVu Serif,11,0,1"},
      {"[Log]\r\nFontSize=500\r\nFontBold=2\r\n", "MS Sans Serif,100,1,0"},
      {"[Log]\r\nFontSize=abc\r\n", "MS Sans Serif,1,0,0"},
  };
  for (const Case& c : cases) {
    log.ucTextBoxLog.FontParams("MS Sans Serif", 8, 0, 0);
    app.Write("OrvelCalc.ini", c.settings);
    log.ApplyLogFontSettings();
    EXPECT_EQ(*log.Members().get("LogFont").value, c.font) << c.settings;
  }
}

TEST_F(LogWindow, ClearAsksFirstAndEmptiesTextAndFile) {
  log.ClearLogProc();
  EXPECT_TRUE(questions.empty());  // an empty log asks nothing

  main.LogTextAppend("3*3=9");
  app.Write("log.txt", "3*3=9");
  answers = {kMsgResultNo};
  log.ClearLogProc();
  EXPECT_EQ(main.LogText(), "3*3=9");
  answers = {kMsgResultYes};
  log.ClearLogProc();
  EXPECT_EQ(questions, (std::vector<std::string>{kClearQuestion, kClearQuestion}));
  EXPECT_EQ(main.LogText(), "");
  EXPECT_EQ(Shown(), "");
  EXPECT_EQ(app.Read("log.txt"), "");
  // The next entry starts a fresh log without a leading line break.
  main.LogTextAppend("1+1=2");
  EXPECT_EQ(Shown(), "1+1=2");
}

TEST_F(LogWindow, OpenInNotepadSavesTheLogAndOpensItWithTheDesktopOpener) {
  // An opener that writes the arguments it got, one per line.
  app.Write("opener.sh",
            "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$(dirname "
            "\"$0\")/args.part\"\n"
            "mv \"$(dirname \"$0\")/args.part\" \"$(dirname \"$0\")/args.out\"\n");
  chmod((app / "opener.sh").c_str(), 0755);
  win::SetShellOpener((app / "opener.sh").c_str());
  main.LogTextAppend("ArcTg(1)=45");
  log.OpenInNotepad();
  for (int i = 0; i < 1000 && !app.Exists("args.out"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  win::SetShellOpener(nullptr);
  EXPECT_EQ(app.Read("log.txt"), "ArcTg(1)=45");
  EXPECT_EQ(app.Read("args.out"), fs::canonical(app / "log.txt").string() + "\n");
}

TEST_F(LogWindow, ALogFileTheStartCouldNotReadIsKeptAsideNotEmptiedNorReplaced) {
  main.logLinks.LocalTime = [] {
    std::tm t{};
    t.tm_year = 2011 - 1900;
    t.tm_mon = 8 - 1;
    t.tm_mday = 21;
    t.tm_hour = 9;
    t.tm_min = 5;
    t.tm_sec = 7;
    return t;
  };
  // "Clear log" clears this run's log; the file it did not read is kept.
  main.m_LogLoadAbandoned = true;
  app.Write("log.txt", "unread entries");
  main.LogTextAppend("3*3=9");
  answers = {kMsgResultYes};
  log.ClearLogProc();
  EXPECT_EQ(app.Read("log unread 2011-08-21 9-05-07.txt"), "unread entries");
  EXPECT_FALSE(main.m_LogLoadAbandoned);
  // "Open in text editor" writes log.txt only after the unread one is kept.
  main.m_LogLoadAbandoned = true;
  app.Write("log.txt", "more unread entries");
  main.LogTextAppend("1+1=2");
  log.SaveLogFile();
  EXPECT_EQ(app.Read("log.txt"), "1+1=2");
  EXPECT_EQ(app.Read("log unread 2011-08-21 9-05-07 (2).txt"), "more unread entries");
  EXPECT_FALSE(main.m_LogLoadAbandoned);
}

TEST_F(LogWindow, KeepsItsSmallestSize) {
  const int t = vb::Screen::TwipsPerPixelX();
  log.Move(log.Left(), log.Top(), 1, 1);
  EXPECT_EQ(log.ScaleWidth(), frmLog::kMinWidth);
  EXPECT_EQ(log.ScaleHeight(), frmLog::kMinHeight);
  log.Move(log.Left(), log.Top(), 400 * t, 200 * t);
  EXPECT_EQ(log.ScaleWidth(), 400);
  // The text box fills the window.
  EXPECT_EQ(log.ucTextBoxLog.Width(), 400);
  EXPECT_EQ(log.ucTextBoxLog.Height(), 200);
}

TEST_F(LogWindow, DockToggleLeavesAndFindsItsPlaceBesideTheMainWindow) {
  const int t = vb::Screen::TwipsPerPixelX();
  main.Move(3000, 1500, 4680, 3195);
  const int32_t docked = 3000 + 4680 + mSkinModule::g_SkinStore.GlobalInfoParams.Long(4) * t;
  ASSERT_TRUE(main.MoveLogWindowWithMain);
  main.SnapDockedSatellites();
  EXPECT_EQ(log.ucAlphaSkinner1.WindowFrameX(), docked);
  EXPECT_EQ(log.ucAlphaSkinner1.WindowFrameY(),
            1500 + mSkinModule::g_SkinStore.GlobalInfoParams.Long(5) * t);
  const int formLeft = log.Left();

  // Undocked: 120 twips to the right, and the main window's moves leave it.
  log.ucAlphaSkinner1_TitleBarDblClickLMB();
  EXPECT_FALSE(main.MoveLogWindowWithMain);
  EXPECT_TRUE(log.ucAlphaSkinner1.WindowCanBeMoved());
  EXPECT_EQ(log.Left(), formLeft + frmLog::kUndockShiftTwips);
  main.ucAlphaSkinner1_WindowFrameIsMoving(0, 0);
  EXPECT_EQ(log.Left(), formLeft + frmLog::kUndockShiftTwips);

  // Docked again: back beside the main window, and following it.
  log.ucAlphaSkinner1_TitleBarDblClickLMB();
  EXPECT_TRUE(main.MoveLogWindowWithMain);
  EXPECT_FALSE(log.ucAlphaSkinner1.WindowCanBeMoved());
  EXPECT_EQ(log.ucAlphaSkinner1.WindowFrameX(), docked);
  EXPECT_EQ(log.Left(), formLeft);
  main.ucAlphaSkinner1_WindowIsStartMoving();
  EXPECT_TRUE(log.ucAlphaSkinner1.IsOwnerWindowFreezed().value_or(false));
  main.ucAlphaSkinner1_WindowFrameIsMoving(600, 300);
  main.ucAlphaSkinner1_WindowIsFinishedMoving();
  EXPECT_FALSE(log.ucAlphaSkinner1.IsOwnerWindowFreezed().value_or(true));
  EXPECT_EQ(log.ucAlphaSkinner1.WindowFrameX(), docked - 3000 + 600);
}

TEST_F(LogWindow, CaptionFollowsTheLanguage) {
  app.Write("Language/Test.lng", "[LogWindow]\r\nTitle=Protokoll\r\nStr1=Aus\r\n");
  ASSERT_TRUE(mLanguage::LoadLanguage("Test"));
  main.m_AllowLogging = false;
  mLanguage::g_CurrentLanguage = "Test";
  win::PostMessage(0, win::WM_NULL, 0, 0);  // the program changes it while handling a message
  hl::Advance(20);
  EXPECT_EQ(log.ucAlphaSkinner1.WindowCaptionText(), "Protokoll - Aus");
  app.Write("Language/Empty.lng", "");
  mLanguage::LoadLanguage("Empty");
  mLanguage::g_CurrentLanguage.clear();
}

TEST_F(LogWindow, MainWindowMessagesReachTheLog) {
  auto send = [this](win::UINT message, int32_t wParam) {
    int32_t m = static_cast<int32_t>(message);
    main.ucAlphaSkinner1_WindowMessage(m, wParam);
  };
  // The frame looks active exactly when the main window's does.
  send(win::WM_NCACTIVATE, 0);
  EXPECT_FALSE(log.ucAlphaSkinner1.FrameWindow()->IsActive);
  send(win::WM_NCACTIVATE, 1);
  EXPECT_TRUE(log.ucAlphaSkinner1.FrameWindow()->IsActive);
  // The wheel and the Up and Down keys over the main window start the log's fade scroll.
  send(win::WM_MOUSEWHEEL, 120 << 16);
  EXPECT_EQ(log.ucTextBoxLog.ScrollDelay(), 35);
  send(win::WM_KEYDOWN, win::VK_DOWN);
  EXPECT_EQ(log.ucTextBoxLog.ScrollDelay(), 35);
  hl::Advance(2000);
  EXPECT_EQ(log.ucTextBoxLog.ScrollDelay(), inputs::ucTextBoxExW::kScrollStopped);
  // Nothing reaches the satellites before they are ready or once shut-down began.
  main.bSatellitesReady = false;
  send(win::WM_KEYDOWN, win::VK_UP);
  EXPECT_EQ(log.ucTextBoxLog.ScrollDelay(), inputs::ucTextBoxExW::kScrollStopped);
}

// The main window's menu bar as far as the log window uses it.

TEST_F(LogWindow, RightClickOpensTheLogMenuUnlessTextIsSelected) {
  // (The main window's menu bar opening section 4 is checked on the running program.)
  main.LogTextAppend("12*12=144");
  win::POINT at{40, 20};
  win::ClientToScreen(log.ucTextBoxLog.EditHWnd(), &at);
  hl::Click(at.x, at.y, win::VK_RBUTTON);
  hl::Pump();
  EXPECT_FALSE(log.ucTextBoxLog.ContextMenu());
  // With text selected the text box's own menu serves it.
  log.ucTextBoxLog.SelectText(0, 5);
  log.ucTextBoxLog_MouseDown(2, 0, 0, 0);
  EXPECT_TRUE(log.ucTextBoxLog.ContextMenu());
  log.ucTextBoxLog_MouseUp(2, 0, 0, 0);
}

TEST_F(LogWindow, CloseButtonHidesTheWindow) {
  EXPECT_FALSE(log.IsWindowHidden().value_or(true));
  log.ucAlphaSkinner1_SystemButtonCloseClick();
  hl::Advance(400);
  EXPECT_TRUE(log.IsWindowHidden().value_or(false));
  EXPECT_TRUE(log.IsLoaded());
}

}  // namespace
