/*
 * Asks the system for the running executable's path, lets an environment variable replace its
 * folder, and hands out the result as a string, a C buffer or a parent folder.
 */
#include "platform/Module.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/Path.h"

namespace win {

namespace {

// Longest executable path read from /proc.
constexpr size_t kMaxExePath = 4096;

std::string ExecutablePath() {
  std::string buffer(kMaxExePath, '\0');
  ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
  // readlink cuts silently, so a result that fills the buffer may be incomplete and counts as a
  // failure.
  if (n <= 0 || static_cast<size_t>(n) >= buffer.size()) return {};
  buffer.resize(static_cast<size_t>(n));
  return buffer;
}

}  // namespace

std::string ModuleFileName() {
  std::string exe = ExecutablePath();
  const char* home = getenv("ORVELCALC_HOME");
  if (home && *home) {
    std::string folder = NativePath(home);
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    std::string name = exe.empty() ? "orvelcalc" : LastComponent(exe);
    return folder + "/" + name;
  }
  return exe;
}

DWORD GetModuleFileName(HINSTANCE, char* buffer, DWORD size) {
  if (!buffer || size == 0) return 0;
  std::string path = ModuleFileName();
  // The NUL needs a byte too: a 6-byte path with size 6 keeps 5 bytes and returns 6.
  if (path.size() < size) {
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    return static_cast<DWORD>(path.size());
  }
  std::memcpy(buffer, path.data(), size - 1);
  buffer[size - 1] = '\0';
  return size;
}

std::string ModuleFolder() {
  return ParentFolder(ModuleFileName());
}

}  // namespace win
