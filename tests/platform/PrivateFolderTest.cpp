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

#include "ScopedEnv.h"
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
    bool taken;  // the first name is taken (else "-1" is made)
  };
  const Case cases[] = {
      {"nothing there: made", [](const std::string&) { return true; }, true},
      {"this user's closed folder", [](const std::string& at) { return ::mkdir(at.c_str(), 0700) == 0; },
       true},
      {"a folder open to others",
       [](const std::string& at) { return ::mkdir(at.c_str(), 0700) == 0 && ::chmod(at.c_str(), 0755) == 0; },
       false},
      {"a link to this user's closed folder",
       [](const std::string& at) {
         const std::string target = at + ".target";
         return ::mkdir(target.c_str(), 0700) == 0 && ::symlink(target.c_str(), at.c_str()) == 0;
       },
       false},
      {"a file", [](const std::string& at) { return ::close(::creat(at.c_str(), 0600)) == 0; }, false},
      {"another user's closed folder",
       [](const std::string& at) {
         return ::getuid() == 0 && ::mkdir(at.c_str(), 0700) == 0 && ::chown(at.c_str(), 65534, 65534) == 0;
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
    const std::string made = win::MakePrivateFolder(shared.path, "orvelcalc-test");
    EXPECT_EQ(made, c.taken ? first : first + "-1");
    EXPECT_TRUE(win::IsPrivateFolder(made));
    struct stat st {};
    ASSERT_EQ(::lstat(made.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, ::getuid());
  }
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
    win::test::ScopedEnv tmp("TMPDIR", shared.path.c_str());
    EXPECT_EQ(win::ProgramRuntimeFolder(), shared.path + "/orvelcalc-" + std::to_string(::getuid()));
  }
}

}  // namespace
