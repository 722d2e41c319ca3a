#include "runtime/App.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <memory>

#include "platform/Module.h"
#include "platform/PrivateFolder.h"
#include "platform/RunningCopy.h"
#include "platform/WindowQueue.h"

namespace vb {

InstanceLock::InstanceLock(const std::string& folder) : path_(folder + "/" + kFileName) {
  // A holder that removes its lock file as it ends (the fallback folder's) leaves a claim
  // that opened the file just before that holding a lock on a file no longer there: such
  // a claim opens the file anew.
  constexpr int kTries = 8;
  for (int i = 0; i < kTries; ++i) {
    // No O_TRUNC and no write: a later claim leaves the holder's file as it is. No link
    // is followed to the file either.
    fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0) return;
    struct stat file {};
    if (::fstat(fd_, &file) != 0) {
      ::close(fd_);
      fd_ = -1;
      return;
    }
    name_ = "orvelcalc-" + std::to_string(::getuid()) + "-" + std::to_string(file.st_dev) + "-" +
            std::to_string(file.st_ino);
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
      struct stat now {};
      if (::stat(path_.c_str(), &now) == 0 && now.st_dev == file.st_dev &&
          now.st_ino == file.st_ino)
        return;  // this claim holds it
      ::close(fd_);  // the file was removed meanwhile
      fd_ = -1;
      continue;
    }
    prevInstance_ = errno == EWOULDBLOCK;
    ::close(fd_);
    fd_ = -1;
    return;
  }
}

InstanceLock::~InstanceLock() {
  if (fd_ >= 0) ::close(fd_);  // closing the last descriptor releases the lock
}

void InstanceLock::ReleaseAndRemove() {
  if (!Holds()) return;
  // Removed while still held, so that no claim takes the lock on the old file.
  ::unlink(path_.c_str());
  ::close(fd_);
  fd_ = -1;
}

namespace App {

namespace {

std::string& TitleText() {
  static std::string title = "Orvel Calculator";
  return title;
}

// The lock folder when the program folder cannot hold the lock file: a private folder
// of this user (platform/PrivateFolder.h) in the user's runtime folder, or in /tmp when
// there is none, named after a hash of the program folder. A folder of that name that
// another user made first, or a link, is refused with a word and another name taken.
std::string FallbackLockFolder(const std::string& appPath) {
  std::string base = win::PrivateRuntimeFolder();
  if (base.empty()) base = "/tmp";
  return win::MakePrivateFolder(
      base, "orvelcalc-" + std::to_string(std::hash<std::string>{}(appPath)&0xFFFFFFFFu) + "-" +
                std::to_string(::getuid()));
}

}  // namespace

std::string Path() {
  return win::ModuleFolder();
}

std::string EXEName() {
  std::string file = win::ModuleFileName();
  size_t slash = file.rfind('/');
  return slash == std::string::npos ? file : file.substr(slash + 1);
}

const std::string& Title() {
  return TitleText();
}
void set_Title(std::string_view title) {
  TitleText() = title;
}

namespace {

// The run's claim, made by the first question, and the folder it was made in.
std::unique_ptr<InstanceLock>& RunLock() {
  static std::unique_ptr<InstanceLock> lock;
  return lock;
}
std::string& RunLockFolder() {
  static std::string folder;
  return folder;
}
// Whether the run's lock lives in a fallback folder, which goes at the end of the run.
bool& RunLockInFallback() {
  static bool fallback = false;
  return fallback;
}

// Takes a claim that holds the lock as the run's, and answers later instances under it.
void HoldLock(std::unique_ptr<InstanceLock> lock) {
  RunLock() = std::move(lock);
  if (!RunLock()->Holds()) return;
  win::AnswerAsRunningCopy(RunLock()->Name());
  // A process that ends without ReleaseRunLock (the driver, a test) leaves no socket
  // file or lock folder behind either.
  static const bool released = std::atexit([] { ReleaseRunLock(); }) == 0;
  (void)released;
}

}  // namespace

bool PrevInstance() {
  std::unique_ptr<InstanceLock>& lock = RunLock();
  if (!lock) {
    RunLockFolder() = Path();
    auto claim = std::make_unique<InstanceLock>(RunLockFolder());
    if (!claim->Holds() && !claim->PrevInstance()) {
      // No folder at all: the run goes without a lock (it cannot keep to one copy).
      if (std::string folder = FallbackLockFolder(Path()); !folder.empty()) {
        RunLockFolder() = folder;
        RunLockInFallback() = true;
        claim = std::make_unique<InstanceLock>(RunLockFolder());
      }
    }
    HoldLock(std::move(claim));
  }
  return lock->PrevInstance();
}

RunningInstanceReply AskRunningInstance(unsigned waitMs) {
  RunningInstanceReply reply;
  if (!PrevInstance()) {
    reply.gone = true;  // this instance holds the lock: no other one runs
    return reply;
  }
  const std::string name = RunLock()->Name();
  // Between looks: a lock let go of makes this instance the running one.
  auto stillHeld = [] {
    // A fallback folder goes with the copy that held the lock in it: made again.
    if (RunLockInFallback())
      if (std::string folder = FallbackLockFolder(Path()); !folder.empty()) RunLockFolder() = folder;
    auto claim = std::make_unique<InstanceLock>(RunLockFolder());
    if (!claim->Holds()) return true;
    HoldLock(std::move(claim));
    return false;
  };
  const win::RunningCopyReply asked = win::AskRunningCopy(name, waitMs, stillHeld);
  reply.answered = asked.answered;
  reply.gone = asked.gone;
  reply.pid = asked.pid;
  reply.foreign = asked.foreign;
  return reply;
}

void ReleaseRunLock() {
  std::unique_ptr<InstanceLock>& lock = RunLock();
  if (!lock) return;
  win::StopAnsweringAsRunningCopy();
  if (lock->Holds() && RunLockInFallback()) {
    // The fallback folder was made for this run's lock alone: it goes with it.
    lock->ReleaseAndRemove();
    ::rmdir(RunLockFolder().c_str());
  }
  lock.reset();
}

}  // namespace App

void DoEvents() {
  win::DoEvents();
}

}  // namespace vb
