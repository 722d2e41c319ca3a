#include "platform/File.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <vector>

#include "platform/Handles.h"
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

// The rename a WriteFileAtomically owes once its new file is whole and is being flushed:
// another thread may make it when the flush never returns. Fixed buffers and an atomic
// state, so that the other thread reads nothing the writing one is changing.
class StallableRename {
 public:
  // The new file `temp` holds the whole contents for `target`.
  static void Arm(const std::string& temp, const std::string& target) {
    if (temp.size() >= sizeof temp_ || target.size() >= sizeof target_) return;
    int idle = kIdle;
    if (!state_.compare_exchange_strong(idle, kFilling)) return;
    std::memcpy(temp_, temp.c_str(), temp.size() + 1);
    std::memcpy(target_, target.c_str(), target.size() + 1);
    state_.store(kArmed, std::memory_order_release);
  }
  // False when the other thread made the rename meanwhile.
  static bool Disarm() {
    int armed = kArmed;
    if (state_.compare_exchange_strong(armed, kIdle)) return true;
    return state_.load() != kTaken;
  }
  static bool Take() {
    int armed = kArmed;
    if (!state_.compare_exchange_strong(armed, kTaken, std::memory_order_acquire)) return false;
    return ::rename(temp_, target_) == 0;
  }

 private:
  static constexpr int kIdle = 0, kFilling = 1, kArmed = 2, kTaken = 3;
  static inline std::atomic<int> state_{kIdle};
  static inline char temp_[PATH_MAX];
  static inline char target_[PATH_MAX];
};

}  // namespace

bool RenameStalledAtomicWrite() {
  return StallableRename::Take();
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

bool WriteFileAtomically(const std::string& nativePath, std::string_view bytes) {
  std::string path;
  if (!WriteTarget(nativePath, path)) return false;
  std::string folder = ParentFolder(path);
  std::string temp = folder + "/" + std::string(kAtomicTempPrefix) + LastComponent(path) +
                     std::string(kAtomicTempTemplate);
  int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = true;
  mode_t mode = 0644;
  struct stat st;
  if (stat(path.c_str(), &st) == 0) mode = st.st_mode & 07777;
  if (fchmod(fd, mode) != 0) ok = false;
  size_t done = 0;
  while (ok && done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    done += static_cast<size_t>(n);
  }
  if (ok) StallableRename::Arm(temp, path);
  if (ok && fsync(fd) != 0) ok = false;
  if (close(fd) != 0) ok = false;
  // Renamed already (a stalled flush given up on, the process is ending): nothing is left.
  if (!StallableRename::Disarm()) return ok;
  if (ok && rename(temp.c_str(), path.c_str()) != 0) ok = false;
  if (!ok) {
    const int error = errno;
    unlink(temp.c_str());
    errno = error;
    return false;
  }
  // Make the rename itself durable.
  SyncFolder(folder);
  ++g_atomicWrites;
  return true;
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

bool ClearFolder(std::string_view folder, bool subFolders) {
  int fd = open(ResolvePath(folder).c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  return ClearFolderAt(fd, subFolders, 0);
}

}  // namespace win
