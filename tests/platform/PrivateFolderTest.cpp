// Folders only this user can reach: a folder in a shared place is taken only when it is a
// real folder of this user that nobody else can reach; anything else there (another
// user's folder, one open to others, a link, a file) is passed over for the next name.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ScopedEnv.h"
#include "TempFolder.h"
#include "platform/PrivateFolder.h"

namespace {

namespace fs = std::filesystem;

struct SharedPlace {
  SharedPlace() {
    char name[] = "/tmp/orvel-shared-XXXXXX";
    if (const char* made = mkdtemp(name)) path = made;
    ::chmod(path.c_str(), 01777);  // as /tmp
  }
  ~SharedPlace() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  std::string path;
};

TEST(PrivateFolder, OnlyThisUsersOwnClosedFolderIsTaken) {
  struct Case {
    const char* what;
    // Puts something at base/name before the folder is asked for; false to skip the case.
    std::function<bool(const std::string& at)> prepare;
    bool taken;  // the first name is taken (else a folder of a random name beside it)
  };
  const Case cases[] = {
      {"nothing there: made", [](const std::string&) { return true; }, true},
      {"this user's closed folder",
       [](const std::string& at) { return ::mkdir(at.c_str(), 0700) == 0; }, true},
      {"a folder open to others",
       [](const std::string& at) {
         return ::mkdir(at.c_str(), 0700) == 0 && ::chmod(at.c_str(), 0755) == 0;
       },
       false},
      {"a link to this user's closed folder",
       [](const std::string& at) {
         const std::string target = at + ".target";
         return ::mkdir(target.c_str(), 0700) == 0 && ::symlink(target.c_str(), at.c_str()) == 0;
       },
       false},
      {"a file", [](const std::string& at) { return ::close(::creat(at.c_str(), 0600)) == 0; },
       false},
      {"another user's closed folder",
       [](const std::string& at) {
         return ::getuid() == 0 && ::mkdir(at.c_str(), 0700) == 0 &&
                ::chown(at.c_str(), 65534, 65534) == 0;
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SharedPlace shared;
    const std::string first = shared.path + "/orvelcalc-test";
    if (!c.prepare(first)) {
      if (::getuid() != 0) continue;  // another user's folder needs root to make
      FAIL() << "could not prepare the case";
    }
    testing::internal::CaptureStderr();
    const std::string made = win::MakePrivateFolder(shared.path, "orvelcalc-test");
    const std::string said = testing::internal::GetCapturedStderr();
    if (c.taken) {
      EXPECT_EQ(made, first);
      EXPECT_EQ(said, "");
    } else {
      // Not a fixed name another user could make first, such as "-1".
      EXPECT_EQ(made.rfind(first + "-", 0), 0u) << made;
      EXPECT_EQ(made.size(), first.size() + 7) << made;
      // Said once: what was passed over, why, and what is used instead.
      EXPECT_NE(said.find(first + " is not used"), std::string::npos) << said;
      EXPECT_NE(said.find(made + " is used instead."), std::string::npos) << said;
      EXPECT_EQ(said.find("Another name"), std::string::npos) << said;
      // The next call takes the same folder, and says nothing more.
      testing::internal::CaptureStderr();
      EXPECT_EQ(win::MakePrivateFolder(shared.path, "orvelcalc-test"), made);
      EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
      EXPECT_EQ(win::OwnPrivateFolders(shared.path, "orvelcalc-test"),
                std::vector<std::string>{made});
    }
    EXPECT_TRUE(win::IsPrivateFolder(made));
    struct stat st {};
    ASSERT_EQ(::lstat(made.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, ::getuid());
  }
}

TEST(PrivateFolder, ASharedPlaceFullOfOtherUsersFoldersStillGivesOne) {
  if (::getuid() != 0) GTEST_SKIP() << "needs root, to make folders of another user";
  // Another user made the name and every name of the old fixed fallbacks first.
  SharedPlace shared;
  const std::string first = shared.path + "/orvelcalc-test";
  for (int i = 0; i <= 16; ++i) {
    const std::string at = i == 0 ? first : first + "-" + std::to_string(i);
    ASSERT_EQ(::mkdir(at.c_str(), 0777), 0);
    ASSERT_EQ(::chown(at.c_str(), 65534, 65534), 0);
  }
  testing::internal::CaptureStderr();
  const std::string made = win::MakePrivateFolder(shared.path, "orvelcalc-test");
  const std::string said = testing::internal::GetCapturedStderr();
  ASSERT_FALSE(made.empty()) << said;
  EXPECT_TRUE(win::IsPrivateFolder(made));
  EXPECT_EQ(win::OwnPrivateFolders(shared.path, "orvelcalc-test"), std::vector<std::string>{made})
      << "another user's folders are never among this user's";
  EXPECT_NE(said.find(made + " is used instead."), std::string::npos) << said;
}

TEST(PrivateFolder, TheRuntimeFolderServesOnlyWhenItIsPrivate) {
  SharedPlace shared;
  const std::string runtime = shared.path + "/run";
  ASSERT_EQ(::mkdir(runtime.c_str(), 0700), 0);
  {
    win::test::ScopedEnv env("XDG_RUNTIME_DIR", runtime.c_str());
    EXPECT_EQ(win::PrivateRuntimeFolder(), runtime);
    const std::string folder = win::ProgramRuntimeFolder();
    EXPECT_EQ(folder, runtime + "/orvelcalc-" + std::to_string(::getuid()));
    EXPECT_EQ(win::ProgramRuntimeFolder(), folder) << "every call meets at one folder";
  }
  ::chmod(runtime.c_str(), 0755);
  {
    win::test::ScopedEnv env("XDG_RUNTIME_DIR", runtime.c_str());
    EXPECT_EQ(win::PrivateRuntimeFolder(), "");
    // The shared place is the same for every start: $TMPDIR does not move it.
    win::SetSharedTempFolderForTests(shared.path);
    win::test::ScopedEnv tmp("TMPDIR", runtime.c_str());
    EXPECT_EQ(win::ProgramRuntimeFolder(),
              shared.path + "/orvelcalc-" + std::to_string(::getuid()));
    win::SetSharedTempFolderForTests("");
  }
}

// A place is opened one component at a time without following a link: a link anywhere on
// the way, a way up, a path that is not absolute are refused (and said), and what is removed
// through the place opened so is what lies there, never what a link inside it leads to.
TEST(PrivateFolder, APlaceIsOpenedAndRemovedWithoutFollowingALink) {
  win::test::TempFolder top;
  const std::string real = top / "real";
  ASSERT_EQ(::mkdir(real.c_str(), 0700), 0);
  ASSERT_EQ(::mkdir((real + "/inner").c_str(), 0700), 0);
  top.write("outside/kept.txt", "not to be removed");
  ASSERT_EQ(::symlink(real.c_str(), (top / "link").c_str()), 0);
  ASSERT_EQ(::symlink((top / "outside").c_str(), (real + "/inner/away").c_str()), 0);
  top.write("real/inner/file.txt", "removed");

  std::string why;
  const int fd = win::OpenFolderWithoutLinks(real + "/./inner", &why);
  ASSERT_GE(fd, 0) << why;
  struct stat opened {
  }, looked{};
  ASSERT_EQ(::fstat(fd, &opened), 0);
  ASSERT_EQ(::stat((real + "/inner").c_str(), &looked), 0);
  EXPECT_EQ(opened.st_ino, looked.st_ino);
  ::close(fd);

  struct Refused {
    std::string path;
    std::string said;
  };
  const Refused refused[] = {
      {top / "link/inner", top / "link is a symbolic link"},
      {top / "link", top / "link is a symbolic link"},
      {real + "/inner/away", real + "/inner/away is a symbolic link"},
      {real + "/inner/../inner", "goes up a folder"},
      {"relative/place", "it is not an absolute path"},
      {top / "outside/kept.txt", top / "outside/kept.txt is not a folder"},
  };
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.path);
    why.clear();
    EXPECT_EQ(win::OpenFolderWithoutLinks(r.path, &why), -1);
    EXPECT_NE(why.find(r.said), std::string::npos) << why;
  }

  // Through a link on the way nothing goes; the place itself goes whole, its link as a link.
  EXPECT_FALSE(win::RemoveWithoutLinks(top / "link/inner"));
  EXPECT_TRUE(top.exists("real/inner/file.txt"));
  EXPECT_TRUE(win::RemoveWithoutLinks(real + "/inner"));
  EXPECT_FALSE(top.exists("real/inner"));
  EXPECT_EQ(top.read("outside/kept.txt"), "not to be removed");
  EXPECT_TRUE(top.exists("link"));
}

}  // namespace
