// The calculation log's text and files without its window: appending, log.txt loaded at
// start-up and saved once at exit through a whole temporary file, the dated backup, and
// the failures that must keep both the old file and the program's log.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "calculator/frmMain.h"
#include "shell/SettingsProgramFolder.h"
#include "shell/mLogFile.h"

namespace {

namespace fs = std::filesystem;
using settings_test::ProgramFolder;

const std::string kMsgLoadFailed =
    "An error has occurred when loading the log file!\r\nClick ''Yes'' to try to load it again.";
const std::string kMsgSaveFailed = "An error has occurred when saving the log!";

std::tm Time(int year, int month, int day, int hour, int minute, int second) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  return t;
}

// ---- Names and texts ---------------------------------------------------------------------

TEST(LogFileNames, SaveAsNameIsTheNameThatIsWritten) {
  struct Case {
    const char* chosen;
    const char* written;
  };
  const Case cases[] = {
      {"report", "report.txt"},
      {"report.txt", "report.txt"},
      {"report.log", "report.log.txt"},
      {"notes.TXT", "notes.TXT.txt"},
      {"  /tmp/a b/report  ", "/tmp/a b/report.txt"},
      {"/tmp/dir.d/", "/tmp/dir.d/log.txt"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(mLogFile::SaveAsFileName(c.chosen), c.written) << c.chosen;
    // The name that is asked about is the name that is written.
    EXPECT_EQ(mLogFile::SaveAsFileName(mLogFile::SaveAsFileName(c.chosen)), c.written);
  }
}

TEST(LogFileNames, BackupAndTemporaryNames) {
  EXPECT_EQ(mLogFile::BackupFileName(Time(2011, 8, 21, 9, 5, 7)),
            "LogBackup 2011-08-21 9-05-07.txt");
  EXPECT_EQ(mLogFile::BackupFileName(Time(2024, 12, 1, 23, 59, 0)),
            "LogBackup 2024-12-01 23-59-00.txt");
  EXPECT_EQ(mLogFile::TempLogFileName(0.7055475), "TempLog_705547500.txt");
  EXPECT_EQ(mLogFile::TempLogFileName(0), "TempLog_0.txt");
  // The names the start-up takes for temporary files of an exit save, and no others.
  for (const char* name : {"TempLog_705547500.txt", "TempLog_0.txt", "TempLog_999999999.txt"})
    EXPECT_TRUE(mLogFile::IsTempLogFileName(name)) << name;
  for (const char* name : {"TempLog_.txt", "TempLog_1234567890.txt", "TempLog_12x.txt",
                           "templog_1.txt", "TempLog_1.txt.bak", "TempLog_-1.txt", "log.txt"})
    EXPECT_FALSE(mLogFile::IsTempLogFileName(name)) << name;
  // While it is written a temporary file has a name that says it is not whole yet.
  EXPECT_EQ(mLogFile::PartialTempLogFileName("TempLog_705547500.txt"), "TempLog_705547500.part");
  EXPECT_TRUE(mLogFile::IsPartialTempLogFileName("TempLog_705547500.part"));
  for (const char* name : {"TempLog_705547500.txt", "TempLog_.part", "TempLog_1.part.txt"})
    EXPECT_FALSE(mLogFile::IsPartialTempLogFileName(name)) << name;
}

TEST(LogFileNames, BytesBecomeTextWithBlanksForNuls) {
  EXPECT_EQ(mLogFile::DecodeLogBytes(std::string("1+1=2\0\r\nx", 9)), "1+1=2 \r\nx");
  // A byte that is not UTF-8 is a Western letter.
  EXPECT_EQ(mLogFile::DecodeLogBytes("caf\xE9"), "caf\xC3\xA9");
  EXPECT_EQ(mLogFile::EncodeLogText("Sin(30)=0.5"), "Sin(30)=0.5");
}

// ---- The main window's log ------------------------------------------------------------------

class LogFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    main.m_AllowLogging = true;
    main.ShowMessageBox = [this](const MessageBoxRequest& request) {
      messages.push_back(request.prompt);
      if (onMessage) onMessage();
      if (answers.empty()) return 0;
      int answer = answers.front();
      answers.erase(answers.begin());
      return answer;
    };
    main.logLinks.LocalTime = [] { return Time(2011, 8, 21, 9, 5, 7); };
    main.logLinks.DocumentsFolder = [this] { return app / "Documents"; };
  }

  // The names of the files in the program folder.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(app.path())) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  ProgramFolder app;
  frmMain main;
  std::vector<std::string> messages;
  std::vector<int> answers;
  std::function<void()> onMessage;
};

TEST_F(LogFiles, AppendingJoinsEntriesWithOneLineBreak) {
  main.LogTextAppend("1+2=3");
  EXPECT_EQ(main.LogText(), "1+2=3");
  main.LogTextAppend("Hex(255)=FFh");
  EXPECT_EQ(main.LogText(), "1+2=3\r\nHex(255)=FFh");
  main.m_AllowLogging = false;
  main.LogTextAppend("ignored");
  EXPECT_EQ(main.LogText(), "1+2=3\r\nHex(255)=FFh");
}

