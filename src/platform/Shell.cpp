#include "platform/Shell.h"

#include <fcntl.h>
#include <pthread.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "Product.h"
#include "platform/File.h"
#include "platform/Messages.h"
#include "platform/Path.h"
#include "platform/Registry.h"
#include "platform/SessionEnd.h"
#include "platform/Timer.h"
#include "platform/WindowQueue.h"

extern char** environ;

namespace win {

namespace {

// The user-dirs file is a few lines; a larger one is not read.
constexpr size_t kMaxUserDirsBytes = 64 * 1024;
// What ShellExecute returns when the opener was started (any value above 32). The program
// never waits for the opener: one that cannot open the target (no program for its type, no
// desktop to ask) says so by its failing exit status, which may come seconds later
// (xdg-open looks for several browsers first); one still running has started a program
// (or is the program) and is left to run.
constexpr uintptr_t kShellExecuteStarted = 42;
std::optional<std::string> g_opener;

// "scheme:" with a scheme of two or more characters, so that "C:\..." stays a path.
bool IsAddress(std::string_view target) {
  size_t colon = target.find(':');
  if (colon == std::string_view::npos || colon < 2) return false;
  auto alpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  if (!alpha(target[0])) return false;
  for (size_t i = 1; i < colon; ++i) {
    char c = target[i];
    if (!alpha(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

std::string HomeFolder() {
  const char* home = getenv("HOME");
  if (home && *home) return home;
  if (passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return {};
}

bool IsFolder(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// XDG_DOCUMENTS_DIR="$HOME/..." or "/absolute" from the user-dirs file; empty when
// the file or the line is missing or malformed.
std::string UserDirsDocuments(const std::string& home) {
  std::string text;
  if (!ReadWholeFile(UserConfigHome() + "/user-dirs.dirs", text, kMaxUserDirsBytes)) return {};
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string_view line = std::string_view(text).substr(pos, end - pos);
    pos = end + 1;
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    constexpr std::string_view key = "XDG_DOCUMENTS_DIR=\"";
    if (line.substr(0, key.size()) != key) continue;
    line.remove_prefix(key.size());
    size_t close = line.find('"');
    if (close == std::string_view::npos) return {};
    std::string_view value = line.substr(0, close);
    std::string path;
    if (value.substr(0, 5) == "$HOME") {
      path = home + std::string(value.substr(5));
    } else if (!value.empty() && value.front() == '/') {
      path = std::string(value);
    } else {
      return {};
    }
    // The file escapes '"' and '\' with a backslash.
    std::string unescaped;
    for (size_t i = 0; i < path.size(); ++i) {
      if (path[i] == '\\' && i + 1 < path.size()) ++i;
      unescaped += path[i];
    }
    return unescaped;
  }
  return {};
}

// Whether an executable of that name is on $PATH.
bool OnPath(const std::string& name) {
  const char* path = getenv("PATH");
  std::string_view dirs = path ? path : "";
  while (true) {
    size_t colon = dirs.find(':');
    std::string_view dir = dirs.substr(0, colon);
    std::string file = std::string(dir.empty() ? "." : dir) + "/" + name;
    if (access(file.c_str(), X_OK) == 0 && !IsFolder(file)) return true;
    if (colon == std::string_view::npos) return false;
    dirs.remove_prefix(colon + 1);
  }
}

// The command that opens a target given as its last argument: the opener set, else
// xdg-open, else GLib's "gio open" where xdg-open is missing; empty when none is there.
std::vector<std::string> OpenerCommand() {
  std::string opener = ShellOpener();
  if (g_opener || opener != "xdg-open") return {opener};
  if (OnPath("xdg-open")) return {opener};
  if (OnPath("gio")) return {"gio", "open"};
  return {};
}

// The opener's failing status in words.
std::string OpenerFailure(const std::string& opener, int status) {
  if (opener == "xdg-open" && status == 3)
    return "xdg-open found no program on this desktop to open it (such as a web browser)";
  if (opener == "xdg-open" && status == 4) return "xdg-open could not open it";
  return opener + " ended with status " + std::to_string(status);
}

// The openers started and not yet seen to end, by the number of their watch; only the
// thread of the windows touches it.
struct OpenerWatch {
  std::string name;  // the opener's program, for the reason
  OpenerFailed whenFailed;
};
std::map<UINT_PTR, OpenerWatch> g_watches;
UINT_PTR g_lastWatch = 0;
// The exit statuses of the openers that ended, by watch, from their waiting threads until
// the thread of the windows takes them.
std::mutex g_endedLock;
std::map<UINT_PTR, int> g_ended;

// The end of a watched opener, on the thread of the windows: a message that a waiting
// thread posted (a WM_TIMER with this procedure, which DispatchMessage calls).
void OpenerEnded(HWND, UINT, UINT_PTR watch, DWORD) {
  int status = 0;
  {
    std::lock_guard<std::mutex> hold(g_endedLock);
    auto ended = g_ended.find(watch);
    if (ended == g_ended.end()) return;
    status = ended->second;
    g_ended.erase(ended);
  }
  auto found = g_watches.find(watch);
  if (found == g_watches.end()) return;
  OpenerWatch done = std::move(found->second);
  g_watches.erase(found);
  if (status != 0 && done.whenFailed)
    done.whenFailed(ShellOpenResult{SE_ERR_NOASSOC, OpenerFailure(done.name, status)});
}

// Waits on a thread of its own for the opener to end (it may run as long as the program it
// started), reaps it and posts its end to the thread of the windows, which never waits.
void WatchOpener(pid_t pid, const std::string& name, OpenerFailed whenFailed) {
  const UINT_PTR watch = ++g_lastWatch;
  g_watches[watch] = OpenerWatch{name, std::move(whenFailed)};
  // The wake-up that the post uses is made here, on the thread of the windows.
  SessionEndWakeFd();
  // The thread takes no signal: the session's signals go to the thread of the windows.
  sigset_t all, old;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &old);
  try {
    std::thread([pid, watch] {
      int status = 0;
      pid_t got;
      while ((got = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
      }
      // Reaped elsewhere: nothing is known against it.
      const int code = got != pid          ? 0
                       : WIFEXITED(status) ? WEXITSTATUS(status)
                                           : 128 + WTERMSIG(status);
      {
        std::lock_guard<std::mutex> hold(g_endedLock);
        g_ended[watch] = code;
      }
      PostMessageFromThread(0, WM_TIMER, watch, reinterpret_cast<LPARAM>(&OpenerEnded));
    }).detach();
  } catch (const std::system_error&) {
    // No thread to wait with: the opener runs unwatched (its end goes untold, and it stays
    // a finished child until the program ends).
    g_watches.erase(watch);
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

// Starts the opener with the target and watches for its end. What it and the program it
// starts write goes nowhere: a failing opener's lines (xdg-open prints one for every
// browser it looks for) are told as one reason, and a browser's are not the calculator's
// to show.
ShellOpenResult RunOpener(std::vector<std::string> command, const std::string& target,
                          OpenerFailed whenFailed) {
  command.push_back(target);
  std::vector<char*> argv;
  for (std::string& arg : command) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  // The opener starts with no signal blocked: this thread keeps the session's signals for
  // the program's listener (SessionEnd.h), and a mask is handed on to a program started.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
  pid_t pid;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return {SE_ERR_NOASSOC, command[0] + " cannot be started"};
  WatchOpener(pid, command[0], std::move(whenFailed));
  return {kShellExecuteStarted, {}};
}

}  // namespace

void SetShellOpener(const char* program) {
  if (program)
    g_opener = program;
  else
    g_opener.reset();
}

std::string ShellOpener() {
  if (g_opener) return *g_opener;
  const char* env = getenv(Product::kOpenerVariable);
  return env && *env ? env : "xdg-open";
}

ShellOpenResult ShellOpen(const char* file, const char* directory, OpenerFailed whenFailed) {
  if (!file || !*file) return {SE_ERR_FNF, "nothing was named to open"};
  std::string target;
  if (IsAddress(file)) {
    target = file;
  } else {
    std::string native = NativePath(file);
    if (native.front() != '/') {
      std::string base = directory && *directory ? ResolvePath(directory) : "";
      if (base.empty() || base.front() != '/') {
        char cwd[4096];
        if (!getcwd(cwd, sizeof cwd)) return {SE_ERR_FNF, "the current folder cannot be read"};
        base = base.empty() ? std::string(cwd) : std::string(cwd) + "/" + base;
      }
      native = base + "/" + native;
    }
    target = ResolvePath(native);
    struct stat st;
    if (stat(target.c_str(), &st) != 0) return {SE_ERR_FNF, "there is no such file"};
  }
  std::vector<std::string> command = OpenerCommand();
  if (command.empty()) return {SE_ERR_NOASSOC, "neither xdg-open nor gio is installed"};
  return RunOpener(std::move(command), target, std::move(whenFailed));
}

size_t ShellOpenersWatched() {
  return g_watches.size();
}

uintptr_t ShellExecute(HWND, const char* verb, const char* file, const char*, const char* directory,
                       int) {
  if (verb && *verb && !EqualsNoCase(verb, "open")) return SE_ERR_NOASSOC;
  return ShellOpen(file, directory).code;
}

std::string UserDocumentsFolder() {
  std::string home = HomeFolder();
  if (home.empty()) return {};
  std::string documents = UserDirsDocuments(home);
  if (!documents.empty()) return documents;
  if (IsFolder(home + "/Documents")) return home + "/Documents";
  return home;
}

HRESULT SHGetFolderPath(HWND, int folder, HANDLE, DWORD, char* path) {
  if (!path) return E_INVALIDARG;
  path[0] = '\0';
  if ((folder & 0xFF) != CSIDL_PERSONAL) return E_INVALIDARG;
  std::string documents = UserDocumentsFolder();
  if (documents.empty() || documents.size() >= MAX_PATH) return E_FAIL;
  std::memcpy(path, documents.c_str(), documents.size() + 1);
  return S_OK;
}

}  // namespace win
