#include "platform/File.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <utility>
#include <vector>

#include "Product.h"
#include "platform/Handles.h"
#include "platform/LockHolder.h"
#include "platform/Path.h"

namespace win {

bool ReadWholeFile(const std::string& path, std::string& out, size_t maxBytes, int* error) {
  auto fail = [&](int e) {
    if (error) *error = e;
    return false;
  };
  out.clear();
  // Non-blocking, so that a FIFO in place of a file cannot stall the program; regular
  // files read the same either way.
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return fail(errno);
  struct stat st;
  if (fstat(fd, &st) != 0) {
    int e = errno;
    close(fd);
    return fail(e);
  }
  if (!S_ISREG(st.st_mode)) {
    close(fd);
    return fail(S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
  }
  if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
    close(fd);
    return fail(EFBIG);
  }
  out.reserve(static_cast<size_t>(st.st_size));
  char chunk[65536];
  for (;;) {
    ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      int e = errno;
      close(fd);
      out.clear();
      return fail(e);
    }
    if (n == 0) break;
    if (out.size() + static_cast<size_t>(n) > maxBytes) {
      close(fd);
      out.clear();
      return fail(EFBIG);
    }
    out.append(chunk, static_cast<size_t>(n));
  }
  close(fd);
  return true;
}

namespace {

// Symbolic links followed from a path to the file it names before the path counts as a
// loop (the kernel's own limit for a path's resolution).
constexpr int kMaxLinkHops = 40;

std::atomic<uint64_t> g_atomicWrites{0};
std::atomic<uint64_t> g_folderSyncs{0};

// The file a write to `path` replaces: the path itself, or the end of the chain of
// symbolic links it starts, in its real folder. False for a loop, an unreadable link,
// or a folder that does not exist.
bool WriteTarget(const std::string& path, std::string& target) {
  std::string current = path;
  for (int hops = 0;; ++hops) {
    struct stat st;
    if (lstat(current.c_str(), &st) != 0) {
      if (errno != ENOENT) return false;
      break;  // a new file, or the missing end of a link
    }
    if (!S_ISLNK(st.st_mode)) break;
    if (hops == kMaxLinkHops) return false;
    std::string link(static_cast<size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1, '\0');
    ssize_t n = readlink(current.c_str(), link.data(), link.size());
    if (n <= 0 || static_cast<size_t>(n) >= link.size()) return false;
    link.resize(static_cast<size_t>(n));
    current = link.front() == '/' ? link : ParentFolder(current) + "/" + link;
  }
  if (current == path) {
    target = path;
    return true;
  }
  char* folder = realpath(ParentFolder(current).c_str(), nullptr);
  if (!folder) return false;
  target = std::string(folder) + "/" + LastComponent(current);
  std::free(folder);
  return true;
}

// The new file of WriteFileAtomically is "." + the target's name + "." + six random
// letters or digits (mkostemp fills in the X's), so that it is hidden beside the file it
// replaces and never takes another file's name.
constexpr std::string_view kAtomicTempPrefix = ".";
constexpr std::string_view kAtomicTempTemplate = ".XXXXXX";

bool IsAsciiLetterOrDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

bool IsAtomicWriteTempName(std::string_view target, std::string_view name) {
  const size_t randomPart = kAtomicTempTemplate.size() - 1;
  if (target.empty() ||
      name.size() != kAtomicTempPrefix.size() + target.size() + kAtomicTempTemplate.size() ||
      !name.starts_with(kAtomicTempPrefix))
    return false;
  name.remove_prefix(kAtomicTempPrefix.size());
  // The target's name as the folder spells it may differ in case from the name asked for.
  if (!EqualsNoCase(name.substr(0, target.size()), target)) return false;
  name.remove_prefix(target.size());
  if (name.front() != kAtomicTempTemplate.front()) return false;
  name.remove_prefix(1);
  return name.size() == randomPart && std::all_of(name.begin(), name.end(), IsAsciiLetterOrDigit);
}

int RemoveAtomicWriteLeftovers(const std::string& path) {
  const std::string target = LastComponent(path);
  DIR* d = opendir(ParentFolder(path).c_str());
  if (!d) return 0;
  std::vector<std::string> names;
  while (dirent* e = readdir(d))
    if (IsAtomicWriteTempName(target, e->d_name)) names.emplace_back(e->d_name);
  int removed = 0;
  for (const std::string& name : names) {
    struct stat st;
    // Only regular files: a link or a folder of that name is not one of ours. unlinkat
    // removes a name, never what a link points to.
    if (fstatat(dirfd(d), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
      continue;
    if (unlinkat(dirfd(d), name.c_str(), 0) == 0) ++removed;
  }
  closedir(d);
  return removed;
}

namespace {

// How far the committer of a staged save has come: the new file's contents written whole,
// then flushed, then each of its renames in turn (kFlushed + the renames made). One process
// makes every step of a save, so no step is ever made twice or by two at once; the other
// threads only read it. For a commit made by the flushing process it lies in memory that
// process shares with the program, so that the program knows, however that process or the
// program itself ends, which steps are made.
// For the tests' hook only: before the flushing process waits for an earlier run's, and
// before a new file is made.
constexpr int kWaiting = -2;
constexpr int kMaking = -1;
constexpr int kWritten = 1;
constexpr int kFlushed = 2;
struct SaveProgress {
  std::atomic<int> stage{0};
  std::atomic<int> error{0};  // the errno of the step that failed; 0 while none did
  // Whether the new file is made, and the name it was made under (a temporary name is
  // drawn by whoever makes it).
  std::atomic<int> made{0};
  char name[PATH_MAX] = {};
};
static_assert(std::atomic<int>::is_always_lock_free);
// What the flushing process of a commit says of itself, in the memory it shares with the
// program: whether it waits for the flushing process of an earlier run to finish first.
struct FlushingState {
  std::atomic<int> waitsForEarlier{0};
};

// The files of a save whose writing, flush and renames are still to come: each new file
// is made (empty) at once, and its contents, flush and renames wait for the commit, in that
// order. The program's thread adds and commits them; the watchdog of a stalled end (another
// thread, while the program's is blocked) only reads what an entry says about itself and
// its progress. Entries are freed only when no other thread can be using them.
// How a save's new file comes to be: made already (fd open), or made by whoever commits
// it, under a temporary name drawn then (the first rename's source is the template) or
// under a name of its own that must not be taken.
enum class Making { Made, TemporaryName, NewName };

struct StagedSave {
  int fd = -1;  // the new file, open for its contents and its flush
  Making making = Making::Made;
  std::string newName;     // Making::NewName: the name the new file is made under
  std::string makeFolder;  // made first (ignored when there), empty for none
  mode_t mode = 0644;      // the new file's permission bits
  // A file whose contents, as they are when the new file is written, come first in it, then
  // `joiner` (when both are not empty), then `bytes`; empty for none.
  std::string before;
  std::string joiner;
  std::string bytes;   // its contents, written by the committer
  bool writes = true;  // false: the caller wrote the file (StageFlushAndRenames)
  std::vector<std::pair<std::string, std::string>> renames;
  std::string folder;  // flushed once the renames are made
  SaveGroup::LateFailure late;
  // Whether a new file that never took a name goes when its save fails (WriteFileAtomically's:
  // the old file is whole beside it). A new file of StageNewFile stays: it may hold what
  // nothing else holds.
  bool removeWhenFailed = false;
  SaveProgress own;  // a commit made in this process
  std::atomic<SaveProgress*> progress{&own};
  std::atomic<bool> dropped{false};  // given up for a newer save of the same file
  bool replaces = false;             // a WriteFileAtomically, counted by AtomicFileWriteCount
};

// Room enough for every file of the program's end; a save beyond it is made at once.
constexpr int kMaxStagedSaves = 32;
std::atomic<StagedSave*> g_staged[kMaxStagedSaves];
std::atomic<int> g_stagedCount{0};
// Held by whoever frees the entries: the program's thread while it empties the list, the
// watchdog for good once it has looked at them (the process is ending then).
std::atomic<bool> g_stagedHeld{false};
// Taken by the program's threads while they add or free entries (never by the watchdog,
// and never held across a write, a flush or a rename).
std::mutex g_stagedMutex;
thread_local int t_groupDepth = 0;
// The flushing process of the commit under way, 0 while none runs; and the memory it
// shares with the program (the saves' progress), freed with the saves.
std::atomic<pid_t> g_flushProcess{0};
void* g_sharedMemory = nullptr;
size_t g_sharedMemoryBytes = 0;
std::atomic<FlushingState*> g_flushingState{nullptr};
std::atomic<SaveStepHook> g_stepHook{nullptr};
// The file whose lock (flock, exclusive) every flushing process of the runs that share it
// holds while it works, opened by the program at its start (UseSaveOrderLock): -1 while
// there is none. A later run's flushing process waits for an earlier one's, so that their
// saves land in the order the runs made them, and a start sees whether one still works.
int g_orderLock = -1;
std::string g_orderLockPath;

// Writes all the bytes; false (errno set) when a write fails.
bool WriteAll(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// The name under which the save's new contents stand after `renamed` renames.
const std::string& CurrentName(const StagedSave& save, size_t renamed) {
  return renamed == 0 ? save.renames.front().first : save.renames[renamed - 1].second;
}

size_t RenamesMade(int stage) {
  return stage > kFlushed ? static_cast<size_t>(stage - kFlushed) : 0;
}

// Copies the regular file at `path`, as it is now, to the end of `fd`: how many bytes, 0 when
// there is no such file (or it is no regular file), -1 (errno set) when the copy fails.
// Only system calls and the stack: it runs in the flushing process.
off_t CopyFileInto(int fd, const char* path) {
  const int in = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (in < 0) return errno == ENOENT ? 0 : -1;
  struct stat st;
  if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(in);
    return 0;
  }
  off_t copied = 0;
  bool plain = false;  // copy_file_range not taken between these files: read and write
  for (;;) {
    ssize_t n = -1;
    if (!plain) {
      n = ::copy_file_range(in, nullptr, fd, nullptr, size_t{1} << 30, 0);
      if (n < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) {
        plain = true;
        continue;
      }
    } else {
      char piece[65536];
      n = ::read(in, piece, sizeof piece);
      if (n > 0 && !WriteAll(fd, std::string_view(piece, static_cast<size_t>(n)))) n = -1;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      ::close(in);
      errno = error;
      return -1;
    }
    if (n == 0) break;
    copied += n;
  }
  ::close(in);
  return copied;
}

// Notes in the progress that the save's new file is made, and its name.
void NoteMade(const StagedSave& save, SaveProgress& progress) {
  static const std::string kNoName;
  const std::string& name = save.making == Making::NewName ? save.newName
                            : save.renames.empty()         ? kNoName
                                                           : save.renames.front().first;
  const size_t length = std::min(name.size(), sizeof progress.name - 1);
  std::memcpy(progress.name, name.data(), length);
  progress.name[length] = '\0';
  progress.made.store(1);
}

// Makes the new file of a save that the committer makes (its folder first, when asked),
// notes its name in the progress and leaves it open in save.fd; false (errno set) when it
// cannot be made. Only system calls: it runs in the flushing process.
bool MakeNewFile(StagedSave& save, SaveProgress& progress) {
  if (!save.makeFolder.empty() && ::mkdir(save.makeFolder.c_str(), 0755) != 0 && errno != EEXIST)
    return false;
  std::string& name =
      save.making == Making::TemporaryName ? save.renames.front().first : save.newName;
  if (save.making == Making::TemporaryName)
    save.fd = ::mkostemp(name.data(), O_CLOEXEC);
  else
    save.fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (save.fd < 0) return false;
  if (save.making == Making::TemporaryName && ::fchmod(save.fd, save.mode) != 0) {
    const int error = errno;
    ::close(save.fd);
    save.fd = -1;
    ::unlink(name.c_str());
    errno = error;
    return false;
  }
  NoteMade(save, progress);
  return true;
}

// Every step of one save in order: its contents, its flush, its renames; the progress says
// how far it came and why it stopped. Only system calls and memory prepared beforehand: it
// runs in the flushing process, forked from a program with other threads. `index` is the
// save's place in its commit (for the tests' hook).
void RunSaveSteps(StagedSave& save, size_t index) {
  SaveProgress& progress = *save.progress.load();
  const SaveStepHook hook = g_stepHook.load();
  int error = 0;
  const char* first = save.renames.empty() ? "" : save.renames.front().first.c_str();
  if (progress.error.load() != 0) return;  // its new file could not be made
  if (save.fd < 0 && !MakeNewFile(save, progress)) {
    progress.error.store(errno ? errno : EIO);
    return;  // nothing was made, nothing is left
  }
  if (hook) hook(index, 0, first);
  if (save.writes) {
    struct stat st;
    off_t expected = static_cast<off_t>(save.bytes.size());
    if (!save.before.empty()) {
      const off_t copied = CopyFileInto(save.fd, save.before.c_str());
      if (copied < 0) error = errno ? errno : EIO;
      if (copied > 0 && !save.bytes.empty()) {
        if (!WriteAll(save.fd, save.joiner)) error = errno ? errno : EIO;
        expected += static_cast<off_t>(save.joiner.size());
      }
      expected += copied > 0 ? copied : 0;
    }
    if (error == 0 && !WriteAll(save.fd, save.bytes)) error = errno ? errno : EIO;
    if (error == 0 && ::fstat(save.fd, &st) != 0) error = errno;
    if (error == 0 && st.st_size != expected) error = EIO;
  }
  if (error == 0) {
    progress.stage.store(kWritten);
    if (hook) hook(index, kWritten, first);
    if (::fsync(save.fd) != 0) error = errno;
  }
  if (::close(save.fd) != 0 && error == 0) error = errno;
  save.fd = -1;
  if (error == 0) progress.stage.store(kFlushed);
  for (size_t i = 0; error == 0 && i < save.renames.size(); ++i) {
    if (hook) hook(index, kFlushed + static_cast<int>(i), save.renames[i].first.c_str());
    const auto& [from, to] = save.renames[i];
    if (::rename(from.c_str(), to.c_str()) != 0)
      error = errno;
    else
      progress.stage.store(kFlushed + static_cast<int>(i) + 1);
  }
  if (error == 0) return;
  if (save.removeWhenFailed && progress.stage.load() <= kFlushed)
    ::unlink(save.renames.front().first.c_str());
  progress.error.store(error);
}

// Makes the save now, in this process (outside a group, or without a flushing process).
void CommitStaged(StagedSave& save) {
  RunSaveSteps(save, 0);
}

// Publishes a save: its index, or -1 when the list is full or the watchdog has taken it
// over.
int Publish(StagedSave* save) {
  std::lock_guard lock(g_stagedMutex);
  const int index = g_stagedCount.load();
  if (index >= kMaxStagedSaves || g_stagedHeld.load()) return -1;
  g_staged[index].store(save, std::memory_order_release);
  g_stagedCount.store(index + 1, std::memory_order_release);
  return index;
}

// Frees every published save and the memory shared with the last flushing process, unless
// the watchdog has taken the list over (the process is ending: nothing is freed then).
void FreeStaged() {
  std::lock_guard lock(g_stagedMutex);
  if (g_stagedHeld.exchange(true)) return;
  const int count = g_stagedCount.load();
  for (int i = 0; i < count; ++i) delete g_staged[i].exchange(nullptr);
  g_stagedCount.store(0);
  g_flushProcess.store(0);
  g_flushingState.store(nullptr);
  if (g_sharedMemory) {
    ::munmap(g_sharedMemory, g_sharedMemoryBytes);
    g_sharedMemory = nullptr;
  }
  g_stagedHeld.store(false);
}

// Closes every descriptor from 3 on but those in `kept` (ascending). Only system calls: it
// runs in a child forked from a program with other threads.
void CloseAllBut(const int* kept, size_t count) {
  unsigned first = 3;
  for (size_t i = 0; i < count; ++i) {
    const unsigned fd = static_cast<unsigned>(kept[i]);
    if (fd > first) ::close_range(first, fd - 1, 0);
    first = std::max(first, fd + 1);
  }
  ::close_range(first, ~0U, 0);
}

// Writes the pieces to standard error as one line (write(2) alone: it runs in the flushing
// process and on the watchdog's thread).
void TellOnStandardError(std::initializer_list<const char*> pieces) {
  char line[3 * PATH_MAX];
  size_t used = 0;
  for (const char* piece : pieces)
    for (; piece && *piece && used < sizeof line - 1; ++piece) line[used++] = *piece;
  line[used++] = '\n';
  [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, line, used);
}

// The flushing process's word on a save that failed after the program had gone, so that
// no one else could tell of it.
void TellOrphanedFailure(const StagedSave& save) {
  const SaveProgress& progress = *save.progress.load();
  const size_t renamed = RenamesMade(progress.stage.load());
  const char* reason = ::strerrordesc_np(progress.error.load());
  // A new file that was never made keeps nothing.
  const bool kept = progress.made.load() != 0 && (!save.removeWhenFailed || renamed > 0);
  TellOnStandardError({ORVEL_PRODUCT_NAME ": ", save.renames.back().second.c_str(),
                       " could not be saved (", reason ? reason : "unknown error",
                       "): ", kept ? "its new contents are kept in " : "it keeps its old contents.",
                       kept ? CurrentName(save, renamed).c_str() : "", kept ? "." : ""});
}

// The flushing process: each save's steps, then the folders' flushes. It goes on when the
// program has ended (it takes none of the session's signals: the program's thread blocks
// them), and tells of a failure itself then. Only system calls and memory prepared before
// the fork.
[[noreturn]] void FlushInChild(const std::vector<StagedSave*>& saves,
                               const std::vector<const char*>& folders, pid_t program,
                               const std::vector<int>& kept, FlushingState* state) {
  CloseAllBut(kept.data(), kept.size());
  // An earlier run's flushing process that still works (a disk that holds it up) goes
  // first: its files land before these, and nothing of these is made before.
  if (g_orderLock >= 0 && ::flock(g_orderLock, LOCK_EX | LOCK_NB) != 0) {
    state->waitsForEarlier.store(1);
    if (const SaveStepHook hook = g_stepHook.load()) hook(0, kWaiting, "");
    while (::flock(g_orderLock, LOCK_EX) != 0 && errno == EINTR) {
    }
    state->waitsForEarlier.store(0);
  }
  // Every new file first: should this process be killed in the middle, each save it had
  // not finished has left a file that the next start finds (and tells of).
  for (size_t i = 0; i < saves.size(); ++i) {
    const SaveStepHook hook = g_stepHook.load();
    StagedSave& save = *saves[i];
    SaveProgress& progress = *save.progress.load();
    if (save.fd >= 0) continue;
    if (hook) hook(i, kMaking, save.making == Making::NewName ? save.newName.c_str() : "");
    if (!MakeNewFile(save, progress)) progress.error.store(errno ? errno : EIO);
  }
  for (size_t i = 0; i < saves.size(); ++i) {
    RunSaveSteps(*saves[i], i);
    if (saves[i]->progress.load()->error.load() != 0 && !saves[i]->renames.empty() &&
        ::getppid() != program)
      TellOrphanedFailure(*saves[i]);
  }
  for (const char* folder : folders) {
    const int fd = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
      ::fsync(fd);
      ::close(fd);
    }
  }
  // The program shares the lock's descriptor: let go of it explicitly.
  if (g_orderLock >= 0) ::flock(g_orderLock, LOCK_UN);
  ::_exit(0);
}

// Hands the saves, every step of them (their contents, flushes and renames, and their
// folders' flushes), to a child process and waits for it. In a process of its own a write,
// flush or rename the disk holds up never holds the program up beyond its wait here: a
// thread blocked in the kernel would keep the process from ending until the call returns,
// however it is ended, and the program ended meanwhile (the watchdog) leaves the child to
// finish what it began. False when no child could be made (nothing is done then).
bool FlushInChildProcess(const std::vector<StagedSave*>& saves,
                         const std::vector<std::string>& folderNames) {
  std::vector<const char*> folders;
  for (const std::string& folder : folderNames) folders.push_back(folder.c_str());
  // The flushing process's own state, then each save's progress.
  constexpr size_t kStateBytes = (sizeof(FlushingState) + alignof(SaveProgress) - 1) /
                                 alignof(SaveProgress) * alignof(SaveProgress);
  const size_t bytes = kStateBytes + std::max<size_t>(1, saves.size()) * sizeof(SaveProgress);
  void* shared = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (shared == MAP_FAILED) return false;
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
    ::munmap(shared, bytes);
    return false;
  }
  auto* state = new (shared) FlushingState;
  auto* progresses = reinterpret_cast<SaveProgress*>(static_cast<char*>(shared) + kStateBytes);
  {
    std::lock_guard lock(g_stagedMutex);
    if (g_sharedMemory) ::munmap(g_sharedMemory, g_sharedMemoryBytes);
    g_sharedMemory = shared;
    g_sharedMemoryBytes = bytes;
  }
  for (size_t i = 0; i < saves.size(); ++i) {
    SaveProgress* progress = new (progresses + i) SaveProgress;
    if (saves[i]->fd >= 0) NoteMade(*saves[i], *progress);
    saves[i]->progress.store(progress);
  }
  std::vector<int> kept{pipeFds[1]};
  for (StagedSave* save : saves)
    if (save->fd >= 0) kept.push_back(save->fd);
  if (g_orderLock >= 0) kept.push_back(g_orderLock);
  std::sort(kept.begin(), kept.end());
  const pid_t program = ::getpid();
  const pid_t child = ::fork();
  if (child == 0) FlushInChild(saves, folders, program, kept, state);
  ::close(pipeFds[1]);
  if (child < 0) {
    ::close(pipeFds[0]);
    for (StagedSave* save : saves) save->progress.store(&save->own);
    return false;
  }
  g_flushingState.store(state);
  g_flushProcess.store(child);
  for (StagedSave* save : saves) {
    if (save->fd >= 0) ::close(save->fd);
    save->fd = -1;
  }
  // The child holds the pipe's other end until it ends: the read returns then.
  char end;
  while (::read(pipeFds[0], &end, 1) < 0 && errno == EINTR) {
  }
  ::close(pipeFds[0]);
  while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
  }
  // A save the child did not finish (it was killed) failed at the step it had reached.
  for (StagedSave* save : saves) {
    SaveProgress& progress = *save->progress.load();
    if (progress.error.load() == 0 &&
        progress.stage.load() < kFlushed + static_cast<int>(save->renames.size()))
      progress.error.store(EIO);
  }
  return true;
}

// Runs every published save, its folder flushed last, and tells the failures; empties the
// list. The program's thread.
void CommitAllStaged() {
  const int count = g_stagedCount.load();
  std::vector<StagedSave*> saves;
  for (int i = 0; i < count; ++i)
    if (StagedSave* save = g_staged[i].load();
        save && !save->dropped.load() && (save->fd >= 0 || save->making != Making::Made))
      saves.push_back(save);
  std::vector<std::string> folders;
  for (StagedSave* save : saves)
    if (!save->folder.empty() &&
        std::find(folders.begin(), folders.end(), save->folder) == folders.end())
      folders.push_back(save->folder);
  if (!saves.empty() && !FlushInChildProcess(saves, folders)) {
    for (StagedSave* save : saves) CommitStaged(*save);
    // Make the renames themselves durable.
    for (const std::string& folder : folders) SyncFolder(folder);
  }
  for (StagedSave* save : saves) {
    const SaveProgress& progress = *save->progress.load();
    if (const int error = progress.error.load(); error == 0)
      g_atomicWrites += save->replaces ? 1 : 0;
    else if (save->late)
      save->late(error, RenamesMade(progress.stage.load()));
  }
  FreeStaged();
}

// A staged save of the same first rename's target that has not started yet: dropped in
// favour of the newer one (its new file removed), so that a file saved twice in one
// group is written and flushed once.
void DropEarlierSave(const std::string& target) {
  const int count = g_stagedCount.load();
  for (int i = 0; i < count; ++i) {
    StagedSave* save = g_staged[i].load();
    if (!save || save->dropped.load() || (save->fd < 0 && save->making == Making::Made) ||
        save->renames.size() != 1 || save->renames[0].second != target)
      continue;
    save->dropped.store(true);
    if (save->fd < 0) continue;  // its new file is not made yet
    ::close(save->fd);
    save->fd = -1;
    ::unlink(save->renames[0].first.c_str());
  }
}

}  // namespace

