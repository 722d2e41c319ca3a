#include "platform/SessionEnd.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <semaphore.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "Product.h"
#include "platform/File.h"
#include "platform/Messages.h"
#include "platform/Window.h"
#include "platform/WindowQueue.h"
#include "platform/WindowState.h"

namespace win {

using namespace detail;

namespace {

// The signals that end the session: the session manager's or kill's request, the end of
// the session or the terminal, Ctrl+C in the terminal.
constexpr int kSessionSignals[] = {SIGTERM, SIGHUP, SIGINT};
// The request's value when no signal made it (the display went away).
constexpr int kRequestWithoutSignal = -1;
// How long the exit save may go without progress after a session signal before the
// process ends. Progress is the user-interface thread's own processor time: a save that
// works, however slowly on a busy machine, takes some of it every moment; one that waits
// for a disk that does not answer (the flushing process held up, or the thread blocked in
// the kernel) takes none. A wait longer than this is taken as one that will not end.
constexpr auto kStallBound = std::chrono::milliseconds(2500);
// The least processor time that counts as progress: a thread that only wakes now and
// then to sleep again (a wait without end) takes far less.
constexpr auto kLeastProgress = std::chrono::milliseconds(10);
// How often the watchdog looks.
constexpr auto kWatchInterval = std::chrono::milliseconds(50);

// The signal handler touches only these: lock-free atomics, write(2) and sem_post(3).
static_assert(std::atomic<int>::is_always_lock_free);
std::atomic<int> g_request{0};  // 0: none; else the signal, or kRequestWithoutSignal
std::atomic<int> g_signals{0};  // the session signals taken so far
std::atomic<int> g_handled{0};  // those whose handler has done its work
std::atomic<int> g_wakeWrite{-1};
int g_wakeRead = -1;
bool g_ending = false;
bool g_wakeUpGiven = false;
// Set once the program lets go of the display: the exit status it ends with.
bool g_releasingDisplay = false;
int g_releaseExitCode = 0;
// Set once the program's work is saved (it lets go of the display): a later signal then
// ends the process at once.
std::atomic<bool> g_saved{false};
std::atomic<int> g_savedExitCode{0};
// The latest session signal (0: none yet, or no longer watched); the watchdog ends the
// process with it when the save stops making progress.
std::atomic<int> g_watchedSignal{0};
// Set once the program has ended its work: the watchdog no longer looks.
std::atomic<bool> g_watchOver{false};
std::atomic<StalledSaveLastResort> g_lastResort{nullptr};

// The watchdog of the end: posted by the handler of the first signal.
sem_t g_watchdogWake;
bool g_watchdogStarted = false;  // in this process (a forked child has none)
// The thread that takes the session's signals, so that they reach the program while its
// own thread is blocked in the kernel (a flush the disk holds up): the only thread that
// does not block them.
bool g_listenerStarted = false;  // in this process

// Notes the request and wakes the waiter, unless a request stands already.
void noteRequest(int why) {
  int none = 0;
  if (!g_request.compare_exchange_strong(none, why)) return;
  const int fd = g_wakeWrite.load();
  if (fd < 0) return;
  const char byte = 1;
  // A full pipe already wakes the waiter; nothing else can go wrong worth a word here.
  [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
}

// Ends the process as the signal does by default.
void endBySignal(int signal) {
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  ::sigaction(signal, &byDefault, nullptr);
  // The signal is blocked inside a handler of the session's signals: it arrives as the
  // handler returns. Elsewhere (the watchdog's thread) it arrives at once.
  sigset_t just;
  sigemptyset(&just);
  sigaddset(&just, signal);
  ::pthread_sigmask(SIG_UNBLOCK, &just, nullptr);
  ::raise(signal);
}

void onSessionSignal(int signal) {
  const int savedErrno = errno;
  if (g_signals.fetch_add(1) == 0) {
    // The first signal asks (also after a lost display asked already: the session manager
    // often sends one as the display goes), and the watchdog watches the save from now on:
    // a session manager that sends one signal waits a few seconds only.
    noteRequest(signal);
    int none = 0;
    if (g_watchedSignal.compare_exchange_strong(none, signal)) ::sem_post(&g_watchdogWake);
  } else if (g_saved.load()) {
    // A later signal once everything is saved: the signal's default action, at once.
    endBySignal(signal);
  } else {
    // A later signal while the program still saves (a session manager sends SIGTERM and
    // SIGHUP together; a person presses Ctrl+C twice): the save goes on, and the process
    // ends by this signal only if the save stops making progress (the watchdog). It is a
    // second request, never a reason to lose the first one's save.
    g_watchedSignal.store(signal);
  }
  g_handled.fetch_add(1);
  errno = savedErrno;
}

// The user-interface thread's processor time so far; 0 when it cannot be read (then
// nothing counts as progress and the bound alone decides).
std::chrono::nanoseconds processorTime(const std::optional<clockid_t>& clock) {
  timespec t{};
  if (!clock || ::clock_gettime(*clock, &t) != 0) return {};
  return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
}

// Standard error hears of each file the save has not finished, and where its new contents
// stand (write(2) alone: the program's thread may hold stdio's lock).
void tellUnfinished(const UnfinishedSave& save) {
  char line[3 * PATH_MAX + 320];
  int n;
  if (save.error != 0)
    n = std::snprintf(line, sizeof line, ORVEL_PRODUCT_NAME ": %s could not be saved (%s)%s%s.\n",
                      save.target, ::strerrordesc_np(save.error),
                      save.keptWhenFailed ? ": its new contents are kept in " : "",
                      save.keptWhenFailed ? save.current : ": it keeps its old contents");
  else if (save.process > 0 && save.waitsForEarlier)
    n = std::snprintf(line, sizeof line,
                      ORVEL_PRODUCT_NAME
                      ": %s is not saved yet, as the save of an earlier run "
                      "has not finished (the disk does not answer): process %d holds its new "
                      "contents, writes them beside it once that save is done and gives them "
                      "their name.\n",
                      save.target, save.process);
  else if (save.process > 0 && save.written)
    n = std::snprintf(line, sizeof line,
                      ORVEL_PRODUCT_NAME
                      ": %s is not saved yet, as the disk does not answer: its "
                      "new contents are written in %s, and process %d gives them their name "
                      "when the disk answers.\n",
                      save.target, save.current, save.process);
  else if (save.process > 0 && !save.named)
    n = std::snprintf(line, sizeof line,
                      ORVEL_PRODUCT_NAME
                      ": %s is not saved yet, as the disk does not answer: "
                      "process %d holds its new contents, writes them into a new file beside it "
                      "and gives them their name when the disk answers.\n",
                      save.target, save.process);
  else if (save.process > 0)
    n = std::snprintf(line, sizeof line,
                      ORVEL_PRODUCT_NAME
                      ": %s is not saved yet, as the disk does not answer: "
                      "process %d writes its new contents into %s and gives them their name "
                      "when the disk answers.\n",
                      save.target, save.process, save.current);
  else
    n = std::snprintf(line, sizeof line,
                      ORVEL_PRODUCT_NAME
                      ": %s could not be saved, as the disk does not answer: it "
                      "keeps its old contents.\n",
                      save.target);
  if (n <= 0) return;
  [[maybe_unused]] const ssize_t written =
      ::write(STDERR_FILENO, line, std::min<size_t>(size_t(n), sizeof line - 1));
}

// The exit save made no progress for the bound after a session signal: the process ends
// by the latest signal, what the flushing process has not finished told, and that process
// left to finish it. Once everything was saved it ends with the program's own status
// instead.
void endStalledSave(int signal) {
  if (g_saved.load()) ::_exit(g_savedExitCode.load());
  TellUnfinishedSaves(tellUnfinished);
  // What the program does last (its unpacked skin goes), in a process of its own: the disk
  // that holds the save up may hold this up as well, and a process one of whose threads is
  // blocked in the kernel cannot end. It keeps no descriptor of the program's (no lock of
  // it outlives the program).
  if (const StalledSaveLastResort last = g_lastResort.load()) {
    if (::fork() == 0) {
      ::close_range(3, ~0U, 0);
      last();
      ::_exit(0);
    }
  }
  endBySignal(signal);
}

// Watches the exit save from the first signal on, until the save stops making progress
// (the process ends here) or the program has ended its work.
void watchEnd(const std::optional<clockid_t>& clock) {
  using Clock = std::chrono::steady_clock;
  Clock::time_point progressAt = Clock::now();
  std::chrono::nanoseconds timeAtProgress = processorTime(clock);
  while (!g_watchOver.load()) {
    const int signal = g_watchedSignal.load();
    if (signal == 0) return;  // forgotten (tests)
    std::this_thread::sleep_for(kWatchInterval);
    const std::chrono::nanoseconds time = processorTime(clock);
    const Clock::time_point now = Clock::now();
    if (time - timeAtProgress >= kLeastProgress) {
      progressAt = now;
      timeAtProgress = time;
    } else if (now - progressAt >= kStallBound) {
      endStalledSave(signal);
    }
  }
}

void watchdog(std::optional<clockid_t> clock) {
  for (;;) {
    while (::sem_wait(&g_watchdogWake) != 0) {
    }
    watchEnd(clock);
  }
}

// Starts the watchdog thread, once per process, with every signal blocked in it: the
// handlers run on the program's own threads.
void startWatchdog() {
  if (g_watchdogStarted) return;
  static const bool forkForgets =
      ::pthread_atfork(nullptr, nullptr, [] { g_watchdogStarted = false; }) == 0;
  (void)forkForgets;
  std::optional<clockid_t> clock;
  if (clockid_t c; ::pthread_getcpuclockid(::pthread_self(), &c) == 0) clock = c;
  ::sem_init(&g_watchdogWake, 0, 0);
  sigset_t all, old;
  sigfillset(&all);
  ::pthread_sigmask(SIG_SETMASK, &all, &old);
  try {
    std::thread(watchdog, clock).detach();
    g_watchdogStarted = true;
  } catch (const std::system_error&) {
    // Without the thread the save is never cut short, however long it waits.
  }
  ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

// The session's signals.
sigset_t sessionSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : kSessionSignals) sigaddset(&set, signal);
  return set;
}

// The listener: it only waits, with the session's signals open, so that their handler
// runs here.
void listen() {
  const sigset_t session = sessionSignalSet();
  ::pthread_sigmask(SIG_UNBLOCK, &session, nullptr);
  for (;;) ::pause();
}

// Starts the listener, once per process.
void startListener() {
  if (g_listenerStarted) return;
  static const bool forkForgets =
      ::pthread_atfork(nullptr, nullptr, [] { g_listenerStarted = false; }) == 0;
  (void)forkForgets;
  sigset_t all, old;
  sigfillset(&all);
  ::pthread_sigmask(SIG_SETMASK, &all, &old);
  try {
    std::thread(listen).detach();
    g_listenerStarted = true;
  } catch (const std::system_error&) {
    // Without the thread the program's own thread takes the signals.
  }
  ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

void makeWakePipe() {
  if (g_wakeRead >= 0) return;
  int fds[2];
  if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) return;
  g_wakeRead = fds[0];
  g_wakeWrite.store(fds[1]);
}

}  // namespace

bool InstallSessionEndSignals() {
  makeWakePipe();
  startWatchdog();
  struct sigaction action {};
  action.sa_handler = onSessionSignal;
  // The three do not interrupt each other's handler; interrupted calls go on.
  sigemptyset(&action.sa_mask);
  for (int signal : kSessionSignals) sigaddset(&action.sa_mask, signal);
  action.sa_flags = SA_RESTART;
  bool ok = true;
  for (int signal : kSessionSignals) ok &= ::sigaction(signal, &action, nullptr) == 0;
  // From now on the signals reach the listener, whatever this thread is blocked in.
  startListener();
  if (g_listenerStarted) {
    const sigset_t session = sessionSignalSet();
    ::pthread_sigmask(SIG_BLOCK, &session, nullptr);
  }
  return ok;
}

void RemoveSessionEndSignals() {
  for (int signal : kSessionSignals) std::signal(signal, SIG_DFL);
  // The watchdog no longer watches (a test's process goes on with other work).
  g_watchedSignal.store(0);
  // This thread takes them again (as the signals' defaults).
  const sigset_t session = sessionSignalSet();
  ::pthread_sigmask(SIG_UNBLOCK, &session, nullptr);
}

int SessionSignalsHandled() {
  return g_handled.load();
}

void RequestSessionEnd() {
  noteRequest(kRequestWithoutSignal);
}

bool SessionEndRequested() {
  return g_request.load() != 0;
}

int SessionEndWakeFd() {
  makeWakePipe();
  return g_wakeRead;
}

void DrainSessionEndWake() {
  if (g_wakeRead < 0) return;
  char bytes[16];
  while (::read(g_wakeRead, bytes, sizeof bytes) > 0) {
  }
}

void WakeMessageWait() {
  const int fd = g_wakeWrite.load();
  if (fd < 0) return;
  const char byte = 0;
  // A full pipe wakes the waiter already.
  while (::write(fd, &byte, 1) < 0 && errno == EINTR) {
  }
}

void SleepUntilSessionEnd(DWORD ms) {
  const int fd = SessionEndWakeFd();
  if (fd < 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return;
  }
  pollfd wake{fd, POLLIN, 0};
  if (::poll(&wake, 1, int(std::min<DWORD>(ms, INT_MAX))) > 0) DrainSessionEndWake();
}

bool EndSessionIfRequested() {
  if (!SessionEndRequested() || g_ending) return false;
  g_ending = true;
  ensureInit();
  std::vector<HWND> order;
  for (bool owned : {false, true})
    for (HWND h : wm().topLevels)
      if (const Wnd* w = getWnd(h); w && (w->owner != 0) == owned) order.push_back(h);
  // What the windows save as the session ends is written before any of it is flushed
  // (File.h): a disk that holds a flush up then keeps none of it from being written.
  SaveGroup saves;
  for (HWND h : order)
    if (IsWindow(h)) SendMessage(h, WM_QUERYENDSESSION, 0, ENDSESSION_CRITICAL);
  for (HWND h : order)
    if (IsWindow(h)) SendMessage(h, WM_ENDSESSION, TRUE, ENDSESSION_CRITICAL);
  return true;
}

namespace detail {
bool takeSessionEndWakeUp() {
  if (!SessionEndRequested() || g_ending || g_wakeUpGiven) return false;
  g_wakeUpGiven = true;
  return true;
}
}  // namespace detail

void BeginDisplayRelease(int exitCode) {
  g_releaseExitCode = exitCode;
  g_releasingDisplay = true;
  g_savedExitCode.store(exitCode);
  g_saved.store(true);
}

void SetStalledSaveLastResort(StalledSaveLastResort lastResort) {
  g_lastResort.store(lastResort);
}

void EndSessionEndWatch() {
  g_watchOver.store(true);
}

void EndProcessIfReleasingDisplay() {
  if (!g_releasingDisplay) return;
  // Everything is saved; what stdio holds still goes out. Nothing else runs: the display
  // library is in the middle of a call on the dead connection.
  std::fflush(nullptr);
  ::_exit(g_releaseExitCode);
}

void ResetSessionEndForTests() {
  DrainSessionEndWake();
  g_request.store(0);
  g_signals.store(0);
  g_ending = false;
  g_wakeUpGiven = false;
  g_releasingDisplay = false;
  g_saved.store(false);
  g_watchedSignal.store(0);
  g_watchOver.store(false);
  g_lastResort.store(nullptr);
}

}  // namespace win
