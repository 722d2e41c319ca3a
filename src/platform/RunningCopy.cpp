#include "platform/RunningCopy.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string_view>

namespace win {

namespace {

// What the running copy says: this text, then its process id and a line end.
constexpr std::string_view kAnswer = "orvelcalc running ";
// The longest answer read (the text and a process id).
constexpr size_t kMaxAnswer = 64;
// Copies asking at the same moment that the listening socket keeps waiting.
constexpr int kListenBacklog = 8;
// The queue is looked at very often; the socket at most this often (steady clock).
constexpr auto kAnswerEvery = std::chrono::milliseconds(20);
// How long an asking copy waits at one look before it asks whether to keep waiting.
constexpr int kAskSliceMs = 50;

int g_listening = -1;
std::chrono::steady_clock::time_point g_lastLook{};

// The socket's address: the name in the abstract namespace (a leading NUL byte).
bool addressOf(const std::string& name, sockaddr_un& address, socklen_t& length) {
  address = sockaddr_un{};
  address.sun_family = AF_UNIX;
  if (name.empty() || name.size() + 1 > sizeof address.sun_path) return false;
  std::memcpy(address.sun_path + 1, name.data(), name.size());
  length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + name.size());
  return true;
}

// The process at the other end, when it runs as this user.
bool sameUser(int fd, long& pid) {
  ucred peer{};
  socklen_t size = sizeof peer;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0) return false;
  if (peer.uid != ::getuid()) return false;
  pid = long(peer.pid);
  return true;
}

}  // namespace

bool AnswerAsRunningCopy(const std::string& name) {
  StopAnsweringAsRunningCopy();
  sockaddr_un address;
  socklen_t length = 0;
  if (!addressOf(name, address, length)) return false;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0 ||
      ::listen(fd, kListenBacklog) != 0) {
    ::close(fd);
    return false;
  }
  g_listening = fd;
  return true;
}

void StopAnsweringAsRunningCopy() {
  if (g_listening >= 0) ::close(g_listening);
  g_listening = -1;
}

void detail::answerWaitingCopies() {
  if (g_listening < 0) return;
  const auto now = std::chrono::steady_clock::now();
  if (now - g_lastLook < kAnswerEvery) return;
  g_lastLook = now;
  const std::string answer = std::string(kAnswer) + std::to_string(long(::getpid())) + "\n";
  for (;;) {
    const int fd = ::accept4(g_listening, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;  // nobody (more) asks
    // A short answer fits any socket's buffer; one that does not go is the asker's loss.
    [[maybe_unused]] const ssize_t sent = ::send(fd, answer.data(), answer.size(), MSG_NOSIGNAL);
    ::close(fd);
  }
}

RunningCopyReply AskRunningCopy(const std::string& name, DWORD waitMs,
                                const std::function<bool()>& keepWaiting) {
  RunningCopyReply reply;
  sockaddr_un address;
  socklen_t length = 0;
  if (!addressOf(name, address, length)) return reply;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  int fd = -1;
  std::string heard;
  auto hangUp = [&] {
    if (fd >= 0) ::close(fd);
    fd = -1;
    heard.clear();
  };
  while (std::chrono::steady_clock::now() < until) {
    if (keepWaiting && !keepWaiting()) {
      reply.gone = true;
      break;
    }
    if (fd < 0) {
      fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      if (fd < 0) break;
      // Connecting to a listening socket completes at once, even when the copy behind it
      // is stopped: its answer is what tells.
      long pid = 0;
      if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0 ||
          !sameUser(fd, pid)) {
        hangUp();  // nobody listens yet (a copy still starting), or not this user's copy
        ::poll(nullptr, 0, kAskSliceMs);
        continue;
      }
      reply.pid = pid;
    }
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, kAskSliceMs) <= 0) continue;
    char buffer[kMaxAnswer];
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n > 0 && heard.size() + size_t(n) <= kMaxAnswer) {
      heard.append(buffer, size_t(n));
      if (heard.find('\n') == std::string::npos) continue;
      reply.answered = heard.starts_with(kAnswer);
      if (reply.answered) break;
    }
    // An end without an answer (a copy that stopped answering as it ended), or a wrong
    // one: asked again a moment later.
    hangUp();
    ::poll(nullptr, 0, kAskSliceMs);
  }
  hangUp();
  return reply;
}

}  // namespace win
