#include "runtime/App.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "Product.h"
#include "platform/LockHolder.h"
#include "platform/Module.h"
#include "platform/PrivateFolder.h"
#include "platform/RunningCopy.h"
#include "platform/SessionEnd.h"
#include "platform/WindowQueue.h"

namespace vb {

InstanceLock::InstanceLock(const std::string& folder, const char* fileName)
    : path_(folder + "/" + fileName) {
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
    name_ = win::ProgramRuntimeFolderName() + "-" + std::to_string(file.st_dev) + "-" +
            std::to_string(file.st_ino);
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
      struct stat now {};
      if (::stat(path_.c_str(), &now) == 0 && now.st_dev == file.st_dev &&
          now.st_ino == file.st_ino)
        return;      // this claim holds it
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

void InstanceLock::GiveWay() {
  if (!Holds()) return;
  ::close(fd_);
  fd_ = -1;
  prevInstance_ = true;
}

bool InstanceLock::Record(const std::string& line) {
  if (!Holds()) return false;
  const std::string text = line + "\n";
  if (::pwrite(fd_, text.data(), text.size(), 0) != ssize_t(text.size())) return false;
  return ::ftruncate(fd_, off_t(text.size())) == 0;
}

std::string InstanceLock::Recorded() const {
  // Read by a later claim: a new descriptor, so the holder's lock is not touched.
  const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return "";
  struct stat file {};
  std::string text;
  if (::fstat(fd, &file) == 0 && S_ISREG(file.st_mode) && file.st_uid == ::getuid()) {
    char buffer[kMaxRecorded];
    const ssize_t n = ::pread(fd, buffer, sizeof buffer, 0);
    if (n > 0) text.assign(buffer, size_t(n));
  }
  ::close(fd);
  const size_t end = text.find('\n');
  return end == std::string::npos ? "" : text.substr(0, end);
}

namespace App {

namespace {

std::string& TitleText() {
  static std::string title = Product::kName;
  return title;
}

// The lock file's name in a shared folder, for a program folder that cannot hold its own:
// named after the program folder (FNV-1a of its path), so that copies of other program
// folders keep their own locks there.
std::string SharedLockFileName(const std::string& appPath) {
  uint64_t hash = 0xcbf29ce484222325u;
  for (unsigned char c : appPath) hash = (hash ^ c) * 0x100000001b3u;
  char name[48];
  std::snprintf(name, sizeof name, "program-%016llx.lock", static_cast<unsigned long long>(hash));
  return name;
}

// A folder whose own lock file is held by another claim, when `folder` holds that file.
std::unique_ptr<InstanceLock> HeldElsewhere(const std::string& folder, const std::string& file) {
  struct stat st {};
  if (::lstat((folder + "/" + file).c_str(), &st) != 0) return nullptr;
  auto claim = std::make_unique<InstanceLock>(folder, file.c_str());
  return claim->PrevInstance() ? std::move(claim) : nullptr;
}

// The claim on the lock of a program folder that cannot hold its lock file: a lock file
// in this user's private folders in the shared place (/tmp, never a place the start's
// environment names, so that every start meets at it). Another user may have made the
// usual folder first; a folder of a random name serves then (platform/PrivateFolder.h),
// and every start looks through all of this user's folders there for a copy that holds
// the lock. Null when no folder can be made; `folder` is where the claim was made.
std::unique_ptr<InstanceLock> ClaimInSharedPlace(const std::string& appPath, std::string& folder) {
  const std::string base = win::SharedTempFolder();
  const std::string name = win::ProgramRuntimeFolderName();
  const std::string file = SharedLockFileName(appPath);
  // The folder may go between the look and the claim (a copy of another program folder
  // removes it as it ends when it is empty): looked for again then.
  constexpr int kTries = 4;
  for (int i = 0; i < kTries; ++i) {
    const std::vector<std::string> folders = win::OwnPrivateFolders(base, name);
    for (const std::string& f : folders)
      if (auto held = HeldElsewhere(f, file)) {
        folder = f;
        return held;
      }
    folder = folders.empty() ? win::MakePrivateFolder(base, name) : folders.front();
    if (folder.empty()) return nullptr;
    auto claim = std::make_unique<InstanceLock>(folder, file.c_str());
    if (claim->PrevInstance()) return claim;
    if (!claim->Holds()) continue;
    // Two starts at the same moment may each have made a folder of its own: one that sees
    // the other's lock held gives way to it (the claims look again while they wait, and
    // then meet in the first folder).
    for (const std::string& f : win::OwnPrivateFolders(base, name)) {
      if (f == folder) continue;
      if (auto held = HeldElsewhere(f, file)) {
        claim->ReleaseAndRemove();
        ::rmdir(folder.c_str());
        folder = f;
        return held;
      }
    }
    return claim;
  }
  return nullptr;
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

// The run's lock on the program folder itself (a descriptor of the folder, locked), -1
// while it holds none; and whether the last claim found it held by another process while
// the lock file was free.
int& FolderLock() {
  static int fd = -1;
  return fd;
}
bool& FolderHeldElsewhere() {
  static bool held = false;
  return held;
}

enum class FolderClaim { Held, HeldElsewhere, None };

// Locks the program folder for the run. The folder is what the copies share and no start
// can swap under a running copy (its lock file can be removed or replaced meanwhile).
FolderClaim ClaimFolder(const std::string& folder) {
  if (FolderLock() >= 0) return FolderClaim::Held;
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return FolderClaim::None;
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
    FolderLock() = fd;
    return FolderClaim::Held;
  }
  const bool elsewhere = errno == EWOULDBLOCK;
  ::close(fd);
  return elsewhere ? FolderClaim::HeldElsewhere : FolderClaim::None;
}

void ReleaseFolder() {
  if (FolderLock() >= 0) ::close(FolderLock());
  FolderLock() = -1;
}

// Whether `name` is a lock file's name in the shared place (SharedLockFileName).
bool IsSharedLockFileName(std::string_view name) {
  constexpr std::string_view kPrefix = "program-", kSuffix = ".lock";
  constexpr size_t kHexDigits = 16;
  if (name.size() != kPrefix.size() + kHexDigits + kSuffix.size() || !name.starts_with(kPrefix) ||
      !name.ends_with(kSuffix))
    return false;
  return name.substr(kPrefix.size(), kHexDigits).find_first_not_of("0123456789abcdef") ==
         std::string_view::npos;
}

// Removes the lock files in this user's folders in the shared place that no process holds:
// those of runs that were killed (a run removes its own as it ends). Each is taken as a
// claim takes it and removed while held, so that a start claiming it at the same moment
// either sees it held, or finds it gone and makes it anew (InstanceLock). Links, other
// users' files and other names stay. The folders go when that leaves them empty.
void RemoveAbandonedLockFiles() {
  const std::string name = win::ProgramRuntimeFolderName();
  for (const std::string& folder : win::OwnPrivateFolders(win::SharedTempFolder(), name)) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) continue;
    bool any = false;
    while (const dirent* entry = ::readdir(dir)) {
      if (!IsSharedLockFileName(entry->d_name)) continue;
      const int fd = ::openat(::dirfd(dir), entry->d_name,
                              O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
      if (fd < 0) continue;
      struct stat file {};
      struct stat now {};
      // Held by another claim (a living copy, or this run's own) when the lock is not free.
      if (::fstat(fd, &file) == 0 && S_ISREG(file.st_mode) && file.st_uid == ::getuid() &&
          ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
          ::fstatat(::dirfd(dir), entry->d_name, &now, AT_SYMLINK_NOFOLLOW) == 0 &&
          now.st_dev == file.st_dev && now.st_ino == file.st_ino &&
          ::unlinkat(::dirfd(dir), entry->d_name, 0) == 0)
        any = true;
      ::close(fd);
    }
    ::closedir(dir);
    if (any) ::rmdir(folder.c_str());
  }
}

// What runs that were killed left in this user's folders for locks and sockets.
void RemoveAbandonedRunFiles() {
  RemoveAbandonedLockFiles();
  win::RemoveAbandonedSocketFiles();
}

// Takes a claim that holds the lock as the run's, and answers later instances under it.
void HoldLock(std::unique_ptr<InstanceLock> lock) {
  RunLock() = std::move(lock);
  if (!RunLock()->Holds()) return;
  // What killed runs left in this user's folders for locks and sockets goes first.
  RemoveAbandonedRunFiles();
  // Later instances learn from the lock file where this one answers, whatever their
  // environment; a socket made again (its file was removed) is recorded again.
  win::AnswerAsRunningCopy(RunName(), [](const std::string& path) {
    if (RunLock() && RunLock()->Holds()) RunLock()->Record(path);
  });
  // A process that ends without ReleaseRunLock (the driver, a test) leaves no socket
  // file or lock folder behind either.
  static const bool released = std::atexit([] { ReleaseRunLock(); }) == 0;
  (void)released;
}

}  // namespace

namespace {

// The claim on the lock file: in the program folder, else in the shared place; one that
// neither holds it nor sees it held when neither can hold a lock file.
std::unique_ptr<InstanceLock> ClaimFile() {
  RunLockFolder() = Path();
  RunLockInFallback() = false;
  auto claim = std::make_unique<InstanceLock>(RunLockFolder());
  if (claim->Holds() || claim->PrevInstance()) return claim;
  std::string folder;
  if (auto shared = ClaimInSharedPlace(Path(), folder)) {
    RunLockFolder() = folder;
    RunLockInFallback() = true;
    return shared;
  }
  // No folder at all: the run goes without a lock (it cannot keep to one copy).
  return claim;
}

// The run's claim: the lock file's, and with it the program folder's own lock. A free lock
// file in a folder another process holds is one that was replaced or removed under a
// running copy: the claim gives way, and the start asks who runs.
std::unique_ptr<InstanceLock> Claim() {
  auto claim = ClaimFile();
  FolderHeldElsewhere() = false;
  if (claim->Holds() && ClaimFolder(Path()) == FolderClaim::HeldElsewhere) {
    FolderHeldElsewhere() = true;
    claim->GiveWay();
  }
  return claim;
}

}  // namespace

bool PrevInstance() {
  std::unique_ptr<InstanceLock>& lock = RunLock();
  if (!lock) HoldLock(Claim());
  return lock->PrevInstance();
}

namespace {

// The process that holds the run's lock: the program folder's, else the lock file's; 0
// when none is seen.
long HolderOfTheRun() {
  if (const long holder = win::LockHolder(Path()); holder > 0) return holder;
  return RunLock() ? win::LockHolder(RunLock()->FilePath()) : 0;
}

}  // namespace

RunningInstanceReply AskRunningInstance(unsigned waitMs) {
  RunningInstanceReply reply;
  if (!PrevInstance()) {
    reply.gone = true;  // this instance holds the lock: no other one runs
    return reply;
  }
  const std::string name = RunName();
  // Where the running instance answers, as it recorded beside its lock (read again at
  // every look: an instance still starting may not have recorded it yet).
  std::string recordedAt = RunLock()->Recorded();
  // Between looks: a lock let go of makes this instance the running one.
  auto stillHeld = [&recordedAt] {
    std::unique_ptr<InstanceLock> claim = Claim();
    if (claim->Holds()) {
      HoldLock(std::move(claim));
      return false;
    }
    if (claim->PrevInstance()) recordedAt = claim->Recorded();
    return true;
  };
  // Where to call: the record, and where the process that holds the lock listens,
  // whatever the environment it was started from (the record says nothing when the lock
  // file was replaced or removed, and may name a place another process took since).
  auto hinted = [&recordedAt] {
    std::vector<std::string> places{recordedAt};
    const long holder = HolderOfTheRun();
    if (holder > 0) {
      for (std::string& path : win::ListeningSocketPaths(holder)) places.push_back(std::move(path));
    }
    return places;
  };
  const win::RunningCopyReply asked = win::AskRunningCopy(name, waitMs, stillHeld, hinted);
  reply.answered = asked.answered;
  reply.gone = asked.gone;
  reply.foreign = asked.foreign;
  reply.pid = asked.answered ? asked.pid : 0;
  if (asked.answered || asked.gone || win::SessionEndRequested()) return reply;
  // Nothing answered as the copy. The copy that runs is the process that holds the lock;
  // it alone is named as the one that does not answer (stopped, or hanging), never a
  // listener that took its place.
  const long holder = HolderOfTheRun();
  if (holder > 0 && win::RunsThisProgram(holder)) {
    reply.pid = holder;
    return reply;
  }
  if (FolderHeldElsewhere() && asked.pid == 0) {
    // What holds the folder is no copy of this program: this instance runs, on the lock
    // file alone.
    std::unique_ptr<InstanceLock> claim = ClaimFile();
    if (claim->Holds()) {
      HoldLock(std::move(claim));
      reply.gone = true;
    }
  }
  return reply;
}

std::string RunName() {
  struct stat folder {};
  if (::stat(Path().c_str(), &folder) == 0 && S_ISDIR(folder.st_mode))
    return win::ProgramRuntimeFolderName() + "-" + std::to_string(folder.st_dev) + "-" +
           std::to_string(folder.st_ino);
  const std::unique_ptr<InstanceLock>& lock = RunLock();
  return lock ? lock->Name() : std::string();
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
  ReleaseFolder();
}

}  // namespace App

void DoEvents() {
  win::DoEvents();
}

void DoEventsExceptKeys() {
  win::DoEventsExceptKeys();
}

}  // namespace vb