TEST_F(LogFiles, LoadCreatesAMissingFileAndReadsAnExistingOne) {
  main.LoadLogFile();
  EXPECT_TRUE(app.Exists("log.txt"));
  EXPECT_EQ(main.LogText(), "");
  EXPECT_TRUE(messages.empty());

  app.Write("log.txt", std::string("1+1=2\r\nSin(\0)=0", 15));
  main.LoadLogFile();
  EXPECT_EQ(main.LogText(), "1+1=2\r\nSin( )=0");
  // An empty file leaves the log as it is.
  app.Write("log.txt", "");
  main.LoadLogFile();
  EXPECT_EQ(main.LogText(), "1+1=2\r\nSin( )=0");
}

// The message keeps its text and tells why on its second line.
TEST(LogFileMessages, TheReasonGoesOnTheSecondLine) {
  const std::string reason = "log.txt: Is a directory.";
  EXPECT_EQ(frmMain::WithReason(kMsgLoadFailed, reason),
            "An error has occurred when loading the log file!\r\n" + reason +
                "\r\nClick ''Yes'' to try to load it again.");
  EXPECT_EQ(frmMain::WithReason("Can't create log file!", reason),
            "Can't create log file!\r\n" + reason);
}

TEST_F(LogFiles, AnUnreadableFileIsAskedAboutAndRetried) {
  fs::create_directory(app / "log.txt");
  // The first question is answered after the file was mended; the retry loads it.
  onMessage = [this] {
    fs::remove(app / "log.txt");
    app.Write("log.txt", "7*6=42");
  };
  answers = {kMsgResultYes};
  main.LoadLogFile();
  ASSERT_EQ(messages.size(), 1u);
  // Its text, with the reason on the second line.
  EXPECT_EQ(messages[0],
            "An error has occurred when loading the log file!\r\nlog.txt: Is a directory.\r\n"
            "Click ''Yes'' to try to load it again.");
  EXPECT_EQ(main.LogText(), "7*6=42");
  EXPECT_FALSE(main.m_LogLoadAbandoned);
}

TEST_F(LogFiles, ExitSaveWritesTheWholeTextOnceAndLeavesNoTemporaryFile) {
  app.Write("log.txt", "an old and much longer log text that must go entirely");
  main.LogTextAppend("1+2=3");
  main.LogTextAppend("x");
  EXPECT_TRUE(main.SaveLogOnExit());
  EXPECT_EQ(app.Read("log.txt"), "1+2=3\r\nx");
  EXPECT_EQ(Files(), std::vector<std::string>{"log.txt"});
  // Saved once per run: a second close does not write again.
  main.LogTextAppend("later");
  EXPECT_TRUE(main.SaveLogOnExit());
  EXPECT_EQ(app.Read("log.txt"), "1+2=3\r\nx");
  EXPECT_TRUE(messages.empty());
}

TEST_F(LogFiles, ALogFileDeletedWhileRunningIsWrittenAnew) {
  main.LogTextAppend("2^10=1024");
  EXPECT_FALSE(app.Exists("log.txt"));
  EXPECT_TRUE(main.SaveLogOnExit());
  EXPECT_EQ(app.Read("log.txt"), "2^10=1024");
  EXPECT_TRUE(messages.empty());
}

TEST_F(LogFiles, AFailedSaveKeepsTheOldFileTellsAndCancelsUntilItWorks) {
  // A folder where log.txt should be: nothing can replace it.
  fs::create_directory(app / "log.txt");
  app.Write("log.txt/keep", "old");
  main.LogTextAppend("1/3=0.333333333333333");
  EXPECT_FALSE(main.SaveLogOnExit());
  EXPECT_EQ(messages, std::vector<std::string>{kMsgSaveFailed});
  EXPECT_EQ(app.Read("log.txt/keep"), "old");
  // The new text is not lost: the whole temporary file stays beside it.
  std::vector<std::string> files = Files();
  ASSERT_EQ(files.size(), 2u);
  EXPECT_TRUE(files[0].starts_with("TempLog_")) << files[0];
  EXPECT_EQ(app.Read(files[0]), "1/3=0.333333333333333");

  // The next close tries again, and succeeds once log.txt can be written.
  fs::remove_all(app / "log.txt");
  EXPECT_TRUE(main.SaveLogOnExit());
  EXPECT_EQ(app.Read("log.txt"), "1/3=0.333333333333333");
}