SaveGroup::SaveGroup() {
  ++t_groupDepth;
}

SaveGroup::~SaveGroup() {
  if (--t_groupDepth == 0) CommitAllStaged();
}

void SaveGroup::Commit() {
  CommitAllStaged();
}

bool SaveGroup::Open() {
  return t_groupDepth > 0;
}

namespace {

// Adds a save to the open group, or makes it now (StageFlushAndRenames).
bool Stage(StagedSave* save) {
  const int index = Publish(save);
  if (t_groupDepth > 0 && index >= 0) return true;
  // Outside a group (or with no room left): the save is made now.
  CommitStaged(*save);
  const int error = save->own.error.load();
  if (error == 0) {
    if (!save->folder.empty()) SyncFolder(save->folder);
    g_atomicWrites += save->replaces ? 1 : 0;
  }
  if (index < 0) {
    delete save;
  } else {
    std::lock_guard lock(g_stagedMutex);
    if (!g_stagedHeld.exchange(true)) {
      delete g_staged[index].exchange(nullptr);
      if (g_stagedCount.load() == index + 1) g_stagedCount.store(index);
      g_stagedHeld.store(false);
    }
  }
  errno = error;
  return error == 0;
}

StagedSave* NewSave(int fd, std::string_view bytes,
                    std::vector<std::pair<std::string, std::string>> renames,
                    SaveGroup::LateFailure late) {
  auto* save = new StagedSave;
  save->fd = fd;
  save->bytes.assign(bytes);
  save->folder = renames.empty() ? std::string() : ParentFolder(renames.back().second);
  save->renames = std::move(renames);
  save->late = std::move(late);
  if (fd >= 0) NoteMade(*save, save->own);
  return save;
}

}  // namespace

