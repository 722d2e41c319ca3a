#include "platform/RunningCopy.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "Product.h"
#include "platform/PrivateFolder.h"
#include "platform/SessionEnd.h"

namespace win {

namespace {

// What the running copy says: this text, then its process id, a blank, the name it
// answers under and a line end.
constexpr std::string_view kAnswer = ORVEL_PROGRAM_NAME " running ";
// The longest answer read (the text, a process id and a name).
constexpr size_t kMaxAnswer = 256;
// Copies asking at the same moment that the listening socket keeps waiting.
constexpr int kListenBacklog = 8;
// The queue is looked at very often; the socket at most this often (steady clock).
constexpr auto kAnswerEvery = std::chrono::milliseconds(20);
// How long an asking copy waits at one look before it asks whether to keep waiting.
constexpr int kAskSliceMs = 50;
// The socket file's name in its folder: the shared name and this ending.
constexpr std::string_view kSocketSuffix = ".sock";

// How often the running copy looks whether its socket file is still there: a cleaner of
// temporary files, or a person, may remove it (or its folder) under a copy that runs for
// days, and no later start could reach the copy then.
constexpr auto kCheckSocketEvery = std::chrono::milliseconds(500);

int g_listening = -1;
std::string g_listeningPath;
std::string g_listeningName;
// The socket file as it was bound (its device and inode), to tell it from whatever takes
// its place.
dev_t g_listeningDev = 0;
ino_t g_listeningIno = 0;
std::function<void(const std::string&)> g_onPlace;
std::chrono::steady_clock::time_point g_lastLook{};
std::chrono::steady_clock::time_point g_lastCheck{};

bool fitsAddress(const std::string& path) {
  return !path.empty() && path.size() < sizeof(sockaddr_un{}.sun_path);
}

// The socket files a name may live at, the one a running copy listens at first: in this
// user's private runtime folder, else in this user's private folder in the shared place
// (also when the first path is longer than a socket address takes). The asking copy
// learns the listening copy's place from what it recorded beside the lock (another
// environment may name another runtime folder); these are where it looks besides. With
// make, the folders are made (the listening copy); else only those there are given.
std::vector<std::string> socketPaths(const std::string& name, bool make) {
  std::vector<std::string> paths;
  if (name.empty() || name.find('/') != std::string::npos) return paths;
  const std::string file = "/" + name + std::string(kSocketSuffix);
  auto add = [&](const std::string& folder) {
    if (folder.empty()) return;
    const std::string path = folder + file;
    if (!fitsAddress(path)) return;
    if (std::find(paths.begin(), paths.end(), path) == paths.end()) paths.push_back(path);
  };
  if (make) {
    add(ProgramRuntimeFolder(true));
  } else {
    add(ProgramRuntimeFolder(false));
    add(FindPrivateFolder(SharedTempFolder(), ProgramRuntimeFolderName()));
  }
  return paths;
}

// The socket file in the shared place, made when missing: where a copy listens when the
// runtime folder's folder cannot take the socket (a runtime folder that cannot be written).
std::string sharedSocketPath(const std::string& name) {
  const std::string folder = MakePrivateFolder(SharedTempFolder(), ProgramRuntimeFolderName());
  const std::string path = folder + "/" + name + std::string(kSocketSuffix);
  return !folder.empty() && fitsAddress(path) ? path : "";
}

socklen_t addressOf(const std::string& path, sockaddr_un& address) {
  address = sockaddr_un{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.data(), path.size());
  return socklen_t(offsetof(sockaddr_un, sun_path) + path.size() + 1);
}

// The process at the other end and its user.
bool peerOf(int fd, ucred& peer) {
  socklen_t size = sizeof peer;
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0;
}

// Milliseconds left until `until`, at least 0.
int msLeft(std::chrono::steady_clock::time_point until) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      until - std::chrono::steady_clock::now());
  return int(std::max<int64_t>(left.count(), 0));
}

}  // namespace

std::string RunningCopySocketPath(const std::string& name) {
  const std::vector<std::string> paths = socketPaths(name, false);
  return paths.empty() ? "" : paths.front();
}

