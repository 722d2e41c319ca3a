// The message queue and the pump.
#include "platform/WindowQueue.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

#include "platform/Clock.h"
#include "platform/Input.h"
#include "platform/Messages.h"
#include "platform/RunningCopy.h"
#include "platform/SessionEnd.h"
#include "platform/Timer.h"
#include "platform/Window.h"
#include "platform/WindowState.h"

namespace win {

using namespace detail;

namespace {

// No sequence limit: everything pending counts.
constexpr uint64_t kNoLimit = UINT64_MAX;

bool hwndMatches(HWND filter, HWND hwnd) {
  return filter == 0 || filter == hwnd || isDescendant(filter, hwnd);
}

bool rangeMatches(UINT min, UINT max, UINT msg) {
  return (min == 0 && max == 0) || (msg >= min && msg <= max);
}

bool takePosted(MSG* msg, HWND filter, UINT min, UINT max, uint64_t limit, bool remove) {
  auto& q = wm().posted;
  for (auto it = q.begin(); it != q.end(); ++it) {
    if (it->seq >= limit) continue;
    if (!hwndMatches(filter, it->msg.hwnd) || !rangeMatches(min, max, it->msg.message)) continue;
    *msg = it->msg;
    if (remove) q.erase(it);
    return true;
  }
  return false;
}

bool takePaint(MSG* msg, HWND filter, UINT min, UINT max, uint64_t limit) {
  WmState& s = wm();
  if (!rangeMatches(min, max, WM_PAINT) || s.paintPending == 0) return false;
  if (s.paintIdle && s.paintIdleSerial == s.changeSerial) return false;
  HWND found = 0;
  uint64_t best = kNoLimit;
  size_t pending = 0;
  bool held = false;  // an update area too new for this peek
  s.windows.forEach([&](HANDLE h, Wnd& w) {
    if (w.needsPaint) ++pending;
    if (w.needsPaint && w.paintSeq >= limit) held = true;
    if (w.needsPaint && w.paintSeq < limit && w.paintSeq < best && isVisibleChain(w) &&
        !(w.style & WS_MINIMIZE) && hwndMatches(filter, h)) {
      best = w.paintSeq;
      found = h;
    }
  });
  s.paintPending = pending;
  if (!found && !filter && !held) {
    s.paintIdle = true;
    s.paintIdleSerial = s.changeSerial;
  }
  if (!found) return false;
  *msg = MSG{};
  msg->hwnd = found;
  msg->message = WM_PAINT;
  msg->time = GetTickCount();
  msg->pt = wm().cursor;
  return true;
}

void (*g_messageObserver)(const MSG&) = nullptr;

// Messages posted by other threads, until the queue's next look posts them.
struct ThreadPost {
  HWND hwnd;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
};
std::mutex g_inboxLock;
std::vector<ThreadPost> g_inbox;
// Whether the inbox holds something: the queue's many looks ask without the lock.
std::atomic<bool> g_inboxFilled{false};

void postFromInbox() {
  if (!g_inboxFilled.load(std::memory_order_acquire)) return;
  std::vector<ThreadPost> posts;
  {
    std::lock_guard<std::mutex> hold(g_inboxLock);
    posts.swap(g_inbox);
    g_inboxFilled.store(false, std::memory_order_relaxed);
  }
  for (const ThreadPost& p : posts) PostMessage(p.hwnd, p.msg, p.wParam, p.lParam);
}

// The one place every Peek goes through; skipQuit leaves WM_QUIT for the main loop, keys
// false leaves key input waiting.
BOOL peek(MSG* msg, HWND filter, UINT min, UINT max, UINT flags, uint64_t limit, bool skipQuit,
          bool keys = true) {
  ensureInit();
  WmState& s = wm();
  if (s.eventSource) s.eventSource->poll();
  postFromInbox();
  // A later copy of the program waiting to hear that this one takes its messages.
  detail::answerWaitingCopies();
  checkTimers();
  bool remove = (flags & PM_REMOVE) != 0;
  if (KeyInputHeld()) keys = false;
  MSG m{};
  bool got = takePosted(&m, filter, min, max, limit, remove) ||
             takeInputMessage(&m, filter, min, max, limit, remove, keys);
  if (!got && s.quitPosted && !skipQuit && rangeMatches(min, max, WM_QUIT)) {
    m = MSG{};
    m.message = WM_QUIT;
    m.wParam = static_cast<WPARAM>(s.quitCode);
    m.time = GetTickCount();
    if (remove) s.quitPosted = false;
    got = true;
  }
  if (!got) got = takePaint(&m, filter, min, max, limit);
  // While the session is to end no timer ticks: animations, polls and glass updates stop,
  // so that every loop that pumps (a nested one, the exit save's own) runs through what is
  // pending and returns, however slow a tick would be on this skin and screen.
  if (!got && rangeMatches(min, max, WM_TIMER) && !SessionEndRequested())
    got = takeTimer(&m, filter, limit, remove);
  if (!got) return FALSE;
  if (msg) *msg = m;
  if (remove) ++s.messagesTaken;
  if (remove && g_messageObserver) g_messageObserver(m);
  s.messageTime = m.time;
  s.messagePos = m.pt;
  return TRUE;
}

}  // namespace

void SetMessageObserver(void (*observe)(const MSG& msg)) {
  g_messageObserver = observe;
}

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Wnd* w = getWnd(hwnd);
  if (!w || !w->proc) return 0;
  noteActivity();
  return w->proc(hwnd, msg, wParam, lParam);
}

