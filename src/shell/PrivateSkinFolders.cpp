#include "shell/PrivateSkinFolders.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "platform/PrivateFolder.h"
#include "skin/mSkinUnpacker.h"

namespace PrivateSkinFolders {

namespace {

// The lock file in each folder, and the name it is made under before it is locked (so that
// a start looking at the folder meanwhile never finds it unlocked).
constexpr std::string_view kLockName = mSkinUnpacker::kInUseMarkName;
constexpr const char* kLockDraftName = ".in-use.draft";

// How long after its last change a folder without its lock file may still be one whose run
// is about to lock it: the run does so at once after making it, so this is far more than a
// busy machine ever delays it.
constexpr time_t kUnlockedFolderAge = 60;

bool IsOlderThan(const struct stat& st, time_t seconds) {
  const time_t now = ::time(nullptr);
  return now > st.st_mtime && now - st.st_mtime > seconds;
}

// A noted place: a link of this name (and the place's hash) to it in the note folder.
constexpr std::string_view kNotePrefix = "skin-base-";

std::string NoteName(const std::string& base) {
  uint64_t hash = 0xcbf29ce484222325u;  // FNV-1a of the path
  for (unsigned char c : base) hash = (hash ^ c) * 0x100000001b3u;
  char name[40];
  std::snprintf(name, sizeof name, "%s%016llx", std::string(kNotePrefix).c_str(),
                static_cast<unsigned long long>(hash));
  return name;
}

// `base` opened for a look into it, or for removing what it holds: reached without a link
// on the way, every folder there checked (win::OpenFolderWithoutLinks), so that what is
// removed is what was looked at, whatever another user swaps meanwhile. Null when it
// cannot be reached so; the DIR owns the folder.
DIR* OpenPlace(const std::string& base) {
  const int fd = win::OpenFolderWithoutLinks(base);
  if (fd < 0) return nullptr;
  DIR* dir = ::fdopendir(fd);
  if (!dir) ::close(fd);
  return dir;
}

// Whether `base` holds a folder of this user's whose name starts with kNamePrefix.
bool HoldsOwnFolder(const std::string& base) {
  DIR* dir = OpenPlace(base);
  if (!dir) return false;
  bool found = false;
  while (const dirent* entry = ::readdir(dir)) {
    struct stat st {};
    if (std::string_view(entry->d_name).starts_with(kNamePrefix) &&
        ::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISDIR(st.st_mode) && st.st_uid == ::geteuid()) {
      found = true;
      break;
    }
  }
  ::closedir(dir);
  return found;
}

// The places noted in `folder` (this user's private folder), each with its note's path.
std::vector<std::pair<std::string, std::string>> NotedIn(const std::string& folder) {
  std::vector<std::pair<std::string, std::string>> noted;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return noted;
  while (const dirent* entry = ::readdir(dir)) {
    if (!std::string_view(entry->d_name).starts_with(kNotePrefix)) continue;
    char target[4096];
    const ssize_t n = ::readlinkat(::dirfd(dir), entry->d_name, target, sizeof target - 1);
    if (n <= 0) continue;
    noted.emplace_back(std::string(target, size_t(n)), folder + "/" + entry->d_name);
  }
  ::closedir(dir);
  return noted;
}

// Removes a note; the note folder goes with its last note (a copy that made it for its
// socket or lock makes it again).
void Forget(const std::string& note) {
  ::unlink(note.c_str());
  const size_t slash = note.rfind('/');
  if (slash != std::string::npos && slash > 0) ::rmdir(note.substr(0, slash).c_str());
}

// The note of `base` goes when nothing of this user's is left there.
void ForgetWhenEmpty(const std::string& base, const std::string& note) {
  if (!HoldsOwnFolder(base)) Forget(note);
}

// Whether `base` is a place a run may have made its skin folder in, whatever its
// environment: in the system's temporary folders or the user's runtime folders, reached
// without any link on the way. A note that names another place is none this program made
// (runs note only such places), and is never followed to look for folders to remove.
bool IsRuntimePlace(const std::string& base) {
  if (base.empty() || base.front() != '/') return false;
  char* real = ::realpath(base.c_str(), nullptr);
  if (!real) return false;
  const bool direct = base == real;
  std::free(real);
  if (!direct) return false;
  std::vector<std::string> places{"/tmp", "/var/tmp", "/dev/shm",
                                  "/run/user/" + std::to_string(::geteuid()),
                                  win::SharedTempFolder()};
  if (std::string runtime = win::PrivateRuntimeFolder(); !runtime.empty())
    places.push_back(std::move(runtime));
  return std::any_of(places.begin(), places.end(), [&](const std::string& place) {
    return !place.empty() && (base == place || base.starts_with(place + "/"));
  });
}

}  // namespace

bool HoldWhileRunning(const std::string& folder) {
  // The folder itself first: from here a look sees it in use even before its lock file
  // is there. A start that looks at it meanwhile holds that lock only for its look.
  const int self = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (self < 0) return false;
  int locked = -1;
  while ((locked = ::flock(self, LOCK_EX)) != 0 && errno == EINTR) {
  }
  if (locked != 0) {
    ::close(self);
    return false;
  }
  const std::string draft = folder + "/" + kLockDraftName;
  // Kept open, and so locked, until the process ends; never handed to a program it starts.
  const int fd = ::open(draft.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0 ||
      ::rename(draft.c_str(), (folder + "/" + std::string(kLockName)).c_str()) != 0) {
    ::close(fd);
    ::unlink(draft.c_str());
    return false;
  }
  return true;
}

int RemoveAbandoned(const std::string& base) {
  DIR* dir = OpenPlace(base);
  if (!dir) return 0;
  // A place where others may replace this user's folders (it is not sticky, or it is
  // another user's) is not cleared: what is looked at there need not be what goes.
  if (win::OthersCanReplaceIn(::dirfd(dir))) {
    ::closedir(dir);
    return 0;
  }
  std::vector<std::string> abandoned;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (!name.starts_with(kNamePrefix)) continue;
    struct stat st {};
    // This user's own closed folder, not a link: in a shared place another user's folder
    // of such a name is none of this program's business.
    if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0)
      continue;
    const int folder =
        ::openat(::dirfd(dir), entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0) continue;
    const int lock =
        ::openat(folder, std::string(kLockName).c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    // The lock is free only when the run that held it has ended.
    if (lock >= 0 && ::flock(lock, LOCK_EX | LOCK_NB) == 0) abandoned.emplace_back(name);
    // No lock file: a run killed between making the folder and locking it, or one in that
    // moment now. A run locks the folder itself at once, so one whose folder is free long
    // after it was made is gone.
    else if (lock < 0 && errno == ENOENT && IsOlderThan(st, kUnlockedFolderAge) &&
             ::flock(folder, LOCK_EX | LOCK_NB) == 0)
      abandoned.emplace_back(name);
    if (lock >= 0) ::close(lock);
    ::close(folder);
  }
  int removed = 0;
  // Each relative to the place opened above: links go as links, nothing is followed.
  for (const std::string& name : abandoned)
    if (win::RemoveEntryAt(::dirfd(dir), name)) ++removed;
  ::closedir(dir);
  return removed;
}