namespace {

// Binds and listens under `name` at the first of its places that serves; the listening
// socket and its path, or -1 when none does. The caller holds the one-copy lock, so a
// socket file at the path is one an earlier copy of this folder left (or this copy's own,
// gone dead): it goes.
int listenAtFirstPlace(const std::string& name, std::string& listeningPath) {
  // The folder may be shared with a copy of another program folder, which removes it as
  // it ends when it is empty: made again and bound again then. A place that cannot take
  // the socket (a runtime folder that cannot be written) gives way to the next.
  constexpr int kTries = 3;
  for (int i = 0; i < kTries; ++i) {
    std::vector<std::string> paths = socketPaths(name, true);
    bool folderWent = false;
    for (size_t p = 0; p <= paths.size(); ++p) {
      // The shared place's folder is made only when the first place does not serve.
      if (p == paths.size()) {
        const std::string shared = sharedSocketPath(name);
        if (shared.empty() || std::find(paths.begin(), paths.end(), shared) != paths.end()) break;
        paths.push_back(shared);
      }
      const std::string path = paths[p];
      sockaddr_un address;
      const socklen_t length = addressOf(path, address);
      const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
      if (fd < 0) return -1;
      ::unlink(path.c_str());
      // The socket file is this user's alone too (its folder already is).
      const mode_t mask = ::umask(077);
      const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0;
      const int error = errno;
      ::umask(mask);
      if (bound && ::listen(fd, kListenBacklog) == 0) {
        listeningPath = path;
        return fd;
      }
      if (bound) ::unlink(path.c_str());
      ::close(fd);
      if (!bound && error == ENOENT) folderWent = true;
    }
    if (!folderWent) return -1;
  }
  return -1;
}

// Takes `fd`, listening at `path`, as the socket this copy answers at, and tells the
// caller where that is.
void takeListening(int fd, const std::string& path, const std::string& name) {
  g_listening = fd;
  g_listeningPath = path;
  g_listeningName = name;
  struct stat file {};
  const bool known = ::lstat(path.c_str(), &file) == 0;
  g_listeningDev = known ? file.st_dev : 0;
  g_listeningIno = known ? file.st_ino : 0;
  g_lastCheck = std::chrono::steady_clock::now();
  if (g_onPlace) g_onPlace(path);
}

// Makes the socket again when its file went (removed, or its folder with it) or was
// replaced: a later start finds the copy only through it. The name is this copy's, in a
// folder of this user's alone, and this copy holds the one-copy lock: whatever else took
// the place (a file, a listener of this user's that is no copy holding the lock) gives way.
void keepSocketFile() {
  const auto now = std::chrono::steady_clock::now();
  if (g_listening < 0 || now - g_lastCheck < kCheckSocketEvery) return;
  g_lastCheck = now;
  struct stat file {};
  if (::lstat(g_listeningPath.c_str(), &file) == 0 && file.st_dev == g_listeningDev &&
      file.st_ino == g_listeningIno)
    return;  // still its own
  std::string path;
  const int fd = listenAtFirstPlace(g_listeningName, path);
  if (fd < 0) return;  // tried again at the next check
  // The old socket is reachable by no name any more: callers waiting on it call again.
  ::close(g_listening);
  takeListening(fd, path, g_listeningName);
}

}  // namespace

bool AnswerAsRunningCopy(const std::string& name,
                         const std::function<void(const std::string&)>& onPlace) {
  StopAnsweringAsRunningCopy();
  g_onPlace = onPlace;
  std::string path;
  const int fd = listenAtFirstPlace(name, path);
  if (fd < 0) return false;
  takeListening(fd, path, name);
  return true;
}

std::string RunningCopyListeningPath() {
  return g_listening >= 0 ? g_listeningPath : std::string();
}

void StopAnsweringAsRunningCopy() {
  if (g_listening >= 0) ::close(g_listening);
  g_listening = -1;
  g_onPlace = nullptr;
  if (!g_listeningPath.empty()) {
    ::unlink(g_listeningPath.c_str());
    // The folder goes too when nothing else is in it.
    const size_t slash = g_listeningPath.rfind('/');
    if (slash != std::string::npos && slash > 0)
      ::rmdir(g_listeningPath.substr(0, slash).c_str());
  }
  g_listeningPath.clear();
}

namespace {

// Whether `name` is a socket file's name of this program: "orvelcalc-<uid>-<device>-<inode>"
// and the ending.
bool IsSocketFileName(std::string_view name) {
  const std::string prefix = ProgramRuntimeFolderName() + "-";
  if (!name.starts_with(prefix) || !name.ends_with(kSocketSuffix)) return false;
  const std::string_view middle =
      name.substr(prefix.size(), name.size() - prefix.size() - kSocketSuffix.size());
  const size_t dash = middle.find('-');
  auto digits = [](std::string_view part) {
    return !part.empty() && part.find_first_not_of("0123456789") == std::string_view::npos;
  };
  return dash != std::string_view::npos && digits(middle.substr(0, dash)) &&
         digits(middle.substr(dash + 1));
}

// The paths local sockets are bound to in this network's table ("Num: RefCount Protocol
// Flags Type St Inode Path"): a socket is listed from its bind on, before it listens.
std::vector<std::string> boundSocketPaths() {
  std::vector<std::string> paths;
  FILE* table = std::fopen("/proc/net/unix", "re");
  if (!table) return paths;
  char line[4096 + 128];
  while (std::fgets(line, sizeof line, table)) {
    const char* slash = std::strchr(line, '/');
    if (!slash) continue;
    std::string path(slash);
    while (!path.empty() && (path.back() == '\n' || path.back() == ' ')) path.pop_back();
    paths.push_back(std::move(path));
  }
  std::fclose(table);
  return paths;
}

// Whether no process listens at, or is bound to, the socket file at `path`: connecting is
// refused, and then no socket of the table has its path (a copy that has bound it but
// does not listen yet has one; read after the refusal, so that a copy binding it meanwhile
// is seen).
bool nobodyAt(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_un address;
  const socklen_t length = addressOf(path, address);
  const bool refused = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0 &&
                       errno == ECONNREFUSED;
  ::close(fd);
  if (!refused) return false;
  const std::vector<std::string> bound = boundSocketPaths();
  return std::find(bound.begin(), bound.end(), path) == bound.end();
}

}  // namespace