bool StageFlushAndRenames(int fd, std::vector<std::pair<std::string, std::string>> renames,
                          SaveGroup::LateFailure late) {
  StagedSave* save = NewSave(fd, {}, std::move(renames), std::move(late));
  save->writes = false;
  return Stage(save);
}

int TellUnfinishedSaves(void (*told)(const UnfinishedSave& save)) {
  // From now on the program's thread frees nothing: the process is ending. It holds the
  // list only for the moment it frees what it has committed (it is not stalled then).
  for (int tries = 0; g_stagedHeld.exchange(true); ++tries) {
    if (tries == 1000) return 0;
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  int unfinished = 0;
  const pid_t process = g_flushProcess.load();
  const int count = g_stagedCount.load(std::memory_order_acquire);
  for (int i = 0; i < count; ++i) {
    StagedSave* save = g_staged[i].load(std::memory_order_acquire);
    if (!save || save->renames.empty() || save->dropped.load()) continue;
    const SaveProgress* progress = save->progress.load();
    const bool handedOver = progress != &save->own && process > 0;
    const int stage = progress->stage.load();
    if (stage >= kFlushed + static_cast<int>(save->renames.size())) continue;
    ++unfinished;
    if (!told) continue;
    UnfinishedSave about;
    about.target = save->renames.back().second.c_str();
    const size_t renamed = RenamesMade(stage);
    // A temporary name is drawn as the file is made, by the process that makes it.
    about.made = progress->made.load() != 0;
    about.current = renamed == 0 && about.made && progress->name[0] != '\0'
                        ? progress->name
                        : CurrentName(*save, renamed).c_str();
    about.named = about.made || save->making != Making::TemporaryName;
    const FlushingState* state = g_flushingState.load();
    about.waitsForEarlier = handedOver && state && state->waitsForEarlier.load() != 0;
    about.written = stage >= kWritten;
    about.error = progress->error.load();
    about.process = handedOver ? process : 0;
    about.keptWhenFailed = about.made && (!save->removeWhenFailed || renamed > 0);
    told(about);
  }
  return unfinished;
}

bool UseSaveOrderLock(const std::string& nativePath) {
  if (g_orderLock >= 0) ::close(g_orderLock);
  g_orderLock =
      ::open(nativePath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  g_orderLockPath = g_orderLock >= 0 ? nativePath : std::string();
  return g_orderLock >= 0;
}

long EarlierSaveProcess() {
  if (g_orderLock < 0) return 0;
  // This run's own descriptor: no process of this run holds the lock before its commit.
  if (::flock(g_orderLock, LOCK_SH | LOCK_NB) == 0) {
    ::flock(g_orderLock, LOCK_UN);
    return 0;
  }
  if (errno != EWOULDBLOCK) return 0;
  const long holder = LockHolder(g_orderLockPath);
  return holder > 0 ? holder : -1;
}

void SetSaveStepHookForTests(SaveStepHook hook) {
  g_stepHook.store(hook);
}

bool SyncFolder(const std::string& folder) {
  const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = fsync(fd) == 0;
  close(fd);
  ++g_folderSyncs;
  return ok;
}

uint64_t FolderSyncCount() {
  return g_folderSyncs.load();
}

uint64_t AtomicFileWriteCount() {
  return g_atomicWrites.load();
}

namespace {

bool WriteAtomically(const std::string& nativePath, std::string_view bytes,
                     SaveGroup::LateFailure late, bool makeFolder) {
  std::string path;
  if (!WriteTarget(nativePath, path)) return false;
  std::string folder = ParentFolder(path);
  std::string temp = folder + "/" + std::string(kAtomicTempPrefix) + LastComponent(path) +
                     std::string(kAtomicTempTemplate);
  if (SaveGroup::Open()) {
    // Nothing that a disk could hold up is made here: the new file is made (and its folder,
    // when asked) by whoever commits the group, the flushing process mostly.
    mode_t mode = 0644;
    struct stat st;
    if (stat(path.c_str(), &st) == 0) mode = st.st_mode & 07777;
    DropEarlierSave(path);
    StagedSave* save = NewSave(-1, bytes, {{temp, path}}, std::move(late));
    save->making = Making::TemporaryName;
    save->mode = mode;
    if (makeFolder) save->makeFolder = folder;
    save->replaces = true;
    save->removeWhenFailed = true;
    return Stage(save);
  }
  if (makeFolder && mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) return false;
  int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return false;
  mode_t mode = 0644;
  struct stat st;
  if (stat(path.c_str(), &st) == 0) mode = st.st_mode & 07777;
  if (fchmod(fd, mode) != 0) {
    const int error = errno;
    close(fd);
    unlink(temp.c_str());
    errno = error;
    return false;
  }
  // The contents, their flush and the rename over the old one, now. The new file goes
  // when they fail, and the old one stays.
  StagedSave* save = NewSave(fd, bytes, {{temp, path}}, std::move(late));
  save->replaces = true;
  save->removeWhenFailed = true;
  return Stage(save);
}

}  // namespace

bool WriteFileAtomically(const std::string& nativePath, std::string_view bytes,
                         SaveGroup::LateFailure late) {
  return WriteAtomically(nativePath, bytes, std::move(late), false);
}

bool WriteFileAtomicallyMakingFolder(const std::string& nativePath, std::string_view bytes) {
  return WriteAtomically(nativePath, bytes, {}, true);
}

bool StageNewFile(const std::string& path, std::string_view bytes,
                  std::vector<std::pair<std::string, std::string>> renames,
                  SaveGroup::LateFailure late, int* error) {
  if (SaveGroup::Open()) {
    // Made by whoever commits the group; a name that is taken already is answered now.
    struct stat st;
    if (lstat(path.c_str(), &st) == 0) {
      if (error) *error = EEXIST;
      return false;
    }
    StagedSave* save = NewSave(-1, bytes, std::move(renames), std::move(late));
    save->making = Making::NewName;
    save->newName = path;
    if (Stage(save)) return true;
    if (error) *error = errno;
    return false;
  }
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (error) *error = errno;
    return false;
  }
  if (Stage(NewSave(fd, bytes, std::move(renames), std::move(late)))) return true;
  if (error) *error = errno;
  return false;
}

bool StageNewFileAfter(const std::string& nativePath, const std::string& before,
                       std::string_view joiner, std::string_view bytes,
                       std::vector<std::pair<std::string, std::string>> renames,
                       SaveGroup::LateFailure late, int* error) {
  struct stat st;
  if (lstat(nativePath.c_str(), &st) == 0) {
    if (error) *error = EEXIST;
    return false;
  }
  StagedSave* save = NewSave(-1, bytes, std::move(renames), std::move(late));
  save->making = Making::NewName;
  save->newName = nativePath;
  save->before = before;
  save->joiner.assign(joiner);
  if (Stage(save)) return true;
  if (error) *error = errno;
  return false;
}

bool WriteNewFile(const std::string& path, std::string_view bytes, int* error) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (error) *error = errno;
    return false;
  }
  int failure = 0;
  size_t done = 0;
  while (failure == 0 && done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      failure = n < 0 ? errno : EIO;
    else
      done += static_cast<size_t>(n);
  }
  if (failure == 0 && fsync(fd) != 0) failure = errno;
  if (close(fd) != 0 && failure == 0) failure = errno;
  if (failure != 0) {
    unlink(path.c_str());
    if (error) *error = failure;
    return false;
  }
  return true;
}

