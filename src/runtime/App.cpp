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
#include "platform/RunningCopy.h"
#include "platform/WindowQueue.h"

namespace vb {

InstanceLock::InstanceLock(const std::string& folder) {
  const std::string path = folder + "/" + kFileName;
  // No O_TRUNC and no write: a later claim leaves the holder's file as it is.
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd_ < 0) return;
  struct stat file {};
  if (::fstat(fd_, &file) == 0)
    name_ = "orvelcalc-" + std::to_string(::getuid()) + "-" + std::to_string(file.st_dev) + "-" +
            std::to_string(file.st_ino);
  if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return;  // this claim holds it
  prevInstance_ = errno == EWOULDBLOCK;
  ::close(fd_);
  fd_ = -1;
}

InstanceLock::~InstanceLock() {
  if (fd_ >= 0) ::close(fd_);  // closing the last descriptor releases the lock
}

namespace App {

namespace {

std::string& TitleText() {
  static std::string title = "Orvel Calculator";
  return title;
}

// The lock folder when the program folder cannot hold the lock file: the user's runtime
// folder, in a sub-folder named after a hash of the program folder.
std::string FallbackLockFolder(const std::string& appPath) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::string base = (runtime && *runtime) ? runtime : "/tmp";
  std::string folder = base + "/orvelcalc-" +
                       std::to_string(std::hash<std::string>{}(appPath)&0xFFFFFFFFu) + "-" +
                       std::to_string(::getuid());
  ::mkdir(folder.c_str(), 0700);
  return folder;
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

// Takes a claim that holds the lock as the run's, and answers later instances under it.
void HoldLock(std::unique_ptr<InstanceLock> lock) {
  RunLock() = std::move(lock);
  if (RunLock()->Holds()) win::AnswerAsRunningCopy(RunLock()->Name());
}

}  // namespace

bool PrevInstance() {
  std::unique_ptr<InstanceLock>& lock = RunLock();
  if (!lock) {
    RunLockFolder() = Path();
    auto claim = std::make_unique<InstanceLock>(RunLockFolder());
    if (!claim->Holds() && !claim->PrevInstance()) {
      RunLockFolder() = FallbackLockFolder(Path());
      claim = std::make_unique<InstanceLock>(RunLockFolder());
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
    auto claim = std::make_unique<InstanceLock>(RunLockFolder());
    if (!claim->Holds()) return true;
    HoldLock(std::move(claim));
    return false;
  };
  const win::RunningCopyReply asked = win::AskRunningCopy(name, waitMs, stillHeld);
  reply.answered = asked.answered;
  reply.gone = asked.gone;
  reply.pid = asked.pid;
  return reply;
}

}  // namespace App

void DoEvents() {
  win::DoEvents();
}

}  // namespace vb
