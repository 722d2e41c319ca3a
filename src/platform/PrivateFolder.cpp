#include "platform/PrivateFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

namespace win {

namespace {

// Names tried after the first, each with "-N" added, before a shared place is given up.
constexpr int kOtherNames = 16;

}  // namespace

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

std::string MakePrivateFolder(const std::string& base, const std::string& name) {
  if (base.empty() || name.empty()) return "";
  // Each refused folder is told once a run, not at every look.
  static std::set<std::string> told;
  for (int i = 0; i <= kOtherNames; ++i) {
    std::string path = base;
    if (path.back() != '/') path += '/';
    path += name;
    if (i > 0) path += "-" + std::to_string(i);
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return "";
    std::string why;
    if (IsPrivateFolder(path, &why)) return path;
    if (told.insert(path).second)
      std::fprintf(stderr,
                   "Orvel Calculator: the folder %s is not used: %s. Another name is used.\n",
                   path.c_str(), why.c_str());
  }
  return "";
}

std::string FindPrivateFolder(const std::string& base, const std::string& name) {
  if (base.empty() || name.empty()) return "";
  for (int i = 0; i <= kOtherNames; ++i) {
    std::string path = base;
    if (path.back() != '/') path += '/';
    path += name;
    if (i > 0) path += "-" + std::to_string(i);
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return "";
    if (IsPrivateFolder(path)) return path;
  }
  return "";
}

std::string PrivateRuntimeFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!runtime || runtime[0] != '/') return "";
  std::string folder(runtime);
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return IsPrivateFolder(folder) ? folder : "";
}

std::string ProgramRuntimeFolder(bool make) {
  const std::string name = "orvelcalc-" + std::to_string(::getuid());
  auto take = [&](const std::string& base) {
    return make ? MakePrivateFolder(base, name) : FindPrivateFolder(base, name);
  };
  if (const std::string runtime = PrivateRuntimeFolder(); !runtime.empty())
    if (std::string folder = take(runtime); !folder.empty()) return folder;
  const char* tmp = std::getenv("TMPDIR");
  std::string base = tmp && tmp[0] == '/' ? tmp : "/tmp";
  if (std::string folder = take(base); !folder.empty()) return folder;
  return base == "/tmp" ? "" : take("/tmp");
}

}  // namespace win
