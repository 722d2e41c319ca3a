// The application object: the instance lock and the program folder.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/LockHolder.h"
#include "platform/Messages.h"
#include "platform/PrivateFolder.h"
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
  // This run answers that claim under the name of the program folder, from its message
  // queue (the later copy asks from a thread here, while this one looks at its queue).
  const std::string name = vb::App::RunName();
  ASSERT_FALSE(name.empty());
  std::atomic<bool> asked{false};
  win::RunningCopyReply reply;
  std::thread later([&] {
    constexpr win::DWORD kWaitMs = 10000;
    reply = win::AskRunningCopy(name, kWaitMs, [] { return true; });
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

// The lock files below `folder` (one level of folders down).
std::vector<std::string> LockFiles(const std::string& folder) {
  std::vector<std::string> found;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
    if (e.path().extension() == ".lock") found.push_back(e.path());
  return found;
}

// The environment of one start: the variables set (an empty value unsets one).
using Environment = std::vector<std::pair<const char*, std::string>>;
void Apply(const Environment& environment) {
  for (const auto& [name, value] : environment)
    value.empty() ? unsetenv(name) : setenv(name, value.c_str(), 1);
}

// A start of the program in a process of its own: it claims the lock under `environment`
// and, holding it, answers as the running copy from its queue until it is killed. It runs
// in a session of its own, so that only this test stops and resumes it: the kernel resumes
// the stopped members of a process group that loses its last link to its session (with
// SIGHUP and SIGCONT), and the test run's group is shared with everything it runs.
struct RunningStart {
  explicit RunningStart(const Environment& environment) {
    pid = ::fork();
    if (pid == 0) {
      ::setsid();
      Apply(environment);
      if (vb::App::PrevInstance()) ::_exit(3);
      for (;;) {
        win::MSG msg;
        win::PeekMessage(&msg, 0, 0, 0, win::PM_NOREMOVE);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
    }
  }
  ~RunningStart() {
    if (pid <= 0) return;  // no process to end (a failed fork must signal nothing)
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
  pid_t pid = -1;
};

// What a later start under `environment` makes of the running one: 0 it answered, 1 it
// ran as the only copy (a second copy on the folder), 2 no answer, 9 the start hung; and
// the process it names (0 when none).
struct LaterReply {
  int code = 9;
  long pid = 0;
};
LaterReply AskAsLaterStart(const Environment& environment, unsigned waitMs = 20000) {
  int told[2];
  if (::pipe(told) != 0) return {};
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(told[0]);
    ::close(told[1]);
    return {};
  }
  if (pid == 0) {
    Apply(environment);
    const vb::App::RunningInstanceReply reply = vb::App::AskRunningInstance(waitMs);
    [[maybe_unused]] const ssize_t n = ::write(told[1], &reply.pid, sizeof reply.pid);
    ::_exit(reply.answered ? 0 : reply.gone ? 1 : 2);
  }
  ::close(told[1]);
  LaterReply later;
  if (::read(told[0], &later.pid, sizeof later.pid) != sizeof later.pid) later.pid = 0;
  ::close(told[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  later.code = WIFEXITED(status) ? WEXITSTATUS(status) : 9;
  return later;
}
int LaterStart(const Environment& environment) {
  return AskAsLaterStart(environment).code;
}

// The state letter of process `pid` (T when stopped), '?' when it cannot be read.
char StateOf(pid_t pid) {
  const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
  const size_t close = stat.rfind(") ");
  return close == std::string::npos || close + 2 >= stat.size() ? '?' : stat[close + 2];
}

// Stops process `pid` and waits until it stands stopped (the signal takes effect as it is
// next scheduled).
bool Stop(pid_t pid) {
  ::kill(pid, SIGSTOP);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (StateOf(pid) != 'T') {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// Waits until the running start recorded where it answers in the lock file at `lockPath`
// (or in the one lock file below `folder`).
bool Recorded(const std::string& folder) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < until) {
    for (const std::string& lock : LockFiles(folder))
      if (ReadFile(lock).find(".sock\n") != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// A shared place as /tmp (any user makes folders in it), the test's own.
struct SharedPlace {
  SharedPlace() {
    path = MakeTempFolder();
    ::chmod(path.c_str(), 01777);
    win::SetSharedTempFolderForTests(path);
  }
  ~SharedPlace() {
    win::SetSharedTempFolderForTests("");
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::string path;
};

TEST(App, ALaterStartFindsTheRunningOneWhateverItsEnvironment) {
  vb::App::ReleaseRunLock();  // an earlier test's run
  struct Case {
    const char* what;
    bool writableFolder;  // the program folder can hold the lock file
    Environment later;    // the later start's environment, beside the running one's
  };
  const std::string runtime = "RUNTIME", otherRuntime = "OTHER", otherTmp = "TMP";
  const Case cases[] = {
      {"no runtime folder", true, {{"XDG_RUNTIME_DIR", ""}}},
      {"another TMPDIR", true, {{"XDG_RUNTIME_DIR", ""}, {"TMPDIR", otherTmp}}},
      {"another runtime folder", true, {{"XDG_RUNTIME_DIR", otherRuntime}}},
      {"no runtime folder, program folder unwritable", false, {{"XDG_RUNTIME_DIR", ""}}},
      {"another runtime folder, program folder unwritable", false,
       {{"XDG_RUNTIME_DIR", otherRuntime}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SharedPlace shared;
    const std::string home = MakeTempFolder();
    const std::string places = MakeTempFolder();
    ASSERT_FALSE(home.empty());
    ASSERT_FALSE(places.empty());
    std::filesystem::create_directory(places + "/run");
    std::filesystem::create_directory(places + "/other");
    std::filesystem::create_directory(places + "/tmp");
    ::chmod((places + "/run").c_str(), 0700);
    ::chmod((places + "/other").c_str(), 0700);
    // A program folder that cannot hold the lock file (a folder has its name).
    if (!c.writableFolder) {
      ASSERT_EQ(::mkdir((home + "/" + vb::InstanceLock::kFileName).c_str(), 0700), 0);
    }
    auto place = [&](const std::string& value) {
      return value == runtime ? places + "/run"
             : value == otherRuntime ? places + "/other"
             : value == otherTmp     ? places + "/tmp"
                                     : value;
    };
    const Environment first = {{"ORVELCALC_HOME", home}, {"XDG_RUNTIME_DIR", place(runtime)}};
    Environment later = {{"ORVELCALC_HOME", home}};
    for (const auto& [name, value] : c.later) later.emplace_back(name, place(value));
    {
      RunningStart running(first);
      ASSERT_TRUE(Recorded(c.writableFolder ? home : shared.path));
      EXPECT_EQ(LaterStart(later), 0) << "1: a second copy ran; 2: no answer";
      EXPECT_EQ(LaterStart(later), 0) << "1: a second copy ran; 2: no answer";
    }
    std::filesystem::remove_all(home);
    std::filesystem::remove_all(places);
  }
  unsetenv("ORVELCALC_HOME");
  unsetenv("XDG_RUNTIME_DIR");
}

// The places of one start: the shared place, a program folder and a runtime folder of
// the test's own, and the environment that names them; all go with it.
struct StartPlaces {
  StartPlaces() {
    vb::App::ReleaseRunLock();  // an earlier test's run
    home = MakeTempFolder();
    runtime = MakeTempFolder();
    EXPECT_FALSE(home.empty());
    EXPECT_FALSE(runtime.empty());
    environment = {{"ORVELCALC_HOME", home}, {"XDG_RUNTIME_DIR", runtime}};
  }
  ~StartPlaces() {
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
    std::filesystem::remove_all(runtime, ec);
    unsetenv("ORVELCALC_HOME");
    unsetenv("XDG_RUNTIME_DIR");
  }
  SharedPlace shared;
  std::string home, runtime;
  Environment environment;
};

TEST(App, OneCopyRunsOnTheFolderWhateverBecomesOfItsLockFile) {
  const std::string lockName = vb::InstanceLock::kFileName;
  struct Case {
    const char* what;
    std::function<void(const std::string& lock, const std::string& places)> change;
  };
  const Case cases[] = {
      {"removed", [](const std::string& lock, const std::string&) { ::unlink(lock.c_str()); }},
      {"replaced by a new file",
       [](const std::string& lock, const std::string&) {
         ::unlink(lock.c_str());
         std::ofstream(lock) << "/tmp/nothing.sock\n";
       }},
      {"replaced by a link",
       [](const std::string& lock, const std::string& places) {
         ::unlink(lock.c_str());
         std::ofstream(places + "/elsewhere") << "";
         std::filesystem::create_symlink(places + "/elsewhere", lock);
       }},
      // A file this user cannot open (another user's) fails as a folder of the name does.
      {"replaced by what cannot be opened",
       [](const std::string& lock, const std::string&) {
         ::unlink(lock.c_str());
         ::mkdir(lock.c_str(), 0700);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartPlaces start;
    // Later starts from the running copy's environment, and from one that names another
    // runtime folder and another TMPDIR (where the copy's socket is not).
    const std::string elsewhere = MakeTempFolder();
    ASSERT_FALSE(elsewhere.empty());
    Environment other = start.environment;
    other.emplace_back("XDG_RUNTIME_DIR", elsewhere);
    other.emplace_back("TMPDIR", elsewhere);
    {
      RunningStart running(start.environment);
      ASSERT_TRUE(Recorded(start.home));
      c.change(start.home + "/" + lockName, start.runtime);
      for (const Environment& environment : {start.environment, other, start.environment}) {
        const LaterReply later = AskAsLaterStart(environment);
        EXPECT_EQ(later.code, 0) << "1: a second copy ran; 2: no answer";
        EXPECT_EQ(later.pid, long(running.pid));
      }
      // A copy that is stopped answers nobody, yet it runs: no later start runs beside it.
      ASSERT_TRUE(Stop(running.pid)) << "state " << StateOf(running.pid);
      for (const Environment& environment : {start.environment, other}) {
        const LaterReply later = AskAsLaterStart(environment, 1500);
        EXPECT_EQ(later.code, 2) << "0: an answer; 1: a second copy ran";
        EXPECT_EQ(later.pid, long(running.pid));
        // Nothing but this test resumed or ended the copy meanwhile.
        EXPECT_EQ(StateOf(running.pid), 'T');
      }
      ::kill(running.pid, SIGCONT);
    }
    // With the copy gone, a start runs as the only copy.
    EXPECT_EQ(LaterStart(other), 1);
    std::filesystem::remove_all(elsewhere);
  }
}

TEST(App, AProcessThatIsNoCopyHoldingTheFolderKeepsNoStartFromRunning) {
  StartPlaces start;
  // Another program (sleep) holds the folder: the lock is taken before it starts and its
  // descriptor passes to it. The pipe closes as it starts (or as the child fails).
  int started[2];
  ASSERT_EQ(::pipe2(started, O_CLOEXEC), 0);
  const pid_t holder = ::fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    const int fd = ::open(start.home.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(1);
    ::execlp("sleep", "sleep", "1000", static_cast<char*>(nullptr));
    ::_exit(1);
  }
  ::close(started[1]);
  char byte = 0;
  ASSERT_EQ(::read(started[0], &byte, 1), 0);
  ::close(started[0]);
  ASSERT_EQ(::waitpid(holder, nullptr, WNOHANG), 0) << "the holder did not start";
  ASSERT_EQ(win::LockHolder(start.home), long(holder));
  EXPECT_FALSE(win::RunsThisProgram(holder));
  EXPECT_EQ(AskAsLaterStart(start.environment, 1500).code, 1)
      << "0: something answered; 2: no answer";
  ::kill(holder, SIGKILL);
  ::waitpid(holder, nullptr, 0);
}

// A process that listens at `path` and says `answer` to every caller, as `uid`.
struct FakeListener {
  FakeListener(const std::string& path, const std::string& answer, uid_t uid) {
    pid = ::fork();
    if (pid != 0) return;
    if (uid != ::getuid() && (::setgid(uid) != 0 || ::setuid(uid) != 0)) ::_exit(1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, 8) != 0)
      ::_exit(2);
    for (;;) {
      const int call = ::accept(fd, nullptr, nullptr);
      if (call < 0) continue;
      [[maybe_unused]] const ssize_t sent =
          ::send(call, answer.data(), answer.size(), MSG_NOSIGNAL);
      ::close(call);
    }
  }
  ~FakeListener() {
    if (pid <= 0) return;
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
  pid_t pid = -1;
};

TEST(App, TheRecordedPlaceIsOnlyAHint) {
  constexpr uid_t kNobody = 65534;
  struct Case {
    const char* what;
    std::string answer;
    uid_t uid;
  };
  std::vector<Case> cases = {
      {"another program's answer", "orvelcalc running 999\n", ::getuid()},
      {"a copy of another folder", "orvelcalc running 999 orvelcalc-0-1-2\n", ::getuid()},
      {"a listener that says nothing", "", ::getuid()},
  };
  if (::getuid() == 0)
    cases.push_back({"another user's socket", "orvelcalc running 999\n", kNobody});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartPlaces start;
    RunningStart running(start.environment);
    ASSERT_TRUE(Recorded(start.home));
    // The record names the other listener's socket (in a folder it may make it in).
    const std::string other = MakeTempFolder();
    ASSERT_FALSE(other.empty());
    ::chmod(other.c_str(), 0777);
    const std::string socket = other + "/fake.sock";
    FakeListener listener(socket, c.answer, c.uid);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!std::filesystem::exists(socket) && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(std::filesystem::exists(socket));
    std::ofstream(start.home + "/" + vb::InstanceLock::kFileName) << socket << "\n";
    const LaterReply later = AskAsLaterStart(start.environment);
    EXPECT_EQ(later.code, 0) << "1: a second copy ran; 2: no answer";
    EXPECT_EQ(later.pid, long(running.pid));
    std::filesystem::remove_all(other);
  }
}

// The socket path the running start recorded in the one lock file below `folder`.
std::string RecordedSocket(const std::string& folder) {
  for (const std::string& lock : LockFiles(folder)) {
    const std::string text = ReadFile(lock);
    if (text.ends_with(".sock\n")) return text.substr(0, text.size() - 1);
  }
  return "";
}

// Waits until process `pid` holds a lock file below `folder` in which it recorded where it
// answers.
bool RecordedBy(const std::string& folder, pid_t pid) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < until) {
    for (const std::string& lock : LockFiles(folder))
      if (win::LockHolder(lock) == long(pid) && ReadFile(lock).ends_with(".sock\n")) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// A process of this user's that is bound at `path` and listens there, but never takes a
// call: a slow listener.
struct SilentListener {
  explicit SilentListener(const std::string& path) {
    pid = ::fork();
    if (pid != 0) return;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    ::unlink(path.c_str());
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, 8) != 0)
      ::_exit(2);
    for (;;) ::pause();
  }
  ~SilentListener() {
    if (pid <= 0) return;
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
  pid_t pid = -1;
};

// Waits until a socket file is at `path` (the silent listener bound it).
bool SocketAt(const std::string& path) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  struct stat st {};
  while (::lstat(path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode)) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

TEST(App, ACopyIsFoundWhateverBecameOfItsSocket) {
  struct Case {
    const char* what;
    bool writableFolder;
    std::function<void(const std::string& socket)> change;
  };
  auto remove = [](const std::string& socket) { ::unlink(socket.c_str()); };
  const Case cases[] = {
      {"socket removed", true, remove},
      {"socket removed, program folder unwritable", false, remove},
      {"socket folder removed", true,
       [](const std::string& socket) {
         std::filesystem::remove_all(std::filesystem::path(socket).parent_path());
       }},
      {"socket replaced by a file", true,
       [](const std::string& socket) {
         ::unlink(socket.c_str());
         std::ofstream(socket) << "not a socket";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartPlaces start;
    if (!c.writableFolder) {
      ASSERT_EQ(::mkdir((start.home + "/" + vb::InstanceLock::kFileName).c_str(), 0700), 0);
    }
    const std::string lockFolder = c.writableFolder ? start.home : start.shared.path;
    RunningStart running(start.environment);
    ASSERT_TRUE(Recorded(lockFolder));
    // Ten times over: each later start finds the copy, which made its socket again.
    for (int round = 0; round < 10; ++round) {
      SCOPED_TRACE(round);
      const std::string socket = RecordedSocket(lockFolder);
      ASSERT_FALSE(socket.empty());
      c.change(socket);
      const LaterReply later = AskAsLaterStart(start.environment);
      EXPECT_EQ(later.code, 0) << "1: a second copy ran; 2: no answer";
      EXPECT_EQ(later.pid, long(running.pid));
    }
  }
}

TEST(App, OnlyTheCopyThatRunsIsNamedAsNotAnswering) {
  StartPlaces start;
  RunningStart running(start.environment);
  ASSERT_TRUE(Recorded(start.home));
  const std::string socket = RecordedSocket(start.home);
  ASSERT_FALSE(socket.empty());
  // A slow listener takes the copy's place: the copy takes it back, and answers.
  {
    SilentListener listener(socket);
    ASSERT_TRUE(SocketAt(socket));
    const LaterReply later = AskAsLaterStart(start.environment);
    EXPECT_EQ(later.code, 0) << "1: a second copy ran; 2: no answer";
    EXPECT_EQ(later.pid, long(running.pid));
  }
  // The copy stopped, a slow listener in its place: the copy is named, not the listener.
  ASSERT_TRUE(Stop(running.pid)) << "state " << StateOf(running.pid);
  {
    SilentListener listener(RecordedSocket(start.home));
    ASSERT_TRUE(SocketAt(RecordedSocket(start.home)));
    const LaterReply later = AskAsLaterStart(start.environment, 1500);
    EXPECT_EQ(later.code, 2) << "0: an answer; 1: a second copy ran";
    EXPECT_EQ(later.pid, long(running.pid)) << "the listener is " << listener.pid;
  }
  ::kill(running.pid, SIGCONT);
}

// A socket file at `path` that nobody listens at any more (its process ended).
void DeadSocketAt(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << path;
  ::close(fd);
}

TEST(App, AStartRemovesOnlyTheLocksAndSocketsNoLivingCopyHolds) {
  StartPlaces start;
  unsetenv("XDG_RUNTIME_DIR");
  // A program folder that cannot hold its lock file: the lock and the socket go to this
  // user's folder in the shared place.
  ASSERT_EQ(::mkdir((start.home + "/" + vb::InstanceLock::kFileName).c_str(), 0700), 0);
  // A living copy of another program folder (its lock there, its socket in the shared
  // place), started before the litter is made.
  RunningStart living({{"ORVELCALC_HOME", start.runtime}});
  ASSERT_TRUE(Recorded(start.runtime));
  const std::string livingSocket = RecordedSocket(start.runtime);
  ASSERT_FALSE(livingSocket.empty());
  const std::string own =
      win::MakePrivateFolder(start.shared.path, win::ProgramRuntimeFolderName());
  ASSERT_FALSE(own.empty());
  const std::string uid = std::to_string(::getuid());
  // What killed runs left.
  const std::vector<std::string> dead = {own + "/program-0123456789abcdef.lock",
                                         own + "/program-fedcba9876543210.lock"};
  for (const std::string& path : dead) std::ofstream(path) << "/nowhere.sock\n";
  const std::string deadSocket = own + "/orvelcalc-" + uid + "-1-2.sock";
  DeadSocketAt(deadSocket);
  // What living copies hold, and what is none of the program's.
  const std::string held = own + "/program-00000000000000aa.lock";
  std::ofstream(held) << "";
  const int heldFd = ::open(held.c_str(), O_RDWR);
  ASSERT_EQ(::flock(heldFd, LOCK_EX), 0);
  const std::string boundSocket = own + "/orvelcalc-" + uid + "-3-4.sock";
  const int bound = ::socket(AF_UNIX, SOCK_STREAM, 0);
  {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, boundSocket.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(bound, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  }
  const std::string outside = start.runtime + "/outside.lock";
  std::ofstream(outside) << "kept";
  const std::string link = own + "/program-00000000000000bb.lock";
  std::filesystem::create_symlink(outside, link);
  const std::string otherName = own + "/program-other.lock";
  std::ofstream(otherName) << "";
  const std::string otherSocket = own + "/someone-" + uid + "-5-6.sock";
  DeadSocketAt(otherSocket);
  setenv("ORVELCALC_HOME", start.home.c_str(), 1);
  ASSERT_FALSE(vb::App::PrevInstance());
  for (const std::string& path : dead) EXPECT_FALSE(std::filesystem::exists(path)) << path;
  EXPECT_FALSE(std::filesystem::exists(deadSocket));
  for (const std::string& path : {held, boundSocket, otherName, otherSocket, livingSocket})
    EXPECT_TRUE(std::filesystem::exists(path)) << path;
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadFile(outside), "kept");
  vb::App::ReleaseRunLock();
  // The living copy still answers.
  EXPECT_EQ(AskAsLaterStart({{"ORVELCALC_HOME", start.runtime}}).code, 0);
  ::close(heldFd);
  ::close(bound);
}

TEST(App, KilledRunsLeaveNothingInTheSharedPlaceAfterTheNextStart) {
  StartPlaces start;
  unsetenv("XDG_RUNTIME_DIR");
  // Thirty runs on program folders that cannot hold their lock files, each killed.
  std::vector<std::string> homes;
  for (int i = 0; i < 30; ++i) {
    const std::string home = start.home + "/" + std::to_string(i);
    ASSERT_EQ(::mkdir(home.c_str(), 0700), 0);
    ASSERT_EQ(::mkdir((home + "/" + vb::InstanceLock::kFileName).c_str(), 0700), 0);
    RunningStart run({{"ORVELCALC_HOME", home}, {"XDG_RUNTIME_DIR", ""}});
    ASSERT_TRUE(RecordedBy(start.shared.path, run.pid));
  }
  ASSERT_FALSE(ProgramFolders(start.shared.path).empty());
  setenv("ORVELCALC_HOME", (start.home + "/0").c_str(), 1);
  ASSERT_FALSE(vb::App::PrevInstance());
  // Only the next start's own lock and socket are there while it runs, and nothing once it
  // has ended.
  const std::string own = start.shared.path + "/orvelcalc-" + std::to_string(::getuid());
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(own)) left.push_back(e.path());
  EXPECT_EQ(left.size(), 2u) << ::testing::PrintToString(left);
  vb::App::ReleaseRunLock();
  EXPECT_TRUE(ProgramFolders(start.shared.path).empty())
      << ::testing::PrintToString(ProgramFolders(start.shared.path));
}

TEST(App, TheFallbackLockIsThisUsersOwnInTheSharedPlaceAndGoesAtTheEnd) {
  vb::App::ReleaseRunLock();  // an earlier test's run
  SharedPlace shared;
  // A program folder that cannot hold the lock file (a folder has its name): the lock goes
  // to this user's folder in the shared place, whatever runtime folder the start has.
  const std::string home = MakeTempFolder();
  const std::string runtime = MakeTempFolder();
  ASSERT_FALSE(home.empty());
  ASSERT_FALSE(runtime.empty());
  ASSERT_EQ(::mkdir((home + "/" + vb::InstanceLock::kFileName).c_str(), 0700), 0);
  setenv("ORVELCALC_HOME", home.c_str(), 1);
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);

  EXPECT_FALSE(vb::App::PrevInstance());
  const std::string own = shared.path + "/orvelcalc-" + std::to_string(::getuid());
  ASSERT_EQ(ProgramFolders(shared.path), std::vector<std::string>{own});
  ASSERT_EQ(LockFiles(own).size(), 1u);
  const std::string file = std::filesystem::path(LockFiles(own)[0]).filename();
  struct stat folder {};
  ASSERT_EQ(::lstat(own.c_str(), &folder), 0);
  EXPECT_EQ(folder.st_mode & 0777, 0700u);
  vb::App::ReleaseRunLock();
  EXPECT_TRUE(ProgramFolders(shared.path).empty()) << "the lock's folder goes at the end";
  EXPECT_TRUE(ProgramFolders(runtime).empty()) << "the socket's folder goes at the end";

  // Another user made the folder first and holds a lock of the same name in it (a folder
  // open to others stands for it where the test cannot act as another user): it is passed
  // over, with a word, and this run starts as the only copy in a folder of its own.
  ASSERT_EQ(::mkdir(own.c_str(), 0777), 0);
  ::chmod(own.c_str(), 0777);
  if (::getuid() == 0) {
    ASSERT_EQ(::chown(own.c_str(), 65534, 65534), 0);
  }
  {
    vb::InstanceLock foreign(own, file.c_str());
    ASSERT_TRUE(foreign.Holds());
    testing::internal::CaptureStderr();
    EXPECT_FALSE(vb::App::PrevInstance());
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(own + " is not used"), std::string::npos) << said;
    const std::vector<std::string> folders = ProgramFolders(shared.path);
    ASSERT_EQ(folders.size(), 2u);
    EXPECT_EQ(LockFiles(folders[1]).size(), 1u) << folders[1];
    vb::App::ReleaseRunLock();
  }

  unsetenv("ORVELCALC_HOME");
  unsetenv("XDG_RUNTIME_DIR");
  std::filesystem::remove_all(home);
  std::filesystem::remove_all(runtime);
}

}  // namespace