namespace {

// Seconds between 1601-01-01 and 1970-01-01, and FILETIME ticks per second.
constexpr int64_t kEpochDifferenceSeconds = 11644473600LL;
constexpr int64_t kTicksPerSecond = 10000000LL;
// Deepest folder nesting ClearFolder walks; deeper folders are left alone.
constexpr int kMaxFolderDepth = 64;
// Attributes that are only remembered, not mapped to anything on the file system.
constexpr DWORD kRememberedAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;

// Remembered attributes by absolute normal path, for this run of the program.
std::map<std::string, DWORD>& RememberedAttributes() {
  static std::map<std::string, DWORD> table;
  return table;
}

std::string AttributeKey(const std::string& native) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(native, ec);
  if (ec) p = native;
  std::string key = p.lexically_normal().string();
  while (key.size() > 1 && key.back() == '/') key.pop_back();
  return key;
}

void ForgetAttributes(const std::string& native) {
  RememberedAttributes().erase(AttributeKey(native));
}

FILETIME ToFileTime(const timespec& ts) {
  int64_t ticks = (static_cast<int64_t>(ts.tv_sec) + kEpochDifferenceSeconds) * kTicksPerSecond +
                  ts.tv_nsec / 100;
  if (ticks < 0) ticks = 0;
  FILETIME ft;
  ft.dwLowDateTime = static_cast<DWORD>(static_cast<uint64_t>(ticks) & 0xFFFFFFFFu);
  ft.dwHighDateTime = static_cast<DWORD>(static_cast<uint64_t>(ticks) >> 32);
  return ft;
}