bool NoteBase(const std::string& base) {
  if (base.empty() || base.front() != '/' || base == win::SharedTempFolder()) return true;
  // A place elsewhere (a TMPDIR of the user's own) is looked at only by starts whose
  // environment names it: a note of it would never be followed.
  if (!IsRuntimePlace(base)) return true;
  const std::string folder =
      win::MakePrivateFolder(win::SharedTempFolder(), win::ProgramRuntimeFolderName());
  if (folder.empty()) return false;
  const std::string note = folder + "/" + NoteName(base);
  return ::symlink(base.c_str(), note.c_str()) == 0 || errno == EEXIST;
}

void ForgetBaseWhenEmpty(const std::string& base) {
  for (const std::string& folder :
       win::OwnPrivateFolders(win::SharedTempFolder(), win::ProgramRuntimeFolderName()))
    for (const auto& [noted, note] : NotedIn(folder))
      if (noted == base) ForgetWhenEmpty(base, note);
}

int RemoveAbandonedEverywhere(const std::vector<std::string>& bases) {
  std::vector<std::string> looked;
  int removed = 0;
  auto removeIn = [&](const std::string& base) {
    if (std::find(looked.begin(), looked.end(), base) != looked.end()) return;
    looked.push_back(base);
    removed += RemoveAbandoned(base);
  };
  for (const std::string& base : bases) removeIn(base);
  for (const std::string& folder :
       win::OwnPrivateFolders(win::SharedTempFolder(), win::ProgramRuntimeFolderName())) {
    for (const auto& [base, note] : NotedIn(folder)) {
      if (!IsRuntimePlace(base)) {
        Forget(note);
        continue;
      }
      // Only a place where what this user makes stays this user's is cleared (a noted
      // folder may have been replaced since by one open to others).
      if (win::IsPrivateFolder(base) || win::IsSafeFolderForPrivateFolders(base)) removeIn(base);
      ForgetWhenEmpty(base, note);
    }
  }
  return removed;
}

}  // namespace PrivateSkinFolders