TEST_F(LogFiles, AFileSizeLimitLeavesTheOldFileWholeAndNoPartialFile) {
  app.Write("log.txt", "the old log");
  main.LogTextAppend(std::string(64 * 1024, '7'));
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit limited = saved;
  limited.rlim_cur = 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  const bool saved_ok = main.SaveLogOnExit();
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);

  EXPECT_FALSE(saved_ok);
  EXPECT_EQ(messages, std::vector<std::string>{kMsgSaveFailed});
  EXPECT_EQ(app.Read("log.txt"), "the old log");
  EXPECT_EQ(Files(), std::vector<std::string>{"log.txt"});
  EXPECT_FALSE(main.m_LogSaved);
}

TEST_F(LogFiles, AnEmptyLogThatCannotBeWrittenDoesNotHoldTheExit) {
  fs::create_directory(app / "log.txt");
  EXPECT_TRUE(main.SaveLogOnExit());
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(Files(), std::vector<std::string>{"log.txt"});
}

TEST_F(LogFiles, AnUnreadLogIsKeptBeforeTheExitSaveReplacesIt) {
  fs::create_directory(app / "log.txt");
  answers = {kMsgResultNo};
  main.LoadLogFile();
  EXPECT_TRUE(main.m_LogLoadAbandoned);
  // The file becomes readable again later (here: it was a folder, now it is a file that
  // this run never read).
  fs::remove(app / "log.txt");
  app.Write("log.txt", "unread entries");
  main.LogTextAppend("5-2=3");
  EXPECT_TRUE(main.SaveLogOnExit());
  EXPECT_EQ(app.Read("log.txt"), "5-2=3");
  EXPECT_EQ(app.Read("log unread 2011-08-21 9-05-07.txt"), "unread entries");
}

TEST_F(LogFiles, AnUnreadLogThatCannotBeKeptIsNotWrittenOver) {
  fs::create_directory(app / "log.txt");
  answers = {kMsgResultNo};
  main.LoadLogFile();
  fs::remove(app / "log.txt");
  app.Write("log.txt", "unread entries");
  // Every name the unread log could be kept under is taken.
  app.Write("log unread 2011-08-21 9-05-07.txt", "taken");
  for (int n = 2; n <= mLogFile::kKeptNameAttempts; ++n)
    app.Write("log unread 2011-08-21 9-05-07 (" + std::to_string(n) + ").txt", "taken");
  main.LogTextAppend("5-2=3");
  messages.clear();
  EXPECT_FALSE(main.SaveLogOnExit());
  EXPECT_EQ(messages, std::vector<std::string>{kMsgSaveFailed});
  EXPECT_EQ(app.Read("log.txt"), "unread entries");
  EXPECT_FALSE(main.m_LogSaved);
}

TEST(LogFileKeeping, AFileIsKeptUnderAFreeDatedNameAndNothingElseMoves) {
  ProgramFolder app;
  const std::tm when = Time(2011, 8, 21, 9, 5, 7);
  app.Write("exp_log.txt", "first");
  ASSERT_TRUE(mLogFile::KeepFileAside(app / "exp_log.txt", "exp_log unread ", when));
  EXPECT_EQ(app.Read("exp_log unread 2011-08-21 9-05-07.txt"), "first");
  EXPECT_FALSE(app.Exists("exp_log.txt"));
  // Kept again within the same second: the next free number, nothing replaced.
  app.Write("exp_log.txt", "second");
  ASSERT_TRUE(mLogFile::KeepFileAside(app / "exp_log.txt", "exp_log unread ", when));
  EXPECT_EQ(app.Read("exp_log unread 2011-08-21 9-05-07.txt"), "first");
  EXPECT_EQ(app.Read("exp_log unread 2011-08-21 9-05-07 (2).txt"), "second");

  // Nothing to keep: no file, an empty one, a folder, a link (its target never moves).
  app.Write("empty.txt", "");
  fs::create_directory(app / "folder.txt");
  app.Write("target.txt", "elsewhere");
  fs::create_symlink(app / "target.txt", app / "link.txt");
  for (const char* name : {"missing.txt", "empty.txt", "folder.txt", "link.txt"}) {
    EXPECT_TRUE(mLogFile::KeepFileAside(app / name, "kept ", when)) << name;
    EXPECT_FALSE(app.Exists("kept 2011-08-21 9-05-07.txt")) << name;
  }
  EXPECT_TRUE(fs::is_symlink(app / "link.txt"));
  EXPECT_EQ(app.Read("target.txt"), "elsewhere");
}

TEST_F(LogFiles, BackupGoesToADatedFileInTheDocumentsFolder) {
  fs::create_directory(app / "Documents");
  main.LogTextAppend("Sin(30)=0.5");
  main.m_SaveLogBackup = true;
  EXPECT_TRUE(main.SaveLogOnExit());
  EXPECT_EQ(app.Read("Documents/Orvel Calculator Logs/LogBackup 2011-08-21 9-05-07.txt"),
            "Sin(30)=0.5");
  // Without a documents folder the backup is skipped silently.
  main.logLinks.DocumentsFolder = [] { return std::string(); };
  main.BackupLog();
  EXPECT_TRUE(messages.empty());
}

}  // namespace