namespace {

// Hands a message taken from the queue to its window procedure. Its activity was counted
// when it was posted, pushed as input or came due as a timer (paints count none).
LRESULT deliver(const MSG& m) {
  Wnd* w = getWnd(m.hwnd);
  if (!w || !w->proc) return 0;
  return w->proc(m.hwnd, m.message, m.wParam, m.lParam);
}

}  // namespace

BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  ensureInit();
  if (hwnd && !getWnd(hwnd)) return FALSE;
  if (msg == WM_QUIT) {
    PostQuitMessage(static_cast<int>(wParam));
    return TRUE;
  }
  QueuedMsg q;
  q.msg.hwnd = hwnd;
  q.msg.message = msg;
  q.msg.wParam = wParam;
  q.msg.lParam = lParam;
  q.msg.time = GetTickCount();
  q.msg.pt = wm().cursor;
  q.seq = nextSeq();
  wm().posted.push_back(q);
  noteActivity();
  return TRUE;
}

void PostMessageFromThread(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  {
    std::lock_guard<std::mutex> hold(g_inboxLock);
    g_inbox.push_back(ThreadPost{hwnd, msg, wParam, lParam});
    g_inboxFilled.store(true, std::memory_order_release);
  }
  WakeMessageWait();
}

void PostQuitMessage(int exitCode) {
  ensureInit();
  wm().quitPosted = true;
  wm().quitCode = exitCode;
}

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT min, UINT max, UINT removeFlags) {
  return peek(msg, hwnd, min, max, removeFlags, kNoLimit, false);
}

namespace {

// Waits once for what can bring a message: input, a posted message or the next timer.
// False on the virtual clock when nothing can ever arrive.
bool waitForMessages() {
  WmState& s = wm();
  uint64_t due = std::min(nextTimerDue(), nextTakeableInputDue());
  if (s.clockMode == ClockMode::Virtual) {
    if (s.eventSource) {
      s.eventSource->poll();
      if (nextTakeableInputDue() <= nowMs() || !s.posted.empty()) return true;
    }
    if (due == UINT64_MAX) return false;  // nothing can ever arrive
    passIdleVirtualTime(due);
    return true;
  }
  uint64_t now = nowMs();
  // Wake at the next timer at the latest; a second when there is none, to poll again.
  // Timers on the real clock are due on the timer clock's tick already (Timer.cpp), so
  // the program's many short timers are served by one wake-up per tick.
  constexpr uint64_t kIdleWaitMs = 1000;
  DWORD waitMs = DWORD(std::min<uint64_t>(due > now ? due - now : 0, kIdleWaitMs));
  waitIdle(waitMs);
  return true;
}

}  // namespace

