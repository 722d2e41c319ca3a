#include "platform/PrivateFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string_view>

#include "Product.h"
#include "platform/File.h"

namespace win {

namespace {

std::string& SharedTempStore() {
  static std::string folder = "/tmp";
  return folder;
}

std::string Joined(const std::string& base, const std::string& name) {
  std::string path = base;
  if (path.back() != '/') path += '/';
  return path + name;
}

}  // namespace

std::string SharedTempFolder() {
  return SharedTempStore();
}
void SetSharedTempFolderForTests(const std::string& folder) {
  SharedTempStore() = folder.empty() ? "/tmp" : folder;
}

namespace {

constexpr int kFolderOpenFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

bool OthersMayWrite(const struct stat& st) {
  return (st.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

bool OwnedByAnotherUser(const struct stat& st) {
  return st.st_uid != 0 && st.st_uid != ::geteuid();
}

// Closes a folder opened on the way when it goes out of scope.
struct FolderFd {
  int fd = -1;
  ~FolderFd() {
    if (fd >= 0) ::close(fd);
  }
  int release() {
    const int taken = fd;
    fd = -1;
    return taken;
  }
};

}  // namespace

int OpenFolderWithoutLinks(const std::string& path, std::string* why) {
  auto refuse = [&](std::string reason) {
    if (why) *why = std::move(reason);
    return -1;
  };
  if (path.empty() || path.front() != '/') return refuse("it is not an absolute path");
  FolderFd current;
  current.fd = ::open("/", kFolderOpenFlags);
  if (current.fd < 0) return refuse(std::string("/: ") + std::strerror(errno));
  std::string reached = "";
  size_t pos = 0;
  while (pos < path.size()) {
    size_t end = path.find('/', pos);
    if (end == std::string::npos) end = path.size();
    const std::string component = path.substr(pos, end - pos);
    pos = end + 1;
    if (component.empty() || component == ".") continue;
    const std::string at = (reached.empty() ? "" : reached) + "/" + component;
    if (component == "..") return refuse(at + " goes up a folder");
    struct stat parent {};
    if (::fstat(current.fd, &parent) != 0) return refuse(std::strerror(errno));
    if (OwnedByAnotherUser(parent))
      return refuse((reached.empty() ? std::string("/") : reached) + " belongs to user " +
                    std::to_string(parent.st_uid) + ", who may replace what it holds");
    FolderFd next;
    next.fd = ::openat(current.fd, component.c_str(), kFolderOpenFlags);
    if (next.fd < 0) {
      const int error = errno;
      struct stat entry {};
      if (::fstatat(current.fd, component.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0 &&
          S_ISLNK(entry.st_mode))
        return refuse(at + " is a symbolic link");
      if (error == ENOTDIR) return refuse(at + " is not a folder");
      return refuse(at + ": " + std::strerror(error));
    }
    if (OthersMayWrite(parent)) {
      struct stat child {};
      if (::fstat(next.fd, &child) != 0) return refuse(std::strerror(errno));
      // In a folder others may write only the sticky bit keeps them from replacing this
      // user's entries, and only this user's.
      if ((parent.st_mode & S_ISVTX) == 0)
        return refuse((reached.empty() ? std::string("/") : reached) +
                      " may be written by others and is not sticky");
      if (child.st_uid != ::geteuid())
        return refuse(at + " belongs to user " + std::to_string(child.st_uid) +
                      " in a folder others may write");
    }
    ::close(current.fd);
    current.fd = next.release();
    reached = at;
  }
  return current.release();
}

bool OthersCanReplaceIn(int folderFd) {
  struct stat st {};
  if (::fstat(folderFd, &st) != 0) return true;
  return OwnedByAnotherUser(st) || (OthersMayWrite(st) && (st.st_mode & S_ISVTX) == 0);
}

bool RemoveEntryAt(int parentFd, const std::string& name) {
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
    return false;
  const int folder = ::openat(parentFd, name.c_str(), kFolderOpenFlags);
  if (folder < 0) {
    // No folder (a file, a link, anything else): it goes as itself.
    if (errno != ENOTDIR && errno != ELOOP) return errno == ENOENT;
    return ::unlinkat(parentFd, name.c_str(), 0) == 0 || errno == ENOENT;
  }
  ClearOpenFolder(folder, true);
  ::close(folder);
  return ::unlinkat(parentFd, name.c_str(), AT_REMOVEDIR) == 0 || errno == ENOENT;
}

bool RemoveWithoutLinks(const std::string& path) {
  std::string trimmed = path;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  const size_t slash = trimmed.rfind('/');
  if (slash == std::string::npos) return false;
  const int parent = OpenFolderWithoutLinks(slash == 0 ? "/" : trimmed.substr(0, slash));
  if (parent < 0) return false;
  const bool removed =
      !OthersCanReplaceIn(parent) && RemoveEntryAt(parent, trimmed.substr(slash + 1));
  ::close(parent);
  return removed;
}

bool IsPrivateFolder(const std::string& path, std::string* why) {
  struct stat st {};
  auto refuse = [&](std::string reason) {
    if (why) *why = std::move(reason);
    return false;
  };
  if (::lstat(path.c_str(), &st) != 0) return refuse(std::strerror(errno));
  if (S_ISLNK(st.st_mode)) return refuse("it is a symbolic link");
  if (!S_ISDIR(st.st_mode)) return refuse("it is not a folder");
  auto anotherUsers = [&] {
    return refuse("it belongs to user " + std::to_string(st.st_uid) + ", not to this user (" +
                  std::to_string(::getuid()) + ")");
  };
  // Another user's folder is named as such, before the way to it is looked at.
  if (st.st_uid != ::getuid()) return anotherUsers();
  // What was looked at is what is used: the folder itself, reached without a link.
  {
    std::string wrong;
    const int fd = OpenFolderWithoutLinks(path, &wrong);
    if (fd < 0) return refuse("it is not reached safely: " + wrong);
    const int looked = ::fstat(fd, &st);
    ::close(fd);
    if (looked != 0) return refuse(std::strerror(errno));
  }
  if (st.st_uid != ::getuid()) return anotherUsers();
  if ((st.st_mode & 077) != 0) {
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", unsigned(st.st_mode & 07777));
    return refuse(std::string("other users can reach it (mode ") + mode + ", not 0700)");
  }
  return true;
}

bool IsSafeFolderForPrivateFolders(const std::string& path) {
  struct stat st {};
  if (path.empty()) return false;
  const int fd = OpenFolderWithoutLinks(path);
  if (fd < 0) return false;
  const int looked = ::fstat(fd, &st);
  ::close(fd);
  if (looked != 0) return false;
  if (st.st_uid != ::getuid() && st.st_uid != 0) return false;
  return (st.st_mode & 022) == 0 || (st.st_mode & S_ISVTX) != 0;
}

std::string MakePrivateFolder(const std::string& base, const std::string& name) {
  if (base.empty() || name.empty()) return "";
  const std::string path = Joined(base, name);
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return "";
  std::string why;
  if (IsPrivateFolder(path, &why)) return path;
  // A fixed name can be taken by anyone first; a random one made by mkdtemp (0700, never
  // an existing name) cannot. One an earlier call made serves again.
  const std::vector<std::string> own = OwnPrivateFolders(base, name);
  std::string other = own.empty() ? path + "-XXXXXX" : own.front();
  const bool made = !own.empty() || ::mkdtemp(other.data()) != nullptr;
  const int error = errno;
  // Each refused folder is told once a run, not at every look.
  static std::set<std::string> told;
  if (told.insert(path).second) {
    if (made)
      std::fprintf(stderr,
                   ORVEL_PRODUCT_NAME ": the folder %s is not used: %s. %s is used instead.\n",
                   path.c_str(), why.c_str(), other.c_str());
    else
      std::fprintf(stderr,
                   ORVEL_PRODUCT_NAME
                   ": the folder %s is not used: %s; no other folder can be made "
                   "in %s (%s).\n",
                   path.c_str(), why.c_str(), base.c_str(), std::strerror(error));
  }
  return made ? other : "";
}

std::string FindPrivateFolder(const std::string& base, const std::string& name) {
  if (base.empty() || name.empty()) return "";
  const std::string path = Joined(base, name);
  return IsPrivateFolder(path) ? path : "";
}

std::vector<std::string> OwnPrivateFolders(const std::string& base, const std::string& name) {
  std::vector<std::string> found;
  if (base.empty() || name.empty()) return found;
  if (std::string first = FindPrivateFolder(base, name); !first.empty()) found.push_back(first);
  DIR* dir = ::opendir(base.c_str());
  if (!dir) return found;
  const std::string prefix = name + "-";
  std::vector<std::string> others;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view entryName = entry->d_name;
    if (!entryName.starts_with(prefix)) continue;
    const std::string path = Joined(base, std::string(entryName));
    if (IsPrivateFolder(path)) others.push_back(path);
  }
  ::closedir(dir);
  std::sort(others.begin(), others.end());
  found.insert(found.end(), others.begin(), others.end());
  return found;
}

std::string PrivateRuntimeFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!runtime || runtime[0] != '/') return "";
  std::string folder(runtime);
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return IsPrivateFolder(folder) ? folder : "";
}

std::string ProgramRuntimeFolderName() {
  return Product::kNamePrefix + std::to_string(::getuid());
}

std::vector<std::string> ProgramRuntimeBases() {
  std::vector<std::string> bases;
  if (std::string runtime = PrivateRuntimeFolder(); !runtime.empty()) bases.push_back(runtime);
  bases.push_back(SharedTempFolder());
  return bases;
}

std::string ProgramRuntimeFolder(bool make) {
  for (const std::string& base : ProgramRuntimeBases()) {
    std::string folder = make ? MakePrivateFolder(base, ProgramRuntimeFolderName())
                              : FindPrivateFolder(base, ProgramRuntimeFolderName());
    if (!folder.empty()) return folder;
  }
  return "";
}

}  // namespace win
