#include "platform/Module.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "Product.h"
#include "platform/Path.h"
#include "platform/ProgramFolder.h"

namespace win {

namespace {

// Longest executable path read from /proc.
constexpr size_t kMaxExePath = 4096;

// Read once: the running program's file stays where it was started from, and every
// read of a settings or language file asks for the program folder.
const std::string& ExecutablePath() {
  static const std::string path = [] {
    std::string buffer(kMaxExePath, '\0');
    ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n <= 0 || static_cast<size_t>(n) >= buffer.size()) return std::string();
    buffer.resize(static_cast<size_t>(n));
    return buffer;
  }();
  return path;
}

// The program folder when ORVELCALC_HOME is not set: the user's program folder, prepared
// on the first query of a run (and again only when the data folder changes), or the
// executable's folder, with a message, when it cannot be made or written (the program
// runs on; its settings and log stay beside it).
std::string DefaultProgramFolder(const std::string& exeFolder) {
  // Never destroyed: the folder may be asked for while the program ends.
  struct Chosen {
    std::mutex mutex;
    std::string preparedFor;
    std::string folder;
  };
  static Chosen& state = *new Chosen;
  std::string folder = UserProgramFolder();
  std::lock_guard<std::mutex> lock(state.mutex);
  std::string& chosen = state.folder;
  if (!chosen.empty() && folder == state.preparedFor) return chosen;
  state.preparedFor = folder;
  ProgramFolderSetup setup = PrepareProgramFolder(folder, ShippedFilesFolder(exeFolder), exeFolder);
  if (setup.usable) {
    chosen = folder;
  } else {
    chosen = exeFolder;
    const char* shown = folder.empty() ? "(no home folder)" : folder.c_str();
    if (access(exeFolder.c_str(), W_OK | X_OK) == 0)
      std::fprintf(stderr,
                   ORVEL_PRODUCT_NAME
                   ": the program folder %s cannot be made or written (%s); the "
                   "settings and the log are kept in %s.\n",
                   shown, setup.error.c_str(), exeFolder.c_str());
    else  // the start-up tells why that one cannot be written either, and what follows
      std::fprintf(stderr,
                   ORVEL_PRODUCT_NAME
                   ": the program folder %s cannot be made or written (%s); the "
                   "program's own folder %s serves instead.\n",
                   shown, setup.error.c_str(), exeFolder.c_str());
  }
  return chosen;
}

}  // namespace

std::string ExecutableFile() {
  return ExecutablePath();
}

std::string ModuleFileName() {
  const std::string& exe = ExecutablePath();
  const char* home = getenv(Product::kHomeVariable);
  if (home && *home) {
    std::string folder = NativePath(home);
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    std::string name = exe.empty() ? std::string(Product::kProgramName) : LastComponent(exe);
    return folder + "/" + name;
  }
  if (exe.empty()) return exe;
  return DefaultProgramFolder(ParentFolder(exe)) + "/" + LastComponent(exe);
}

DWORD GetModuleFileName(HINSTANCE, char* buffer, DWORD size) {
  if (!buffer || size == 0) return 0;
  std::string path = ModuleFileName();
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

ProgramFolderSetup PrepareHomeFolder(bool shippedFiles) {
  const char* home = getenv(Product::kHomeVariable);
  if (!home || !*home) return {};
  const std::string& exe = ExecutablePath();
  const std::string shipped = shippedFiles && !exe.empty() ? ShippedFilesFolder(ParentFolder(exe)) : "";
  return PrepareProgramFolder(ModuleFolder(), shipped, "");
}

}  // namespace win
