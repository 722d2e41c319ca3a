#include "platform/File.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "RunBounded.h"
#include "TempFolder.h"
#include "platform/Path.h"

namespace win {
namespace {

using test::TempFolder;
namespace fs = std::filesystem;

std::vector<std::string> FindAll(const std::string& pattern) {
  std::vector<std::string> names;
  WIN32_FIND_DATA data;
  HANDLE h = FindFirstFile(pattern, &data);
  if (h == INVALID_HANDLE_VALUE) return names;
  do names.push_back(data.cFileName);
  while (FindNextFile(h, &data));
  EXPECT_TRUE(FindClose(h));
  EXPECT_FALSE(FindClose(h)) << "a closed search is gone";
  return names;
}

TEST(FileSearch, PatternsMatchWithoutRegardToCase) {
  TempFolder dir;
  dir.write("A.CUR", "12345");
  dir.write("b.ani", "");
  dir.write("c.bmp", "");
  dir.write("noext", "");
  fs::create_directory(dir / "Sub.d");
  struct Case {
    std::string pattern;
    std::vector<std::string> names;
  } cases[] = {
      {"*.cur", {"A.CUR"}},
      {"*.*", {".", "..", "A.CUR", "b.ani", "c.bmp", "noext", "Sub.d"}},
      {"*", {".", "..", "A.CUR", "b.ani", "c.bmp", "noext", "Sub.d"}},
      {"?.an?", {"b.ani"}},
      {"C*P", {"c.bmp"}},
      {"*.D", {"Sub.d"}},
      {"*.ini", {}},
      {"noext", {"noext"}},
  };
  for (const Case& c : cases) EXPECT_EQ(FindAll(dir / c.pattern), c.names) << c.pattern;

  // Windows-style separators and another case in the folder part.
  std::string upper = dir.path() + "\\SUB.D\\..\\a.cur";
  EXPECT_EQ(FindAll(upper), (std::vector<std::string>{"A.CUR"}));
  EXPECT_EQ(FindAll(dir / "missing/*.*"), std::vector<std::string>{});

  WIN32_FIND_DATA data;
  HANDLE h = FindFirstFile(dir / "a.cur", &data);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(data.nFileSizeLow, 5u);
  EXPECT_EQ(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
  FindClose(h);
  h = FindFirstFile(dir / "sub.d", &data);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_NE(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
  FindClose(h);
}

TEST(FileSearch, LinksAreNeverFollowed) {
  TempFolder dir;
  dir.write("outside/precious.txt", "keep");
  dir.write("Temp/skin.ini", "x");
  dir.write("Temp/Deep/inner.bmp", "x");
  fs::create_symlink(dir / "outside", dir / "Temp/linkdir");
  fs::create_symlink(dir / "outside/precious.txt", dir / "Temp/linkfile");
  fs::create_symlink(dir / "outside", dir / "Temp/Deep/linkdir2");

  WIN32_FIND_DATA data;
  HANDLE h = FindFirstFile(dir / "Temp/linkdir", &data);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, 0u)
      << "a walk must not descend into a link";
  EXPECT_NE(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT, 0u);
  FindClose(h);
  EXPECT_FALSE(RemoveDirectory(dir / "Temp/linkdir"));
  EXPECT_TRUE(DeleteFile(dir / "Temp/linkdir")) << "the link itself goes";
  EXPECT_EQ(dir.read("outside/precious.txt"), "keep");

  // A link given as the folder to clear is refused.
  fs::create_symlink(dir / "outside", dir / "alias");
  EXPECT_FALSE(ClearFolder(dir / "alias", true));

  // Files only: subfolders and their contents stay.
  EXPECT_TRUE(ClearFolder(dir / "Temp", false));
  EXPECT_FALSE(dir.exists("Temp/skin.ini"));
  EXPECT_FALSE(dir.exists("Temp/linkfile"));
  EXPECT_TRUE(dir.exists("Temp/Deep/inner.bmp"));
  // Everything, links deleted as links.
  EXPECT_TRUE(ClearFolder(dir / "Temp", true));
  EXPECT_TRUE(fs::is_empty(dir / "Temp"));
  EXPECT_EQ(dir.read("outside/precious.txt"), "keep");
  EXPECT_TRUE(dir.exists("alias"));
  EXPECT_FALSE(ClearFolder(dir / "missing", true));
}

TEST(FileOps, AttributesAreRememberedAndForgotten) {
  TempFolder dir;
  std::string temp = dir.path() + "\\Temp";
  EXPECT_EQ(GetFileAttributes(temp), INVALID_FILE_ATTRIBUTES);
  ASSERT_TRUE(CreateDirectory(temp));
  EXPECT_FALSE(CreateDirectory(temp)) << "already there";
  EXPECT_EQ(GetFileAttributes(temp), FILE_ATTRIBUTE_DIRECTORY);
  ASSERT_TRUE(SetFileAttributes(temp, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
  EXPECT_EQ(GetFileAttributes(dir / "TEMP"),
            FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
  EXPECT_TRUE(PathFileExists(temp)) << "hidden hides nothing";
  ASSERT_TRUE(RemoveDirectory(temp));
  ASSERT_TRUE(CreateDirectory(temp));
  EXPECT_EQ(GetFileAttributes(temp), FILE_ATTRIBUTE_DIRECTORY) << "a new folder starts plain";

  dir.write("f.txt", "x");
  EXPECT_EQ(GetFileAttributes(dir / "f.txt"), FILE_ATTRIBUTE_NORMAL);
  ASSERT_TRUE(SetFileAttributes(dir / "f.txt", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
  EXPECT_EQ(GetFileAttributes(dir / "f.txt"), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
  ASSERT_TRUE(MoveFile(dir / "f.txt", dir / "g.txt"));
  EXPECT_EQ(GetFileAttributes(dir / "g.txt"), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN)
      << "attributes move with the file";
  ASSERT_TRUE(SetFileAttributes(dir / "g.txt", FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(GetFileAttributes(dir / "g.txt"), FILE_ATTRIBUTE_NORMAL);
}

TEST(FileOps, DeleteMoveAndRemove) {
  TempFolder dir;
  dir.write("log.txt", "old");
  dir.write("TempLog_123.txt", "new");
  fs::create_directory(dir / "Folder");
  dir.write("Folder/inside", "");

  EXPECT_FALSE(MoveFile(dir / "TempLog_123.txt", dir / "log.txt")) << "target exists";
  EXPECT_TRUE(MoveFileEx(dir / "templog_123.TXT", dir / "LOG.txt", MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(dir.read("log.txt"), "new") << "the existing name's spelling is found";
  EXPECT_FALSE(dir.exists("TempLog_123.txt"));
  EXPECT_FALSE(MoveFileEx(dir / "log.txt", dir / "Folder", MOVEFILE_REPLACE_EXISTING));

  EXPECT_FALSE(DeleteFile(dir / "Folder")) << "not a file";
  EXPECT_FALSE(RemoveDirectory(dir / "Folder")) << "not empty";
  EXPECT_TRUE(DeleteFile(dir.path() + "\\folder\\INSIDE"));
  EXPECT_TRUE(RemoveDirectory(dir / "Folder"));
  EXPECT_FALSE(DeleteFile(dir / "missing"));
  EXPECT_EQ(GetFileSizeOf(dir / "log.txt"), 3);
  EXPECT_EQ(GetFileSizeOf(dir / "missing"), -1);
}

TEST(FileOps, TheNewFileOfAnAtomicWriteEndedMidwayIsFoundAndRemoved) {
  TempFolder dir;
  dir.write("Settings.ini", "old");
  // A process ended in the middle of the write: the file-size limit kills it while it
  // writes the new file, as any kill would.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    constexpr rlim_t kWrittenBeforeTheEnd = 1024;
    rlimit core{0, 0};
    setrlimit(RLIMIT_CORE, &core);
    rlimit size{};
    getrlimit(RLIMIT_FSIZE, &size);
    size.rlim_cur = kWrittenBeforeTheEnd;
    setrlimit(RLIMIT_FSIZE, &size);
    std::signal(SIGXFSZ, SIG_DFL);
    WriteFileAtomically(dir / "Settings.ini", std::string(64 * 1024, 'n'));
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(dir.path()))
    if (e.path().filename() != "Settings.ini") left.push_back(e.path().filename());
  ASSERT_EQ(left.size(), 1u);
  EXPECT_TRUE(IsAtomicWriteTempName("Settings.ini", left[0])) << left[0];
  EXPECT_TRUE(IsAtomicWriteTempName("SETTINGS.INI", left[0])) << "in any case";
  EXPECT_FALSE(IsAtomicWriteTempName("Other.ini", left[0]));

  // Names, folders and links that are not such a file stay.
  const std::vector<std::string> others = {".Settings.ini.abc",    ".Settings.ini.abcdefg",
                                           ".Settings.ini.ab_def", "Settings.ini.abcdef",
                                           ".Other.ini.abcdef",    ".Settings.ini."};
  for (const std::string& name : others) dir.write(name, "other");
  fs::create_directory(dir / ".Settings.ini.Folder");
  dir.write("outside/target", "linked");
  fs::create_symlink(dir / "outside/target", dir / ".Settings.ini.LinkIt");

  EXPECT_EQ(RemoveAtomicWriteLeftovers(dir / "Settings.ini"), 1);
  EXPECT_FALSE(dir.exists(left[0]));
  EXPECT_EQ(dir.read("Settings.ini"), "old");
  for (const std::string& name : others) EXPECT_EQ(dir.read(name), "other") << name;
  EXPECT_TRUE(fs::is_directory(dir / ".Settings.ini.Folder"));
  EXPECT_TRUE(fs::is_symlink(dir / ".Settings.ini.LinkIt"));
  EXPECT_EQ(dir.read("outside/target"), "linked");
  EXPECT_EQ(RemoveAtomicWriteLeftovers(dir / "missing/Settings.ini"), 0);
}

// The names in a folder other than the given ones.
std::vector<std::string> OtherNames(const TempFolder& dir, std::vector<std::string> known) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir.path())) {
    const std::string name = e.path().filename();
    if (std::find(known.begin(), known.end(), name) == known.end()) names.push_back(name);
  }
  return names;
}

// In a save group nothing is made before the commit (each file keeps its old contents under
// its name): the commit makes every new file, writes the new contents and puts them in
// place; a file saved twice is written and put in place once, with its last contents; a
// save that fails at the commit tells so and leaves the old file (and nothing of the new one).
TEST(SaveGroups, FilesAreMadeWrittenAndPutInPlaceAtTheCommit) {
  TempFolder dir;
  dir.write("settings.ini", "old settings");
  dir.write("expr.txt", "old expressions");
  fs::create_directories(dir / "taken/full");  // a folder where a file is to go
  std::vector<std::pair<std::string, int>> late;
  auto tell = [&late](std::string name) {
    return [&late, name](int error, size_t) { late.emplace_back(name, error); };
  };
  const uint64_t writes = AtomicFileWriteCount();
  {
    SaveGroup group;
    EXPECT_TRUE(SaveGroup::Open());
    EXPECT_TRUE(WriteFileAtomically(dir / "settings.ini", "first", tell("settings")));
    EXPECT_TRUE(WriteFileAtomically(dir / "expr.txt", "new expressions", tell("expr")));
    EXPECT_TRUE(WriteFileAtomically(dir / "settings.ini", "new settings", tell("settings")));
    EXPECT_TRUE(WriteFileAtomically(dir / "taken", "cannot go", tell("taken")));
    {
      SaveGroup inner;  // an inner group's end commits nothing
    }
    // Nothing is made, written or in place yet (the program's own process opens nothing
    // that a disk could hold up).
    EXPECT_EQ(dir.read("settings.ini"), "old settings");
    EXPECT_EQ(dir.read("expr.txt"), "old expressions");
    EXPECT_TRUE(OtherNames(dir, {"settings.ini", "expr.txt", "taken"}).empty());
    EXPECT_TRUE(late.empty());
    EXPECT_EQ(AtomicFileWriteCount(), writes);
  }
  EXPECT_FALSE(SaveGroup::Open());
  EXPECT_EQ(dir.read("settings.ini"), "new settings");
  EXPECT_EQ(dir.read("expr.txt"), "new expressions");
  EXPECT_TRUE(fs::is_directory(dir / "taken/full"));
  ASSERT_EQ(late.size(), 1u);
  EXPECT_EQ(late[0].first, "taken");
  EXPECT_EQ(late[0].second, EISDIR);
  EXPECT_TRUE(OtherNames(dir, {"settings.ini", "expr.txt", "taken"}).empty())
      << "no new file is left behind";
  EXPECT_EQ(AtomicFileWriteCount() - writes, 2u);
  // Outside a group the write is made at once, the failure answered at once.
  late.clear();
  EXPECT_TRUE(WriteFileAtomically(dir / "expr.txt", "at once", tell("expr")));
  EXPECT_EQ(dir.read("expr.txt"), "at once");
  EXPECT_FALSE(WriteFileAtomically(dir / "taken", "cannot go", tell("taken")));
  EXPECT_TRUE(late.empty());
  EXPECT_TRUE(OtherNames(dir, {"settings.ini", "expr.txt", "taken"}).empty());
}

// A new file with a chain of renames (the calculation log's way: partial name, temporary
// name, log.txt): at the commit it takes each name in turn; when the last rename fails,
// the failure says how far it came and the file stays under the name it reached.
TEST(SaveGroups, ANewFileTakesItsNamesInTurn) {
  TempFolder dir;
  dir.write("log.txt", "old log");
  fs::create_directories(dir / "blocked/full");
  std::vector<std::pair<int, size_t>> late;
  {
    SaveGroup group;
    for (const char* target : {"log.txt", "blocked"}) {
      const std::string name = std::string(target) + ".part";
      const std::string temp = std::string(target) + ".tmp";
      EXPECT_TRUE(
          StageNewFile(dir / name, std::string("new ") + target,
                       {{dir / name, dir / temp}, {dir / temp, dir / target}},
                       [&late](int error, size_t renamed) { late.emplace_back(error, renamed); }));
      EXPECT_FALSE(dir.exists(name)) << "made at the commit";
    }
    // A name that is taken already is answered at once.
    int error = 0;
    EXPECT_FALSE(StageNewFile(dir / "log.txt", "taken", {}, {}, &error));
    EXPECT_EQ(error, EEXIST);
    EXPECT_EQ(dir.read("log.txt"), "old log");
  }
  EXPECT_EQ(dir.read("log.txt"), "new log.txt");
  EXPECT_FALSE(dir.exists("log.txt.part"));
  EXPECT_FALSE(dir.exists("log.txt.tmp"));
  ASSERT_EQ(late.size(), 1u);
  EXPECT_EQ(late[0], (std::pair<int, size_t>{EISDIR, 1}));
  EXPECT_EQ(dir.read("blocked.tmp"), "new blocked") << "the file stays under its second name";
}

// The steps of a commit's saves, held by the tests' hook in the flushing process: a
// step waits while the file kGate names is missing once the hook has reached the step
// kHoldAt names, after leaving the file kReached as a mark; the step kKillAt names ends the
// flushing process as a kill does. Only system calls (the hook runs in the flushing process).
const char* g_gate = nullptr;
const char* g_reached = nullptr;
std::pair<size_t, int> g_holdAt{~size_t{0}, 0};
std::pair<size_t, int> g_killAt{~size_t{0}, 0};
// The step kMarkAt names leaves the file g_marked, without waiting.
const char* g_marked = nullptr;
std::pair<size_t, int> g_markAt{~size_t{0}, 0};
void HoldStep(size_t save, int stage, const char*) {
  if (std::pair(save, stage) == g_markAt)
    if (const int fd = ::open(g_marked, O_WRONLY | O_CREAT | O_CLOEXEC, 0600); fd >= 0) ::close(fd);
  if (std::pair(save, stage) == g_killAt) ::kill(::getpid(), SIGKILL);
  if (std::pair(save, stage) != g_holdAt) return;
  if (const int fd = ::open(g_reached, O_WRONLY | O_CREAT | O_CLOEXEC, 0600); fd >= 0) ::close(fd);
  // A test that fails before it opens the gate leaves no process behind for long.
  for (int waited = 0; waited < 6000 && ::access(g_gate, F_OK) != 0; ++waited) {
    const timespec pause{0, 10000000};
    ::nanosleep(&pause, nullptr);
  }
}

// Waits (on a busy machine, up to a bound far beyond any) until `done` holds.
template <typename Done>
bool Eventually(Done done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// A save group whose commit waits for a disk that does not answer (its first step held in
// the flushing process: the making of the first new file, or the writing of its contents):
// the program's own process touches none of the files; the watchdog's look (from another
// thread) tells each save as not written yet, in the hands of the flushing process, with
// where its contents go (a temporary name not drawn yet is not named); and the program may
// end meanwhile: the flushing process makes every step when the disk answers, each file
// whole, leaves nothing behind, and tells on standard error of a save that failed, as no
// one else can then.
TEST(SaveGroups, AHeldCommitIsFinishedByTheFlushingProcessAfterTheProgramEnds) {
  for (const int heldStage : {-1, 0}) {
    SCOPED_TRACE(heldStage);
    const bool made = heldStage == 0;
    TempFolder dir;
    dir.write("settings.ini", "old settings");
    dir.write("log.txt", "old log");
    fs::create_directories(dir / "taken/full");  // a folder where a file is to go
    testing::internal::CaptureStderr();
    const std::string gate = dir / "gate", reached = dir / "reached";
    g_gate = gate.c_str();
    g_reached = reached.c_str();
    g_holdAt = {0, heldStage};
    // The program, in a process of its own: it ends while its commit waits.
    const int status = RunBounded(
        [&] {
          SetSaveStepHookForTests(HoldStep);
          std::thread([&] {
            SaveGroup group;
            WriteFileAtomically(dir / "settings.ini", "new settings");
            StageNewFile(dir / "log.part", "7+8=15",
                         {{dir / "log.part", dir / "log.tmp"}, {dir / "log.tmp", dir / "log.txt"}},
                         {});
            WriteFileAtomically(dir / "taken", "cannot go");
            WriteFileAtomicallyMakingFolder(dir / "backups/b.txt", "backup");
          }).detach();
          if (!Eventually([&] { return dir.exists("reached"); })) return 10;
          static std::vector<UnfinishedSave> told;
          std::thread([] {
            TellUnfinishedSaves([](const UnfinishedSave& save) { told.push_back(save); });
          }).join();
          if (told.size() != 4 || told[0].target != dir / "settings.ini" || told[0].named != made ||
              (made && !IsAtomicWriteTempName("settings.ini", LastComponent(told[0].current))) ||
              told[1].target != dir / "log.txt" || told[1].current != dir / "log.part" ||
              !told[1].named || told[2].target != dir / "taken" ||
              told[3].target != dir / "backups/b.txt")
            return 11;
          for (const UnfinishedSave& save : told)
            if (save.written || save.error != 0 || save.process <= 0 ||
                save.process == ::getpid() || save.made != made || save.waitsForEarlier)
              return 12;
          if (dir.read("settings.ini") != "old settings" || dir.read("log.txt") != "old log" ||
              dir.exists("log.part") != made || dir.exists("backups") != made)
            return 13;
          dir.write("flushing", std::to_string(told[0].process));
          return 0;  // the program ends; its commit never returned
        },
        30000);
    g_holdAt = {~size_t{0}, 0};
    EXPECT_EQ(dir.read("settings.ini"), "old settings");
    EXPECT_EQ(dir.read("log.txt"), "old log");
    dir.write("gate", "");
    ASSERT_EQ(status, 0);
    EXPECT_TRUE(Eventually([&] { return dir.read("log.txt") == "7+8=15"; }))
        << "the flushing process did not finish the save";
    EXPECT_EQ(dir.read("settings.ini"), "new settings");
    // Once the flushing process has ended.
    const pid_t flushing = std::stoi(dir.read("flushing"));
    EXPECT_TRUE(Eventually([&] { return ::kill(flushing, 0) != 0; }));
    EXPECT_EQ(dir.read("backups/b.txt"), "backup");
    EXPECT_TRUE(OtherNames(dir, {"settings.ini", "log.txt", "taken", "gate", "reached", "flushing",
                                 "backups"})
                    .empty())
        << "a new file was left behind";
    EXPECT_TRUE(fs::is_directory(dir / "taken/full"));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("Orvel Calculator: " + dir / "taken" +
                        " could not be saved (Is a directory): it keeps its old contents."),
              std::string::npos)
        << said;
  }
}

// A flushing process killed between two renames of one save: the program counts what that
// process made as made (the first save whole in place, the second's first rename) and tells
// the rest as failed, once, with how far it came; every file is the old one or the new one.
TEST(SaveGroups, AKilledFlushingProcessIsToldWithTheStepsItMade) {
  TempFolder dir;
  dir.write("settings.ini", "old settings");
  dir.write("log.txt", "old log");
  const int status = RunBounded(
      [&] {
        g_killAt = {1, 3};  // before the log's second rename
        SetSaveStepHookForTests(HoldStep);
        std::vector<std::pair<int, size_t>> late;
        {
          SaveGroup group;
          WriteFileAtomically(dir / "settings.ini", "new settings", [&](int error, size_t renamed) {
            late.emplace_back(error, renamed);
          });
          StageNewFile(dir / "log.part", "7+8=15",
                       {{dir / "log.part", dir / "log.tmp"}, {dir / "log.tmp", dir / "log.txt"}},
                       [&](int error, size_t renamed) { late.emplace_back(error, renamed); });
        }
        return late == std::vector<std::pair<int, size_t>>{{EIO, 1}} ? 0 : 20;
      },
      30000);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(dir.read("settings.ini"), "new settings");
  EXPECT_EQ(dir.read("log.txt"), "old log");
  EXPECT_EQ(dir.read("log.tmp"), "7+8=15");
  EXPECT_TRUE(OtherNames(dir, {"settings.ini", "log.txt", "log.tmp"}).empty());
}

// Two runs of the program that share a save-order lock, each ended while its commit waits:
// the later run's start sees the earlier run's flushing process at work (by its process
// id); the later run's flushing process makes nothing before the earlier one has finished,
// says so, and then adds its lines to the log the earlier one put in place. Both lines land
// in the order the runs made them, and nothing is left beside the log.
TEST(SaveGroups, ALaterRunsFlushingProcessWaitsForAnEarlierOnes) {
  TempFolder dir;
  dir.write("log.txt", "old log");
  const std::string lock = dir / "order", gate = dir / "gate", reached = dir / "reached";
  g_gate = gate.c_str();
  g_reached = reached.c_str();
  g_holdAt = {0, 3};  // the earlier run's log waits before it takes the name log.txt
  const std::vector<std::pair<std::string, std::string>> renames1 = {
      {dir / "log1.part", dir / "log1.tmp"}, {dir / "log1.tmp", dir / "log.txt"}};
  const std::vector<std::pair<std::string, std::string>> renames2 = {
      {dir / "log2.part", dir / "log2.tmp"}, {dir / "log2.tmp", dir / "log.txt"}};
  // Each run, in a process of its own, ends while its commit waits; it leaves the process
  // id of its flushing process in the file `flushing`.
  // `marked`: the file whose appearance says the commit has reached the state to look at.
  std::string marked;
  auto run = [&](auto stage, auto waiting) {
    return RunBounded(
        [&] {
          if (!UseSaveOrderLock(lock)) return 30;
          SetSaveStepHookForTests(HoldStep);
          const long earlier = EarlierSaveProcess();
          std::thread([&] {
            SaveGroup group;
            stage();
          }).detach();
          if (!Eventually([&] { return fs::exists(marked); })) return 31;
          // Looked at once, as the watchdog does.
          static std::vector<UnfinishedSave> told;
          std::thread([] {
            TellUnfinishedSaves([](const UnfinishedSave& save) { told.push_back(save); });
          }).join();
          if (told.size() != 1 || told[0].process <= 0 || !waiting(told[0])) return 32;
          dir.write("flushing", std::to_string(told[0].process));
          dir.write("earlier", std::to_string(earlier));
          return 0;
        },
        30000);
  };
  marked = reached;
  ASSERT_EQ(run([&] { StageNewFile(renames1[0].first, "old log\r\n7+8=15", renames1, {}); },
                [](const UnfinishedSave& save) { return save.made && save.written; }),
            0);
  EXPECT_EQ(dir.read("earlier"), "0") << "no earlier save worked";
  const std::string first = dir.read("flushing");
  const std::string waitingMark = dir / "waiting";
  g_marked = waitingMark.c_str();
  g_markAt = {0, -2};  // the later run's flushing process begins to wait
  marked = waitingMark;
  ASSERT_EQ(run(
                [&] {
                  StageNewFileAfter(renames2[0].first, dir / "log.txt", "\r\n", "9+9=18", renames2,
                                    {});
                },
                [](const UnfinishedSave& save) { return save.waitsForEarlier && !save.made; }),
            0);
  EXPECT_EQ(dir.read("earlier"), first) << "the later start names the earlier flushing process";
  EXPECT_FALSE(dir.exists("log2.part")) << "nothing is made before the earlier save is done";
  EXPECT_EQ(dir.read("log.txt"), "old log");
  dir.write("gate", "");
  EXPECT_TRUE(Eventually([&] { return dir.read("log.txt") == "old log\r\n7+8=15\r\n9+9=18"; }))
      << dir.read("log.txt");
  const pid_t second = std::stoi(dir.read("flushing"));
  EXPECT_TRUE(Eventually([&] { return ::kill(second, 0) != 0; }));
  ASSERT_TRUE(UseSaveOrderLock(lock));
  EXPECT_EQ(EarlierSaveProcess(), 0) << "the lock is free once both have finished";
  EXPECT_TRUE(
      OtherNames(dir, {"log.txt", "order", "gate", "reached", "flushing", "earlier", "waiting"})
          .empty());
  g_holdAt = {~size_t{0}, 0};
  g_markAt = {~size_t{0}, 0};
}

TEST(FileOps, TimesRoundTrip) {
  TempFolder dir;
  dir.write("t.txt", "x");
  // 2011-08-21 09:05:07 UTC as a file time.
  FILETIME when;
  uint64_t ticks = (1313917507ULL + 11644473600ULL) * 10000000ULL;
  when.dwLowDateTime = static_cast<DWORD>(ticks);
  when.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
  ASSERT_TRUE(SetFileTimes(dir / "t.txt", nullptr, nullptr, &when));
  FILETIME write;
  ASSERT_TRUE(GetFileTimes(dir / "T.TXT", nullptr, nullptr, &write));
  EXPECT_EQ(write, when);
  WIN32_FIND_DATA data;
  HANDLE h = FindFirstFile(dir / "t.txt", &data);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(data.ftLastWriteTime, when);
  FindClose(h);
  EXPECT_FALSE(GetFileTimes(dir / "missing", nullptr, nullptr, &write));
}

TEST(Paths, ResolveFindsExistingComponentsWithoutRegardToCase) {
  TempFolder dir;
  dir.write("Skins/Blue.ovskin", "");
  struct Case {
    std::string given, expected;
  } cases[] = {
      {dir.path() + "\\skins\\BLUE.OVSKIN", dir / "Skins/Blue.ovskin"},
      {dir / "SKINS/new.ini", dir / "Skins/new.ini"},          // a new file in a found folder
      {dir / "nothere/Sub/x", dir / "nothere/Sub/x"},          // the rest kept as given
      {dir / "Skins/Blue.ovskin", dir / "Skins/Blue.ovskin"},  // exact names untouched
  };
  for (const Case& c : cases) EXPECT_EQ(ResolvePath(c.given), c.expected) << c.given;
}

}  // namespace
}  // namespace win
