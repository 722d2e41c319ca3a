// The application object: the instance lock and the program folder.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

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

}  // namespace