timespec FromFileTime(const FILETIME& ft) {
  int64_t ticks =
      static_cast<int64_t>((static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime);
  timespec ts;
  ts.tv_sec = static_cast<time_t>(ticks / kTicksPerSecond - kEpochDifferenceSeconds);
  ts.tv_nsec = static_cast<long>((ticks % kTicksPerSecond) * 100);
  return ts;
}

DWORD AttributesOf(const std::string& native, const struct stat& st) {
  DWORD a = 0;
  if (S_ISLNK(st.st_mode))
    a |= FILE_ATTRIBUTE_REPARSE_POINT;
  else if (S_ISDIR(st.st_mode))
    a |= FILE_ATTRIBUTE_DIRECTORY;
  if (!S_ISLNK(st.st_mode) && !(st.st_mode & S_IWUSR)) a |= FILE_ATTRIBUTE_READONLY;
  auto& table = RememberedAttributes();
  if (auto it = table.find(AttributeKey(native)); it != table.end()) a |= it->second;
  if (a == 0) a = FILE_ATTRIBUTE_NORMAL;
  return a;
}

void FillFindData(const std::string& native, const std::string& name, const struct stat& st,
                  WIN32_FIND_DATA& d) {
  d.dwFileAttributes = AttributesOf(native, st);
  d.ftCreationTime = ToFileTime(st.st_ctim);
  d.ftLastAccessTime = ToFileTime(st.st_atim);
  d.ftLastWriteTime = ToFileTime(st.st_mtim);
  uint64_t size = S_ISREG(st.st_mode) ? static_cast<uint64_t>(st.st_size) : 0;
  d.nFileSizeHigh = static_cast<DWORD>(size >> 32);
  d.nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFu);
  d.cFileName = name;
}

