// The application object: the instance lock and the program folder.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/Messages.h"
#include "platform/RunningCopy.h"
#include "platform/WindowQueue.h"
#include "runtime/App.h"
#include "runtime/Screen.h"

namespace {

// A new folder below TMPDIR; the test removes it.
std::string MakeTempFolder() {
  std::string name = (std::filesystem::temp_directory_path() / "orvel-app-XXXXXX").string();
  const char* made = mkdtemp(name.data());
  return made ? made : "";
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(InstanceLock, TheSecondClaimSeesTheFirstWithoutDisturbingIt) {
  const std::string folder = MakeTempFolder();
  ASSERT_FALSE(folder.empty());
  const std::string lockFile = folder + "/" + vb::InstanceLock::kFileName;
  {
    vb::InstanceLock first(folder);
    EXPECT_FALSE(first.PrevInstance());
    EXPECT_TRUE(first.Holds());
    { std::ofstream(lockFile) << "first"; }
    vb::InstanceLock second(folder);
    EXPECT_TRUE(second.PrevInstance());
    EXPECT_FALSE(second.Holds());
    // The first still holds the lock, and its file is untouched.
    EXPECT_TRUE(first.Holds());
    EXPECT_EQ(ReadFile(lockFile), "first");
    vb::InstanceLock third(folder);
    EXPECT_TRUE(third.PrevInstance());
  }
  // Once the first is gone the next claim is a first instance again.
  vb::InstanceLock again(folder);
  EXPECT_FALSE(again.PrevInstance());
  EXPECT_TRUE(again.Holds());
  unlink(lockFile.c_str());
  rmdir(folder.c_str());
}

TEST(InstanceLock, AFolderThatCannotHoldTheFileIsNeitherHeldNorTaken) {
  vb::InstanceLock lock("/nonexistent-orvel-folder");
  EXPECT_FALSE(lock.Holds());
  EXPECT_FALSE(lock.PrevInstance());
}

TEST(App, PathFollowsTheProgramHomeAndPrevInstanceHoldsForTheRun) {
  const std::string folder = MakeTempFolder();
  ASSERT_FALSE(folder.empty());
  setenv("ORVELCALC_HOME", folder.c_str(), 1);
  EXPECT_EQ(vb::App::Path(), folder);
  EXPECT_FALSE(vb::App::PrevInstance());
  EXPECT_FALSE(vb::App::PrevInstance());  // the same answer for the whole run
  // Another claim on the folder (as a second program would make) sees this run.
  vb::InstanceLock other(folder);
  EXPECT_TRUE(other.PrevInstance());
  // This run answers that claim under the name they share, from its message queue (the
  // later copy asks from a thread here, while this one looks at its queue).
  ASSERT_FALSE(other.Name().empty());
  std::atomic<bool> asked{false};
  win::RunningCopyReply reply;
  std::thread later([&] {
    constexpr win::DWORD kWaitMs = 10000;
    reply = win::AskRunningCopy(other.Name(), kWaitMs, [] { return true; });
    asked = true;
  });
  win::MSG msg;
  while (!asked) {
    win::PeekMessage(&msg, 0, 0, 0, win::PM_NOREMOVE);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  later.join();
  EXPECT_TRUE(reply.answered);
  EXPECT_EQ(reply.pid, long(getpid()));
  // The run that holds the lock, asking, finds no other copy: it is the one that runs.
  EXPECT_TRUE(vb::App::AskRunningInstance(0).gone);
  unsetenv("ORVELCALC_HOME");
  // The run keeps its lock open; the file and the folder go all the same.
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  EXPECT_FALSE(ec) << ec.message();
  EXPECT_EQ(vb::Screen::TwipsPerPixelX(), 15);
  EXPECT_EQ(vb::Screen::TwipsPerPixelY(), 15);
}

// The folders in `base` whose names begin with "orvelcalc-".
std::vector<std::string> ProgramFolders(const std::string& base) {
  std::vector<std::string> found;
  for (const auto& e : std::filesystem::directory_iterator(base))
    if (e.path().filename().string().starts_with("orvelcalc-")) found.push_back(e.path());
  std::sort(found.begin(), found.end());
  return found;
}

TEST(App, TheFallbackLockFolderIsThisUsersOwnAndGoesAtTheEnd) {
  vb::App::ReleaseRunLock();  // an earlier test's run
  // A program folder that cannot hold the lock file (a folder has its name): the lock goes
  // to a folder of its own in the runtime folder (or /tmp, where any user makes folders).
  const std::string home = MakeTempFolder();
  const std::string runtime = MakeTempFolder();
  ASSERT_FALSE(home.empty());
  ASSERT_FALSE(runtime.empty());
  ASSERT_EQ(::mkdir((home + "/" + vb::InstanceLock::kFileName).c_str(), 0700), 0);
  setenv("ORVELCALC_HOME", home.c_str(), 1);
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);

  EXPECT_FALSE(vb::App::PrevInstance());
  std::vector<std::string> made = ProgramFolders(runtime);
  // The lock's folder, and the socket's.
  ASSERT_EQ(made.size(), 2u);
  const std::string lockFolder =
      std::filesystem::exists(made[0] + "/" + vb::InstanceLock::kFileName) ? made[0] : made[1];
  struct stat folder {};
  ASSERT_EQ(::lstat(lockFolder.c_str(), &folder), 0);
  EXPECT_EQ(folder.st_mode & 0777, 0700u);
  EXPECT_TRUE(std::filesystem::exists(lockFolder + "/" + vb::InstanceLock::kFileName));
  vb::App::ReleaseRunLock();
  EXPECT_TRUE(ProgramFolders(runtime).empty()) << "the lock's folder and the socket's go at the end";

  // Another user made the lock's folder first and holds a lock in it (a folder open to
  // others stands for it where the test cannot act as another user): it is passed over,
  // with a word, and this run starts as the only copy.
  ASSERT_EQ(::mkdir(lockFolder.c_str(), 0700), 0);
  if (::getuid() == 0)
    ASSERT_EQ(::chown(lockFolder.c_str(), 65534, 65534), 0);
  else
    ::chmod(lockFolder.c_str(), 0777);
  vb::InstanceLock foreign(lockFolder);
  ASSERT_TRUE(foreign.Holds());
  testing::internal::CaptureStderr();
  EXPECT_FALSE(vb::App::PrevInstance());
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find(lockFolder), std::string::npos) << said;
  EXPECT_TRUE(std::filesystem::exists(lockFolder + "-1/" + vb::InstanceLock::kFileName));
  vb::App::ReleaseRunLock();
  EXPECT_FALSE(std::filesystem::exists(lockFolder + "-1"));

  unsetenv("ORVELCALC_HOME");
  unsetenv("XDG_RUNTIME_DIR");
  std::filesystem::remove_all(home);
  std::filesystem::remove_all(runtime);
}

}  // namespace