int RemoveAbandonedSocketFiles() {
  int removed = 0;
  for (const std::string& base : ProgramRuntimeBases()) {
    for (const std::string& folder : OwnPrivateFolders(base, ProgramRuntimeFolderName())) {
      DIR* dir = ::opendir(folder.c_str());
      if (!dir) continue;
      bool any = false;
      while (const dirent* entry = ::readdir(dir)) {
        if (!IsSocketFileName(entry->d_name)) continue;
        const std::string path = folder + "/" + entry->d_name;
        struct stat file {};
        // Only this user's sockets, never through a link; this copy's own is alive.
        if (::fstatat(::dirfd(dir), entry->d_name, &file, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISSOCK(file.st_mode) || file.st_uid != ::getuid() || !fitsAddress(path) ||
            path == RunningCopyListeningPath() || !nobodyAt(path))
          continue;
        // Removing an entry while reading the folder is allowed; it is not seen again.
        if (::unlinkat(::dirfd(dir), entry->d_name, 0) == 0) ++removed;
        any = true;
      }
      ::closedir(dir);
      // The folder goes when that left it empty (any copy that needs it makes it again).
      if (any) ::rmdir(folder.c_str());
    }
  }
  return removed;
}

void detail::answerWaitingCopies() {
  if (g_listening < 0) return;
  const auto now = std::chrono::steady_clock::now();
  if (now - g_lastLook < kAnswerEvery) return;
  g_lastLook = now;
  keepSocketFile();
  const std::string answer =
      std::string(kAnswer) + std::to_string(long(::getpid())) + " " + g_listeningName + "\n";
  for (;;) {
    const int fd = ::accept4(g_listening, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;  // nobody (more) asks
    // Only this user's processes hear anything, the process id least of all.
    ucred peer{};
    if (peerOf(fd, peer) && peer.uid == ::getuid()) {
      // A short answer fits any socket's buffer; one that does not go is the asker's loss.
      [[maybe_unused]] const ssize_t sent =
          ::send(fd, answer.data(), answer.size(), MSG_NOSIGNAL);
    }
    ::close(fd);
  }
}

namespace {

// One call of the asking copy: the place, the connection, the process that listens there
// and what it said so far.
struct Call {
  std::string path;
  int fd = -1;
  long pid = 0;
  std::string heard;
  std::pair<dev_t, ino_t> file{};  // the socket file called
};

// The socket file at a place now (its device and inode; zeros when there is none): a
// place whose file changed since it was called (the copy made its socket again there) is
// called anew.
std::pair<dev_t, ino_t> fileAt(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return {};
  return {st.st_dev, st.st_ino};
}

// Whether `answer` (a whole line) is a copy's of this program answering under `name`: the
// text, a process id, the name. A listener that says anything else is none.
bool IsAnswerFor(const std::string& answer, const std::string& name) {
  if (!answer.starts_with(kAnswer)) return false;
  const std::string_view rest = std::string_view(answer).substr(kAnswer.size());
  const size_t blank = rest.find(' ');
  if (blank == 0 || blank == std::string_view::npos ||
      rest.substr(0, blank).find_first_not_of("0123456789") != std::string_view::npos)
    return false;
  return rest.substr(blank + 1) == name + "\n";
}

// The places to call, the hinted ones first: they hold whatever this copy's environment
// says. A hint is only a hint: what listens there is asked like any other.
std::vector<std::string> placesToCall(const std::string& name,
                                      const std::function<std::vector<std::string>()>& hinted) {
  std::vector<std::string> paths = socketPaths(name, false);
  if (!hinted) return paths;
  std::vector<std::string> first;
  for (const std::string& path : hinted())
    if (!path.empty() && path.front() == '/' && fitsAddress(path) &&
        std::find(first.begin(), first.end(), path) == first.end())
      first.push_back(path);
  for (const std::string& path : paths)
    if (std::find(first.begin(), first.end(), path) == first.end()) first.push_back(path);
  return first;
}

// Calls the place; the call, or none when nothing there takes calls (EAGAIN: it listens
// but does not take them, stopped or hanging). `foreign` when another user's process
// took it.
std::optional<Call> callPlace(const std::string& path, bool& foreign) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return std::nullopt;
  sockaddr_un address;
  const socklen_t length = addressOf(path, address);
  ucred peer{};
  const bool known =
      ::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0 && peerOf(fd, peer);
  // Only this user's process is asked: another user's is no copy of this user's,
  // whatever it would say.
  if (known && peer.uid == ::getuid()) return Call{path, fd, long(peer.pid), {}};
  if (known) foreign = true;
  ::close(fd);
  return std::nullopt;
}

// Reads what a call has to say. True when the call goes on (no whole line yet); else the
// call is over: `answered` when it was the answer for `name`, `wrong` when it said
// something else.
bool hearCall(Call& call, const std::string& name, bool& answered, bool& wrong) {
  char buffer[kMaxAnswer];
  const ssize_t n = ::recv(call.fd, buffer, sizeof buffer, 0);
  if (n < 0 && (errno == EAGAIN || errno == EINTR)) return true;
  if (n > 0 && call.heard.size() + size_t(n) <= kMaxAnswer) {
    call.heard.append(buffer, size_t(n));
    if (call.heard.find('\n') == std::string::npos) return true;
    answered = IsAnswerFor(call.heard, name);
    wrong = !answered;
    return false;
  }
  // An end without a whole answer (a copy that stopped answering as it ended), or one
  // longer than any answer: over, and called again a moment later.
  wrong = n > 0;
  return false;
}

}  // namespace

RunningCopyReply AskRunningCopy(const std::string& name, DWORD waitMs,
                                const std::function<bool()>& keepWaiting,
                                const std::function<std::vector<std::string>()>& hinted) {
  RunningCopyReply reply;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  std::vector<Call> calls;              // open, in the order their places were called
  // Places where a listener answered as none, with the file that was there.
  std::vector<std::pair<std::string, std::pair<dev_t, ino_t>>> passedOver;
  bool foreign = false;
  long silent = 0;  // a copy of this user's that was called and has not answered yet
  // Every wait below is a slice of the time left: nothing here blocks longer (a listener
  // whose queue of waiting connections is full, because it stopped taking them, refuses
  // a non-blocking connect at once instead of holding it).
  while (msLeft(until) > 0 && !reply.answered) {
    // The end of the session ends the wait at once.
    if (SessionEndRequested()) break;
    if (keepWaiting && !keepWaiting()) {
      reply.gone = true;
      break;
    }
    // Looked up again every time: a copy still starting may not listen yet.
    for (const std::string& path : placesToCall(name, hinted)) {
      const std::pair<dev_t, ino_t> file = fileAt(path);
      auto same = [&](const Call& c) { return c.path == path && c.file == file; };
      if (std::find(passedOver.begin(), passedOver.end(), std::pair(path, file)) !=
              passedOver.end() ||
          std::any_of(calls.begin(), calls.end(), same))
        continue;
      if (auto call = callPlace(path, foreign)) {
        if (silent == 0) silent = call->pid;
        call->file = file;
        calls.push_back(std::move(*call));
      }
    }
    std::vector<pollfd> looks;
    for (const Call& c : calls) looks.push_back({c.fd, POLLIN, 0});
    const int slice = std::min(kAskSliceMs, msLeft(until));
    if (looks.empty() || ::poll(looks.data(), looks.size(), slice) <= 0) {
      if (looks.empty()) ::poll(nullptr, 0, slice);
      continue;
    }
    for (size_t i = calls.size(); i-- > 0;) {
      if (looks[i].revents == 0) continue;
      bool answered = false, wrong = false;
      if (hearCall(calls[i], name, answered, wrong)) continue;
      if (answered) {
        reply.answered = true;
        reply.pid = calls[i].pid;
      }
      // A listener that says something else is no copy of this program for this name:
      // passed over for the other places, and its process is not the one named.
      if (wrong) {
        passedOver.emplace_back(calls[i].path, calls[i].file);
        if (silent == calls[i].pid) silent = 0;
      }
      ::close(calls[i].fd);
      calls.erase(calls.begin() + long(i));
    }
  }
  if (!reply.answered) reply.pid = !calls.empty() ? calls.front().pid : silent;
  reply.foreign = !reply.answered && reply.pid == 0 && foreign;
  for (const Call& c : calls) ::close(c.fd);
  return reply;
}

}  // namespace win
