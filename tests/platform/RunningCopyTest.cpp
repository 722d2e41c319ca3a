// The conversation between a running copy of the program and a later one: an answer comes
// only from a copy that looks at its message queue; a copy that listens but does not look,
// and a name nobody listens under, leave the asker without one when its time is up.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "RunBounded.h"
#include "ScopedEnv.h"
#include "platform/Messages.h"
#include "platform/PrivateFolder.h"
#include "platform/RunningCopy.h"
#include "platform/SessionEnd.h"
#include "platform/WindowQueue.h"

namespace {

// A runtime folder of the test's own (0700, as the desktop makes it), so that the copies
// of this test meet there and nowhere else.
struct RuntimeFolder {
  RuntimeFolder() {
    char name[] = "/tmp/orvel-runtime-XXXXXX";
    if (const char* made = mkdtemp(name)) path = made;
    env.emplace("XDG_RUNTIME_DIR", path.c_str());
  }
  ~RuntimeFolder() {
    env.reset();
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::string path;
  std::optional<win::test::ScopedEnv> env;
};

// A raw connection to a socket file, as any local process can try: 0 when connected,
// else the errno.
int ConnectTo(const std::string& path, int& fd) {
  fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return 0;
  const int error = errno;
  ::close(fd);
  fd = -1;
  return error;
}

// Generous for an answer that comes (the asker returns as soon as it does); short for one
// that never comes.
constexpr win::DWORD kAnswerWaitMs = 10000;
constexpr win::DWORD kSilenceWaitMs = 300;

std::string UniqueName(const char* what) {
  return std::string("orvelcalc-test-") + what + "-" + std::to_string(::getpid());
}

struct Listening {
  explicit Listening(const std::string& name) { ok = win::AnswerAsRunningCopy(name); }
  ~Listening() { win::StopAnsweringAsRunningCopy(); }
  bool ok = false;
};

TEST(RunningCopy, ACopyThatLooksAtItsQueueAnswersWithItsProcess) {
  const std::string name = UniqueName("answers");
  Listening listening(name);
  ASSERT_TRUE(listening.ok);
  // The later copy asks from a thread of its own here, while this one, the running copy,
  // only looks at its queue as its message loop does.
  std::atomic<bool> done{false};
  win::RunningCopyReply reply;
  std::thread asker([&] {
    reply = win::AskRunningCopy(name, kAnswerWaitMs, [] { return true; });
    done = true;
  });
  win::MSG msg;
  while (!done) {
    win::PeekMessage(&msg, 0, 0, 0, win::PM_NOREMOVE);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  asker.join();
  EXPECT_TRUE(reply.answered);
  EXPECT_FALSE(reply.gone);
  EXPECT_EQ(reply.pid, long(::getpid()));
}

TEST(RunningCopy, SilenceLeavesTheAskerWithoutAnAnswer) {
  struct Case {
    const char* what;
    bool listens;  // a copy listens under the name (but never looks at its queue)
    long pid;      // the process the asker learns of
  };
  const Case cases[] = {
      {"stopped copy", true, long(::getpid())},
      {"nobody", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = UniqueName("silent");
    std::optional<Listening> listening;
    if (c.listens) {
      ASSERT_TRUE(listening.emplace(name).ok);
    }
    const win::RunningCopyReply reply =
        win::AskRunningCopy(name, kSilenceWaitMs, [] { return true; });
    EXPECT_FALSE(reply.answered);
    EXPECT_FALSE(reply.gone);
    EXPECT_EQ(reply.pid, c.pid);
  }
}

TEST(RunningCopy, ACopyThatWentEndsTheWait) {
  const std::string name = UniqueName("gone");
  Listening listening(name);
  ASSERT_TRUE(listening.ok);
  int looks = 0;
  const win::RunningCopyReply reply =
      win::AskRunningCopy(name, kAnswerWaitMs, [&] { return ++looks < 3; });
  EXPECT_TRUE(reply.gone);
  EXPECT_FALSE(reply.answered);
  EXPECT_EQ(looks, 3);
}

TEST(RunningCopy, EveryWaitOfTheAskerIsBoundedByItsTime) {
  // A copy that listens but has stopped taking connections: its queue of waiting
  // connections fills (with the closed tries of earlier askers), and a connect that
  // waited for room there would wait for ever.
  RuntimeFolder runtime;
  const std::string name = UniqueName("stopped");
  Listening listening(name);
  ASSERT_TRUE(listening.ok);
  const std::string path = win::RunningCopySocketPath(name);
  std::vector<int> waiting;
  for (int i = 0; i < 64; ++i) {
    int fd = -1;
    if (ConnectTo(path, fd) != 0) break;
    waiting.push_back(fd);
  }
  ASSERT_FALSE(waiting.empty());
  constexpr win::DWORD kWaitMs = 400;
  // Asked in a process of its own, which a hang cannot take the test with.
  const auto started = std::chrono::steady_clock::now();
  const int status = RunBounded(
      [&] {
        const win::RunningCopyReply reply = win::AskRunningCopy(name, kWaitMs, [] { return true; });
        return reply.answered || reply.gone ? 1 : 0;
      },
      10000);
  const auto tookMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::steady_clock::now() - started)
                          .count();
  EXPECT_EQ(status, 0) << "the asker hung (-1) or heard an answer (1)";
  EXPECT_LT(tookMs, 5000);
  for (int fd : waiting) ::close(fd);

  // The end of the session ends a long wait at once.
  win::RequestSessionEnd();
  const auto asked = std::chrono::steady_clock::now();
  const win::RunningCopyReply reply = win::AskRunningCopy(name, 60000, [] { return true; });
  EXPECT_FALSE(reply.answered);
  EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(5));
  win::ResetSessionEndForTests();
}

TEST(RunningCopy, TheSocketIsThisUsersAloneAndGoesWithTheCopy) {
  RuntimeFolder runtime;
  const std::string name = UniqueName("private");
  std::string path;
  {
    Listening listening(name);
    ASSERT_TRUE(listening.ok);
    path = win::RunningCopySocketPath(name);
    ASSERT_EQ(path.rfind(runtime.path + "/", 0), 0u) << path;
    struct stat folder {};
    ASSERT_EQ(::lstat(std::filesystem::path(path).parent_path().c_str(), &folder), 0);
    EXPECT_TRUE(S_ISDIR(folder.st_mode));
    EXPECT_EQ(folder.st_uid, ::getuid());
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    struct stat socket {};
    ASSERT_EQ(::lstat(path.c_str(), &socket), 0);
    EXPECT_TRUE(S_ISSOCK(socket.st_mode));
    EXPECT_EQ(socket.st_mode & 077, 0u);
  }
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(path)));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(path).parent_path()))
      << "the empty folder goes too";

  // A socket file an earlier copy left when it was killed is taken over.
  {
    Listening first(name);
    ASSERT_TRUE(first.ok);
  }
  ASSERT_TRUE(std::filesystem::create_directories(std::filesystem::path(path).parent_path()));
  ::chmod(std::filesystem::path(path).parent_path().c_str(), 0700);
  const int stale = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(::bind(stale, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  ::close(stale);  // the file stays, nobody listens
  Listening again(name);
  EXPECT_TRUE(again.ok);
}

// A copy whose socket file went (a cleaner of temporary files removed it, or its folder,
// or put something else in its place) makes it again as it looks at its queue, says
// where, and answers there.
TEST(RunningCopy, ASocketFileThatWentIsMadeAgain) {
  RuntimeFolder runtime;
  const std::string name = UniqueName("again");
  const struct {
    const char* what;
    void (*change)(const std::string& path);
  } cases[] = {
      {"file removed", [](const std::string& path) { ::unlink(path.c_str()); }},
      {"folder removed",
       [](const std::string& path) {
         std::filesystem::remove_all(std::filesystem::path(path).parent_path());
       }},
      {"file replaced",
       [](const std::string& path) {
         ::unlink(path.c_str());
         const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
         ::close(fd);
       }},
  };
  std::vector<std::string> told;
  ASSERT_TRUE(
      win::AnswerAsRunningCopy(name, [&](const std::string& path) { told.push_back(path); }));
  const std::string path = win::RunningCopyListeningPath();
  ASSERT_EQ(told, std::vector<std::string>{path});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    told.clear();
    c.change(path);
    std::atomic<bool> done{false};
    win::RunningCopyReply reply;
    std::thread asker([&] {
      reply = win::AskRunningCopy(name, kAnswerWaitMs, [] { return true; });
      done = true;
    });
    win::MSG msg;
    while (!done) {
      win::PeekMessage(&msg, 0, 0, 0, win::PM_NOREMOVE);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    asker.join();
    EXPECT_TRUE(reply.answered);
    EXPECT_EQ(reply.pid, long(::getpid()));
    EXPECT_EQ(told, std::vector<std::string>{path});
    struct stat socket {};
    ASSERT_EQ(::lstat(path.c_str(), &socket), 0);
    EXPECT_TRUE(S_ISSOCK(socket.st_mode));
    EXPECT_TRUE(win::IsPrivateFolder(std::filesystem::path(path).parent_path()));
  }
  win::StopAnsweringAsRunningCopy();
}

TEST(RunningCopy, AnotherUserCanNeitherReachNorTakeTheSocketNorHearAnAnswer) {
  if (::getuid() != 0)
    GTEST_SKIP() << "needs root, to ask as another user (nobody, 65534) from a forked process";
  RuntimeFolder runtime;
  const std::string name = UniqueName("foreign");
  Listening listening(name);
  ASSERT_TRUE(listening.ok);
  const std::string path = win::RunningCopySocketPath(name);
  constexpr uid_t kNobody = 65534;
  auto asNobody = [&](auto step) {
    return [=] {
      if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) return 90;
      return step();
    };
  };
  // The folders on the way are open to every user, as /tmp and /run/user are; the
  // program's own folder is not.
  ::chmod(runtime.path.c_str(), 0711);
  EXPECT_EQ(RunBounded(asNobody([&] {
                         int fd = -1;
                         return ConnectTo(path, fd) == EACCES ? 0 : 1;
                       }),
                       5000),
            0)
      << "another user reached the socket";
  EXPECT_EQ(RunBounded(asNobody([&] {
                         const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
                         sockaddr_un address{};
                         address.sun_family = AF_UNIX;
                         const std::string other = path + ".taken";
                         std::strncpy(address.sun_path, other.c_str(), sizeof address.sun_path - 1);
                         const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address),
                                                   sizeof address) == 0;
                         return bound || ::unlink(path.c_str()) == 0 ? 1 : 0;
                       }),
                       5000),
            0)
      << "another user put a socket beside it or removed it";

  // Even where the folder is opened up, the copy that runs answers no other user: the
  // asker hears the connection end without a word.
  const std::string folder = std::filesystem::path(path).parent_path();
  ::chmod(folder.c_str(), 0755);
  ::chmod(path.c_str(), 0777);
  std::atomic<bool> done{false};
  int heard = -2;
  std::thread asker([&] {
    heard = RunBounded(asNobody([&] {
                         int fd = -1;
                         if (ConnectTo(path, fd) != 0) return 2;
                         pollfd p{fd, POLLIN, 0};
                         if (::poll(&p, 1, 5000) <= 0) return 3;
                         char byte;
                         return ::recv(fd, &byte, 1, 0) == 0 ? 0 : 1;
                       }),
                       10000);
    done = true;
  });
  win::MSG msg;
  while (!done) {
    win::PeekMessage(&msg, 0, 0, 0, win::PM_NOREMOVE);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  asker.join();
  ::chmod(folder.c_str(), 0700);
  EXPECT_EQ(heard, 0) << "1: the copy answered another user; 2: no connection; 3: no end";
}

}  // namespace
