#include "platform/PrivateFolder.h"

#include <dirent.h>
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

bool IsPrivateFolder(const std::string& path, std::string* why) {
  struct stat st {};
  auto refuse = [&](std::string reason) {
    if (why) *why = std::move(reason);
    return false;
  };
  if (::lstat(path.c_str(), &st) != 0) return refuse(std::strerror(errno));
  if (S_ISLNK(st.st_mode)) return refuse("it is a symbolic link");
  if (!S_ISDIR(st.st_mode)) return refuse("it is not a folder");
  if (st.st_uid != ::getuid())
    return refuse("it belongs to user " + std::to_string(st.st_uid) + ", not to this user (" +
                  std::to_string(::getuid()) + ")");
  if ((st.st_mode & 077) != 0) {
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", unsigned(st.st_mode & 07777));
    return refuse(std::string("other users can reach it (mode ") + mode + ", not 0700)");
  }
  return true;
}

bool IsSafeFolderForPrivateFolders(const std::string& path) {
  struct stat st {};
  if (path.empty() || ::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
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
