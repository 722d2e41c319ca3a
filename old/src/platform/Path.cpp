#include "platform/Path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <vector>

namespace win {

namespace {

bool Exists(const std::string& p) {
  struct stat st;
  return lstat(p.c_str(), &st) == 0;
}

// The entry of the folder whose name equals `name` without regard to case; the
// alphabetically first such entry, so that the choice does not depend on the order in
// which the file system lists them. Empty when none.
std::string FindNoCase(const std::string& folder, std::string_view name) {
  DIR* d = opendir(folder.empty() ? "." : folder.c_str());
  if (!d) return {};
  std::vector<std::string> found;
  while (dirent* e = readdir(d)) {
    std::string_view n = e->d_name;
    if (n == "." || n == "..") continue;
    if (EqualsNoCase(n, name)) found.emplace_back(n);
  }
  closedir(d);
  if (found.empty()) return {};
  return *std::min_element(found.begin(), found.end());
}

}  // namespace

std::string NativePath(std::string_view path) {
  std::string out(path);
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

std::string ResolvePath(std::string_view path) {
  std::string native = NativePath(path);
  if (native.empty() || Exists(native)) return native;
  // Walk the components; the prefix built so far always exists.
  const bool absolute = native[0] == '/';
  std::string built(absolute ? 1 : 0, '/');
  size_t pos = absolute ? 1 : 0;
  while (pos <= native.size()) {
    size_t end = native.find('/', pos);
    if (end == std::string::npos) end = native.size();
    std::string_view comp = std::string_view(native).substr(pos, end - pos);
    pos = end + 1;
    if (comp.empty()) continue;
    std::string folder = built;
    std::string candidate = built;
    if (!candidate.empty() && candidate.back() != '/') candidate += '/';
    candidate += comp;
    if (comp == "." || comp == ".." || Exists(candidate)) {
      built = candidate;
      continue;
    }
    std::string match = FindNoCase(folder, comp);
    if (match.empty()) {
      // The rest does not exist: keep it as given.
      if (end < native.size()) candidate += native.substr(end);
      return candidate;
    }
    if (!built.empty() && built.back() != '/') built += '/';
    built += match;
  }
  return built;
}

std::string ParentFolder(std::string_view p) {
  size_t slash = p.find_last_of('/');
  if (slash == std::string_view::npos) return ".";
  if (slash == 0) return "/";
  return std::string(p.substr(0, slash));
}

std::string LastComponent(std::string_view p) {
  size_t slash = p.find_last_of('/');
  return std::string(slash == std::string_view::npos ? p : p.substr(slash + 1));
}

}  // namespace win