BOOL GetMessage(MSG* msg, HWND hwnd, UINT min, UINT max) {
  ensureInit();
  for (;;) {
    MSG m;
    if (peek(&m, hwnd, min, max, PM_REMOVE, kNoLimit, false)) {
      if (msg) *msg = m;
      return m.message == WM_QUIT ? FALSE : TRUE;
    }
    if (detail::takeSessionEndWakeUp()) {
      // The session is to end: the caller's loop looks up instead of waiting (the
      // outermost one ends the session, a modal one ends).
      m = MSG{};
      m.message = WM_NULL;
      m.time = GetTickCount();
      m.pt = wm().cursor;
      if (msg) *msg = m;
      return TRUE;
    }
    if (!waitForMessages()) return -1;
  }
}

void WaitMessage() {
  ensureInit();
  // While the session is to end no wait waits: the caller looks up at once.
  if (SessionEndRequested()) return;
  MSG m;
  if (peek(&m, 0, 0, 0, PM_NOREMOVE, kNoLimit, false)) return;
  if (!waitForMessages()) {
    // Nothing will ever arrive on the virtual clock: let a moment pass, so that a caller
    // polling a condition in a loop still sees the time move.
    wm().virtualNow += 1;
  }
}

BOOL TranslateMessage(const MSG* msg) {
  if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
  uint32_t ch = detail::charForKey(static_cast<int>(msg->wParam));
  if (!ch) return FALSE;
  QueuedMsg q;
  q.msg = *msg;
  q.msg.message = msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
  q.msg.wParam = ch;
  q.seq = 0;  // part of the key message it came from: always taken next
  wm().posted.push_front(q);
  return TRUE;
}

LRESULT DispatchMessage(const MSG* msg) {
  if (!msg) return 0;
  // A move/size loop waiting for the script's input takes its messages first.
  if (feedParkedSizeMove(*msg)) return 0;
  if (msg->message == WM_TIMER && msg->lParam) {
    auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
    proc(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
    return 0;
  }
  if (!msg->hwnd) return 0;
  if (msg->message == WM_PAINT) {
    Wnd* w = getWnd(msg->hwnd);
    uint64_t before = w ? w->paintSeq : 0;
    LRESULT r = deliver(*msg);
    // A procedure that neither painted nor asked for more painting would be asked again
    // and again; its update area is taken as painted.
    w = getWnd(msg->hwnd);
    if (w && w->needsPaint && w->paintSeq == before) ValidateRect(msg->hwnd, nullptr);
    return r;
  }
  return deliver(*msg);
}

namespace {

void pumpPending(bool keys) {
  ensureInit();
  if (wm().eventSource) wm().eventSource->poll();
  checkTimers();
  uint64_t limit = wm().seq;
  MSG m;
  while (peek(&m, 0, 0, 0, PM_REMOVE, limit, true, keys)) {
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
}

}  // namespace

void DoEvents() {
  pumpPending(true);
}

void DoEventsExceptKeys() {
  pumpPending(false);
}

void HoldKeyInput(HWND window, uint64_t limitMs) {
  ensureInit();
  WmState& s = wm();
  if (!IsWindow(window)) return;
  s.keyHold = window;
  s.keyHoldUntil = nowMs() + limitMs;
}

void ReleaseKeyInput(HWND window) {
  ensureInit();
  WmState& s = wm();
  if (s.keyHold != window) return;
  s.keyHold = 0;
  noteActivity();  // what waited is taken at the next look
}

bool KeyInputHeld() {
  ensureInit();
  WmState& s = wm();
  if (!s.keyHold) return false;
  // A hold whose window went, or that outlived its limit, lets the keys go.
  if (!IsWindow(s.keyHold) || nowMs() >= s.keyHoldUntil) {
    s.keyHold = 0;
    return false;
  }
  return true;
}

DWORD GetMessageTime() {
  ensureInit();
  return wm().messageTime;
}

POINT GetMessagePos() {
  ensureInit();
  return wm().messagePos;
}

namespace detail {
uint64_t nextTakeableInputDue() {
  const uint64_t due = nextInputDue();
  if (due == UINT64_MAX || !KeyInputHeld() || !keyInputNext()) return due;
  return std::max(due, wm().keyHoldUntil);
}
}  // namespace detail

}  // namespace win