char Fold(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

// '*' and '?' matching without regard to ASCII case; the usual greedy walk with one
// backtrack point, linear in practice and never recursive.
bool MatchPattern(std::string_view pattern, std::string_view name) {
  if (pattern == "*.*") pattern = "*";
  size_t p = 0, n = 0, star = std::string_view::npos, mark = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || Fold(pattern[p]) == Fold(name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

struct FileSearch {
  std::vector<WIN32_FIND_DATA> entries;
  size_t next = 0;
};

HandleTable<FileSearch>& Searches() {
  static HandleTable<FileSearch> table(HandleKind::FileSearch);
  return table;
}

bool ClearFolderAt(int dirFd, bool subFolders, int depth) {
  DIR* d = fdopendir(dirFd);
  if (!d) {
    close(dirFd);
    return false;
  }
  std::vector<std::string> names;
  while (dirent* e = readdir(d)) {
    std::string_view n = e->d_name;
    if (n != "." && n != "..") names.emplace_back(n);
  }
  bool all = true;
  for (const std::string& name : names) {
    struct stat st;
    if (fstatat(dirfd(d), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      all = false;
      continue;
    }
    if (!S_ISDIR(st.st_mode)) {
      // Files, links and anything else go as themselves.
      if (unlinkat(dirfd(d), name.c_str(), 0) != 0) all = false;
      continue;
    }
    if (!subFolders || depth >= kMaxFolderDepth) {
      if (subFolders) all = false;
      continue;
    }
    int child = openat(dirfd(d), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (child < 0 || !ClearFolderAt(child, true, depth + 1) ||
        unlinkat(dirfd(d), name.c_str(), AT_REMOVEDIR) != 0)
      all = false;
  }
  closedir(d);
  return all;
}

}  // namespace

BOOL PathFileExists(std::string_view path) {
  struct stat st;
  return stat(ResolvePath(path).c_str(), &st) == 0 ? TRUE : FALSE;
}

BOOL CreateDirectory(std::string_view path) {
  return mkdir(ResolvePath(path).c_str(), 0755) == 0 ? TRUE : FALSE;
}

BOOL RemoveDirectory(std::string_view path) {
  std::string native = ResolvePath(path);
  struct stat st;
  // rmdir never follows a link, but a trailing '/' would make it try the target.
  if (lstat(native.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return FALSE;
  if (rmdir(native.c_str()) != 0) return FALSE;
  ForgetAttributes(native);
  return TRUE;
}

BOOL DeleteFile(std::string_view path) {
  std::string native = ResolvePath(path);
  struct stat st;
  if (lstat(native.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return FALSE;
  if (unlink(native.c_str()) != 0) return FALSE;
  ForgetAttributes(native);
  return TRUE;
}

BOOL MoveFile(std::string_view from, std::string_view to) {
  return MoveFileEx(from, to, 0);
}

BOOL MoveFileEx(std::string_view from, std::string_view to, DWORD flags) {
  std::string src = ResolvePath(from), dst = ResolvePath(to);
  struct stat st;
  if (lstat(src.c_str(), &st) != 0) return FALSE;
  struct stat existing;
  if (lstat(dst.c_str(), &existing) == 0) {
    bool same = existing.st_dev == st.st_dev && existing.st_ino == st.st_ino;
    if (!same && (!(flags & MOVEFILE_REPLACE_EXISTING) || S_ISDIR(existing.st_mode))) return FALSE;
  }
  if (rename(src.c_str(), dst.c_str()) != 0) return FALSE;
  bool synced = true;
  if (flags & MOVEFILE_WRITE_THROUGH) {
    synced = SyncFolder(ParentFolder(dst));
    if (ParentFolder(src) != ParentFolder(dst)) synced = SyncFolder(ParentFolder(src)) && synced;
  }
  auto& table = RememberedAttributes();
  auto it = table.find(AttributeKey(src));
  DWORD kept = it != table.end() ? it->second : 0;
  if (it != table.end()) table.erase(it);
  table.erase(AttributeKey(dst));
  if (kept) table[AttributeKey(dst)] = kept;
  return synced ? TRUE : FALSE;
}

DWORD GetFileAttributes(std::string_view path) {
  std::string native = ResolvePath(path);
  struct stat st;
  if (lstat(native.c_str(), &st) != 0) return INVALID_FILE_ATTRIBUTES;
  return AttributesOf(native, st);
}

BOOL SetFileAttributes(std::string_view path, DWORD attributes) {
  std::string native = ResolvePath(path);
  struct stat st;
  if (lstat(native.c_str(), &st) != 0) return FALSE;
  if (!S_ISLNK(st.st_mode)) {
    mode_t mode = st.st_mode & 07777;
    mode_t wanted = (attributes & FILE_ATTRIBUTE_READONLY)
                        ? (mode & ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH))
                        : (mode | S_IWUSR);
    if (wanted != mode && chmod(native.c_str(), wanted) != 0) return FALSE;
  }
  DWORD kept = attributes & kRememberedAttributes;
  if (kept)
    RememberedAttributes()[AttributeKey(native)] = kept;
  else
    ForgetAttributes(native);
  return TRUE;
}

HANDLE FindFirstFile(std::string_view pattern, WIN32_FIND_DATA* data) {
  std::string native = NativePath(pattern);
  size_t slash = native.find_last_of('/');
  std::string folder = slash == std::string::npos ? "." : ResolvePath(native.substr(0, slash + 1));
  if (folder.empty()) folder = "/";
  std::string mask = slash == std::string::npos ? native : native.substr(slash + 1);
  DIR* d = opendir(folder.c_str());
  if (!d || !data) {
    if (d) closedir(d);
    return INVALID_HANDLE_VALUE;
  }
  std::vector<std::string> names;
  while (dirent* e = readdir(d))
    if (MatchPattern(mask, e->d_name)) names.emplace_back(e->d_name);
  closedir(d);
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    std::string fa(a), fb(b);
    std::transform(fa.begin(), fa.end(), fa.begin(), Fold);
    std::transform(fb.begin(), fb.end(), fb.begin(), Fold);
    return fa != fb ? fa < fb : a < b;
  });
  auto search = std::make_unique<FileSearch>();
  std::string prefix = folder.back() == '/' ? folder : folder + "/";
  for (const std::string& name : names) {
    struct stat st;
    std::string full = prefix + name;
    if (lstat(full.c_str(), &st) != 0) continue;
    search->entries.emplace_back();
    FillFindData(full, name, st, search->entries.back());
  }
  if (search->entries.empty()) return INVALID_HANDLE_VALUE;
  *data = search->entries[0];
  search->next = 1;
  HANDLE h = Searches().add(std::move(search));
  return h ? h : INVALID_HANDLE_VALUE;
}

BOOL FindNextFile(HANDLE h, WIN32_FIND_DATA* data) {
  FileSearch* s = Searches().get(h);
  if (!s || !data || s->next >= s->entries.size()) return FALSE;
  *data = s->entries[s->next++];
  return TRUE;
}

BOOL FindClose(HANDLE h) {
  return Searches().remove(h) ? TRUE : FALSE;
}

BOOL GetFileTimes(std::string_view path, FILETIME* creation, FILETIME* lastAccess,
                  FILETIME* lastWrite) {
  struct stat st;
  if (lstat(ResolvePath(path).c_str(), &st) != 0) return FALSE;
  if (creation) *creation = ToFileTime(st.st_ctim);
  if (lastAccess) *lastAccess = ToFileTime(st.st_atim);
  if (lastWrite) *lastWrite = ToFileTime(st.st_mtim);
  return TRUE;
}

BOOL SetFileTimes(std::string_view path, const FILETIME*, const FILETIME* lastAccess,
                  const FILETIME* lastWrite) {
  timespec times[2];
  times[0] = lastAccess ? FromFileTime(*lastAccess) : timespec{0, UTIME_OMIT};
  times[1] = lastWrite ? FromFileTime(*lastWrite) : timespec{0, UTIME_OMIT};
  return utimensat(AT_FDCWD, ResolvePath(path).c_str(), times, AT_SYMLINK_NOFOLLOW) == 0 ? TRUE
                                                                                         : FALSE;
}

int64_t GetFileSizeOf(std::string_view path) {
  struct stat st;
  if (stat(ResolvePath(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return static_cast<int64_t>(st.st_size);
}

bool ResolveWriteTarget(const std::string& nativePath, std::string& target) {
  return WriteTarget(nativePath, target);
}

bool ClearOpenFolder(int folderFd, bool subFolders) {
  // A new opening of the same folder ("." of it, no path looked up again): its reading
  // position is its own, not the caller's.
  const int fd = openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  return ClearFolderAt(fd, subFolders, 0);
}

bool ClearFolder(std::string_view folder, bool subFolders) {
  int fd = open(ResolvePath(folder).c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  return ClearFolderAt(fd, subFolders, 0);
}

}  // namespace win
