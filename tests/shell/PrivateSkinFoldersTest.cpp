// The skin folders killed runs left outside the program folder: a later start removes
// those whose run is gone, and nothing else.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <signal.h>

#include <atomic>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "../platform/TempFolder.h"
#include "platform/PrivateFolder.h"
#include "shell/PrivateSkinFolders.h"
#include "skin/mSkinUnpacker.h"

namespace {

namespace fs = std::filesystem;

// A folder of this user's closed to everyone else, as mkdtemp makes it, with a file in it.
std::string MakeSkinFolder(const win::test::TempFolder& base, const std::string& name,
                           mode_t mode = 0700) {
  const std::string path = base / name;
  EXPECT_EQ(::mkdir(path.c_str(), mode), 0) << path;
  ::chmod(path.c_str(), mode);
  std::ofstream(path + "/Skin.ini") << "[Skin]";
  return path;
}

TEST(PrivateSkinFolders, OnlyThisUsersFoldersWhoseRunIsGoneAreRemoved) {
  win::test::TempFolder base;
  // A run that still lives (this process holds the lock) and one that ended (its lock is
  // free once the process that took it is gone: a child that took it and ended).
  const std::string living = MakeSkinFolder(base, "orvelcalc-skin-living");
  ASSERT_TRUE(PrivateSkinFolders::HoldWhileRunning(living));
  const std::string ended = MakeSkinFolder(base, "orvelcalc-skin-ended");
  base.write("outside.txt", "not the program's");
  fs::create_symlink(base / "outside.txt", ended + "/link");
  const pid_t child = ::fork();
  if (child == 0) _exit(PrivateSkinFolders::HoldWhileRunning(ended) ? 0 : 1);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // What may not go: a folder without a lock (its run has not taken it yet), one others may
  // reach, a link of such a name to a folder whose run is gone, another name.
  const std::string unlocked = MakeSkinFolder(base, "orvelcalc-skin-unlocked");
  const std::string open = MakeSkinFolder(base, "orvelcalc-skin-open", 0755);
  fs::copy_file(ended + "/.in-use", open + "/.in-use");
  const std::string target = MakeSkinFolder(base, "elsewhere");
  fs::copy_file(ended + "/.in-use", target + "/.in-use");
  fs::create_symlink(target, base / "orvelcalc-skin-link");
  const std::string other = MakeSkinFolder(base, "orvelcalc-other");
  fs::copy_file(ended + "/.in-use", other + "/.in-use");
  // Runs killed between making their folder and locking it, long ago: one before any lock,
  // one with its lock file still a draft. A folder as old whose run has locked the folder
  // itself (and is making its lock file) stays.
  const std::string neverLocked = MakeSkinFolder(base, "orvelcalc-skin-never");
  const std::string draft = MakeSkinFolder(base, "orvelcalc-skin-draft");
  std::ofstream(draft + "/.in-use.draft") << "";
  const std::string locking = MakeSkinFolder(base, "orvelcalc-skin-locking");
  const int lockingFd = ::open(locking.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_EQ(::flock(lockingFd, LOCK_EX), 0);
  const timespec longAgo[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
  for (const std::string& folder : {neverLocked, draft, locking})
    ASSERT_EQ(::utimensat(AT_FDCWD, folder.c_str(), longAgo, AT_SYMLINK_NOFOLLOW), 0) << folder;

  EXPECT_EQ(PrivateSkinFolders::RemoveAbandoned(base.path()), 3);
  EXPECT_FALSE(fs::exists(ended));
  EXPECT_FALSE(fs::exists(neverLocked));
  EXPECT_FALSE(fs::exists(draft));
  EXPECT_EQ(base.read("outside.txt"), "not the program's");
  for (const std::string& stays : {living, unlocked, open, target, other, locking})
    EXPECT_TRUE(fs::exists(stays + "/Skin.ini")) << stays;
  EXPECT_TRUE(fs::is_symlink(base / "orvelcalc-skin-link"));
  // Nothing that is left is taken on a second look.
  EXPECT_EQ(PrivateSkinFolders::RemoveAbandoned(base.path()), 0);
  // The old folder whose run let go of it (killed before it made its lock file) goes.
  ::close(lockingFd);
  EXPECT_EQ(PrivateSkinFolders::RemoveAbandoned(base.path()), 1);
  EXPECT_FALSE(fs::exists(locking));
}

// A run in a process of its own: `run` sets up its skin folder, then the process waits
// until it is killed. The constructor returns once the run is set up.
struct SkinRun {
  explicit SkinRun(const std::function<void()>& run) {
    int ready[2];
    EXPECT_EQ(::pipe(ready), 0);
    pid = ::fork();
    if (pid == 0) {
      run();
      [[maybe_unused]] const ssize_t told = ::write(ready[1], "r", 1);
      for (;;) ::pause();
    }
    ::close(ready[1]);
    char byte = 0;
    EXPECT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
  }
  // Killed as a run is that never reaches its exit.
  void Kill() {
    if (pid <= 0) return;
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    pid = -1;
  }
  ~SkinRun() { Kill(); }
  pid_t pid = -1;
};

TEST(PrivateSkinFolders, TheInUseMarkOutlivesEveryUnpackOfTheRun) {
  win::test::TempFolder base;
  // Each unpack empties the folder first: without and with its subfolders.
  const std::string folder = MakeSkinFolder(base, "orvelcalc-skin-run");
  SkinRun run([&] {
    if (!PrivateSkinFolders::HoldWhileRunning(folder)) ::_exit(1);
    std::ofstream(folder + "/Button.bmp") << "pixels";
    mSkinUnpacker::ClearFolder(folder, false);
    std::ofstream(folder + "/Skin.ini") << "[Skin]";
    fs::create_directory(folder + "/Temp");
    mSkinUnpacker::ClearFolder(folder, true);
  });
  EXPECT_TRUE(fs::exists(folder + "/.in-use"));
  EXPECT_FALSE(fs::exists(folder + "/Skin.ini")) << "the folder was not cleared";
  EXPECT_EQ(PrivateSkinFolders::RemoveAbandoned(base.path()), 0) << "a living run's folder went";
  EXPECT_TRUE(fs::exists(folder));
  run.Kill();
  EXPECT_EQ(PrivateSkinFolders::RemoveAbandoned(base.path()), 1);
  EXPECT_FALSE(fs::exists(folder));
}

TEST(PrivateSkinFolders, AStartFromAnotherEnvironmentRemovesTheFoldersOfKilledRuns) {
  win::test::TempFolder shared, tmpdir, open;
  ::chmod(shared.path().c_str(), 01777);
  ::chmod(open.path().c_str(), 0777);  // anyone may replace what is made there
  win::SetSharedTempFolderForTests(shared.path());
  // Runs that made their folders where their environment said (another TMPDIR), noted
  // each place, and were killed; one that lives; one in a place open to all.
  auto makeIn = [](const win::test::TempFolder& base, const std::string& name) {
    return [&base, name] {
      PrivateSkinFolders::NoteBase(base.path());
      const std::string folder = MakeSkinFolder(base, name);
      if (!PrivateSkinFolders::HoldWhileRunning(folder)) ::_exit(1);
      mSkinUnpacker::ClearFolder(folder, false);
    };
  };
  SkinRun killed1(makeIn(tmpdir, "orvelcalc-skin-one")),
      killed2(makeIn(tmpdir, "orvelcalc-skin-two"));
  SkinRun living(makeIn(tmpdir, "orvelcalc-skin-lives"));
  SkinRun exposed(makeIn(open, "orvelcalc-skin-open"));
  killed1.Kill();
  killed2.Kill();
  exposed.Kill();

  // A start whose environment names none of these places.
  EXPECT_EQ(PrivateSkinFolders::RemoveAbandonedEverywhere({}), 2);
  EXPECT_FALSE(tmpdir.exists("orvelcalc-skin-one"));
  EXPECT_FALSE(tmpdir.exists("orvelcalc-skin-two"));
  EXPECT_TRUE(tmpdir.exists("orvelcalc-skin-lives/.in-use"));
  EXPECT_TRUE(open.exists("orvelcalc-skin-open")) << "a place open to all was cleared";
  // The living run ends: its place is forgotten with its folder, and nothing is left in
  // the shared place.
  living.Kill();
  fs::remove_all(tmpdir / "orvelcalc-skin-lives");
  PrivateSkinFolders::ForgetBaseWhenEmpty(tmpdir.path());
  fs::remove_all(open / "orvelcalc-skin-open");
  EXPECT_EQ(PrivateSkinFolders::RemoveAbandonedEverywhere({}), 0);
  EXPECT_TRUE(fs::is_empty(shared.path())) << "a note or its folder was left";
  win::SetSharedTempFolderForTests("");
}

// A note the program never made, a link in the note folder to a place where no run makes
// its skin folder (a folder of the user's outside the temporary and runtime folders, or one
// reached through a link), is removed and never followed: the folders of ended runs there
// stay.
TEST(PrivateSkinFolders, ANoteOfAPlaceNoRunUsesIsRemovedUnfollowed) {
  win::test::TempFolder shared, links;
  ::chmod(shared.path().c_str(), 01777);
  win::SetSharedTempFolderForTests(shared.path());
  // The test's working folder lies in the build tree, outside those places.
  std::string outside = (fs::current_path() / "forged-note-XXXXXX").string();
  for (const char* place : {"/tmp/", "/var/tmp/", "/dev/shm/", "/run/user/"})
    if (outside.starts_with(place)) GTEST_SKIP() << "the working folder lies in " << place;
  ASSERT_NE(::mkdtemp(outside.data()), nullptr);
  const std::string ended = outside + "/orvelcalc-skin-ended";
  ASSERT_EQ(::mkdir(ended.c_str(), 0700), 0);
  std::ofstream(ended + "/Skin.ini") << "[Skin]";
  const pid_t child = ::fork();
  if (child == 0) _exit(PrivateSkinFolders::HoldWhileRunning(ended) ? 0 : 1);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  fs::create_directory_symlink(outside, links / "through");
  // The note folder, as a run makes it; then the forged notes.
  ASSERT_TRUE(PrivateSkinFolders::NoteBase(links.path()));
  const std::vector<std::string> noteFolders =
      win::OwnPrivateFolders(shared.path(), win::ProgramRuntimeFolderName());
  ASSERT_EQ(noteFolders.size(), 1u);
  const std::string forged[] = {noteFolders[0] + "/skin-base-0000000000000001",
                                noteFolders[0] + "/skin-base-0000000000000002"};
  fs::create_directory_symlink(outside, forged[0]);
  fs::create_directory_symlink(links / "through", forged[1]);
  // A run noting the place outside notes nothing.
  EXPECT_TRUE(PrivateSkinFolders::NoteBase(outside));

  EXPECT_EQ(PrivateSkinFolders::RemoveAbandonedEverywhere({}), 0);
  EXPECT_TRUE(fs::exists(ended + "/Skin.ini")) << "a forged note was followed";
  for (const std::string& note : forged)
    EXPECT_FALSE(fs::exists(fs::symlink_status(note))) << note << " was kept";
  EXPECT_TRUE(fs::is_empty(shared.path())) << "a note or its folder was left";
  std::error_code ignored;
  fs::remove_all(outside, ignored);
  win::SetSharedTempFolderForTests("");
}

// A folder of an ended run as a look tells it: old, without its lock file, the folder
// itself not held.
std::string MakeAbandonedFolder(const std::string& base, const std::string& name) {
  const std::string path = base + "/" + name;
  EXPECT_EQ(::mkdir(path.c_str(), 0700), 0) << path;
  std::ofstream(path + "/Skin.ini") << "[Skin]";
  const timespec longAgo[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
  EXPECT_EQ(::utimensat(AT_FDCWD, path.c_str(), longAgo, AT_SYMLINK_NOFOLLOW), 0) << path;
  return path;
}

// Another user who may change a folder on the way to a noted place swaps that place, again
// and again, with a link into this user's own folders (an exchange of the two names in one
// step), while starts clear the noted places: every look at the place may pass, and still
// nothing the link leads to is removed, since the place is opened without following a link
// and cleared only through what was opened.
TEST(PrivateSkinFolders, APlaceSwappedForALinkWhileItIsClearedLeadsNowhere) {
  win::test::TempFolder shared, other, home;
  ::chmod(shared.path().c_str(), 01777);
  win::SetSharedTempFolderForTests(shared.path());
  // This user's folders, of ended runs as far as a look tells.
  const std::string trap = home / "trap";
  ASSERT_EQ(::mkdir(trap.c_str(), 0700), 0);
  std::vector<std::string> own;
  for (const char* name : {"orvelcalc-skin-aaaaaa", "orvelcalc-skin-bbbbbb"})
    own.push_back(MakeAbandonedFolder(trap, name));
  // The other user's place: a real folder, and a link into the trap beside it.
  ::chmod(other.path().c_str(), 0755);
  const std::string place = other / "place";
  ASSERT_EQ(::mkdir(place.c_str(), 0700), 0);
  ASSERT_EQ(::symlink(trap.c_str(), (other / "swap").c_str()), 0);
  // The note as a run makes it (a place in the temporary folder).
  ASSERT_TRUE(PrivateSkinFolders::NoteBase(place));
  const std::vector<std::string> noteFolders =
      win::OwnPrivateFolders(shared.path(), win::ProgramRuntimeFolderName());
  ASSERT_EQ(noteFolders.size(), 1u);
  const std::string note = noteFolders[0] + "/skin-base-00000000000000aa";
  // A start that found the place empty forgets its note, and the note folder goes with its
  // last note: both are made again for the next start.
  auto noteAgain = [&] {
    ::mkdir(noteFolders[0].c_str(), 0700);
    ::symlink(place.c_str(), note.c_str());
  };

  std::atomic<bool> stop{false};
  std::atomic<long> swaps{0};
  std::thread swapper([&] {
    const int folder = ::open(other.path().c_str(), O_RDONLY | O_DIRECTORY);
    while (!stop.load())
      if (::renameat2(folder, "place", folder, "swap", RENAME_EXCHANGE) == 0) ++swaps;
    ::close(folder);
  });
  constexpr int kStarts = 400;
  int lostAt = -1;
  for (int start = 0; start < kStarts && lostAt < 0; ++start) {
    noteAgain();
    PrivateSkinFolders::RemoveAbandonedEverywhere({});
    for (const std::string& folder : own)
      if (!fs::exists(folder + "/Skin.ini")) lostAt = start;
  }
  stop = true;
  swapper.join();
  EXPECT_GT(swaps.load(), 0) << "the place was never swapped";
  EXPECT_EQ(lostAt, -1) << "a folder of this user's was removed through the link at start "
                        << lostAt << " of " << kStarts;
  for (const std::string& folder : own) EXPECT_TRUE(fs::exists(folder + "/Skin.ini")) << folder;
  win::SetSharedTempFolderForTests("");
}

// A place is cleared only where nobody else can replace what it holds: under a folder others
// may write only when that folder is sticky and the place is this user's, never under a
// folder of another user's, never in a place others may write without the sticky bit.
TEST(PrivateSkinFolders, APlaceOthersMayChangeIsNotCleared) {
  struct Case {
    const char* what;
    mode_t parentMode;
    bool parentOthers;  // the folder above the place belongs to another user
    mode_t placeMode;
    bool placeOthers;  // the place belongs to another user
    bool cleared;
  };
  const Case cases[] = {
      {"a place of this user's under a closed folder", 0755, false, 0700, false, true},
      {"a place of this user's under a sticky folder all may write", 01777, false, 0700, false,
       true},
      {"a place under a folder all may write, not sticky", 0777, false, 0700, false, false},
      {"a place under a folder the group may write, not sticky", 0775, false, 0700, false, false},
      {"a place all may write, not sticky", 0755, false, 0777, false, false},
      {"another user's place under a sticky folder", 01777, false, 0755, true, false},
      {"a place under a folder of another user's", 0755, true, 0700, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if ((c.parentOthers || c.placeOthers) && ::getuid() != 0) continue;  // needs root
    win::test::TempFolder top;
    const std::string parent = top / "parent";
    const std::string place = parent + "/place";
    ASSERT_EQ(::mkdir(parent.c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(place.c_str(), 0700), 0);
    const std::string folder = MakeAbandonedFolder(place, "orvelcalc-skin-cccccc");
    ASSERT_EQ(::chmod(place.c_str(), c.placeMode), 0);
    ASSERT_EQ(::chmod(parent.c_str(), c.parentMode), 0);
    if (c.placeOthers) {
      ASSERT_EQ(::chown(place.c_str(), 65534, 65534), 0);
    }
    if (c.parentOthers) {
      ASSERT_EQ(::chown(parent.c_str(), 65534, 65534), 0);
    }
    EXPECT_EQ(PrivateSkinFolders::RemoveAbandoned(place), c.cleared ? 1 : 0);
    EXPECT_EQ(fs::exists(folder + "/Skin.ini"), !c.cleared);
  }
}

}  // namespace
