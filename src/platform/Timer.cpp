#include "platform/Timer.h"

#include <algorithm>

#include "platform/Clock.h"
#include "platform/DesktopChanges.h"
#include "platform/WindowQueue.h"
#include "platform/WindowState.h"

namespace win {

using namespace detail;

namespace {

// Timer ids handed out for timers without a window.
constexpr UINT_PTR kFirstThreadTimerId = 1;
constexpr UINT_PTR kLastThreadTimerId = 0x7FFF;

// On the real clock timers come due on a grid of the shortest interval, as they do on
// the system's clock tick: the timers of every window that come due in the same tick
// fire together, and an idle program wakes up once a tick at most, not once for each.
// (The virtual clock keeps every timer to the millisecond, for tests.)
constexpr uint64_t kTimerTickMs = USER_TIMER_MINIMUM;

uint64_t onTick(uint64_t due) {
  if (wm().clockMode != ClockMode::Real) return due;
  return (due + kTimerTickMs - 1) / kTimerTickMs * kTimerTickMs;
}

// A poll timer with nothing new to look at since its last tick; a watching timer the
// same, where the desktop's changes are told and none came since its last tick.
bool resting(const TimerRec& t) {
  const WmState& s = wm();
  if (t.rests) return t.activitySeen == s.activity;
  return t.watches && s.desktopChangesTold && t.activitySeen == s.activity &&
         t.desktopSeen == s.desktopChanges;
}

TimerRec* findTimer(HWND hwnd, UINT_PTR id) {
  for (TimerRec& t : wm().timers)
    if (t.hwnd == hwnd && t.id == id) return &t;
  return nullptr;
}

}  // namespace

namespace detail {

void checkTimers() {
  WmState& s = wm();
  uint64_t now = nowMs();
  if (now >= s.timersEarliest) {
    uint64_t earliest = UINT64_MAX;
    for (TimerRec& t : s.timers) {
      // A resting timer keeps its past due time and waits for activity (noteActivity
      // makes the next look here happen).
      if (resting(t)) continue;
      if (now >= t.next) {
        if (!t.ready) {
          t.ready = true;
          t.readySeq = nextSeq();
          ++s.timersReady;
        }
        // No backlog: whatever came due while a WM_TIMER was waiting is dropped.
        uint64_t late = now - t.next;
        t.next = onTick(t.next + (late / t.interval + 1) * t.interval);
      }
      earliest = std::min(earliest, t.next);
    }
    s.timersEarliest = earliest;
  }
  if (s.trackHover && now >= s.hoverDue) {
    HWND h = s.trackHover;
    s.trackHover = 0;
    POINT p = s.cursor;
    ScreenToClient(h, &p);
    PostMessage(h, WM_MOUSEHOVER, 0, MAKELPARAM(p.x, p.y));
  }
}

uint64_t nextTimerDue() {
  uint64_t due = UINT64_MAX;
  for (const TimerRec& t : wm().timers)
    if (!resting(t)) due = std::min(due, t.next);
  WmState& s = wm();
  if (s.trackHover) due = std::min(due, s.hoverDue);
  return due;
}

bool takeTimer(MSG* msg, HWND filter, uint64_t limit, bool remove) {
  WmState& s = wm();
  if (s.timersReady == 0) return false;
  TimerRec* best = nullptr;
  size_t ready = 0;
  for (TimerRec& t : s.timers) {
    if (!t.ready) continue;
    ++ready;
    if (t.readySeq >= limit) continue;
    if (filter && t.hwnd != filter && !isDescendant(filter, t.hwnd)) continue;
    if (!best || t.readySeq < best->readySeq) best = &t;
  }
  s.timersReady = ready;
  if (!best) return false;
  *msg = MSG{};
  msg->hwnd = best->hwnd;
  msg->message = WM_TIMER;
  msg->wParam = best->id;
  msg->lParam = reinterpret_cast<LPARAM>(best->proc);
  msg->time = GetTickCount();
  msg->pt = wm().cursor;
  if (remove) {
    best->ready = false;
    --s.timersReady;
    // A poll timer's tick has seen all that happened so far; an ordinary timer's tick may
    // change what polls look at.
    if (best->rests) {
      best->activitySeen = s.activity;
    } else if (best->watches) {
      best->activitySeen = s.activity;
      best->desktopSeen = s.desktopChanges;
    } else {
      ++s.ordinaryTicks;
      noteActivity();
    }
  }
  return true;
}

bool anyTimerReady(HWND filter, uint64_t limit) {
  MSG m;
  return takeTimer(&m, filter, limit, false);
}

void dropTimersOf(HWND hwnd) {
  std::erase_if(wm().timers, [&](const TimerRec& t) {
    if (t.hwnd == hwnd && t.ready) --wm().timersReady;
    return t.hwnd == hwnd;
  });
}

}  // namespace detail

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc) {
  ensureInit();
  WmState& s = wm();
  if (hwnd && !IsWindow(hwnd)) return 0;
  UINT interval = std::clamp<UINT>(elapseMs, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
  TimerRec* t = (hwnd || id) ? findTimer(hwnd, id) : nullptr;
  if (!t) {
    if (!hwnd) {
      // A new id for a timer without a window: the next free one.
      UINT_PTR tries = kLastThreadTimerId - kFirstThreadTimerId + 1;
      do {
        id = s.nextTimerId;
        s.nextTimerId = s.nextTimerId >= kLastThreadTimerId ? kFirstThreadTimerId : id + 1;
      } while (findTimer(0, id) && --tries);
      if (!tries) return 0;
    }
    s.timers.push_back(TimerRec{});
    t = &s.timers.back();
    t->hwnd = hwnd;
    t->id = id;
  }
  // Setting an existing timer starts its interval afresh.
  t->interval = interval;
  t->proc = proc;
  t->rests = false;
  t->watches = false;
  t->next = onTick(nowMs() + interval);
  if (t->ready) --s.timersReady;
  t->ready = false;
  s.timersEarliest = std::min(s.timersEarliest, t->next);
  return hwnd ? (id ? id : 1) : id;
}

BOOL SetTimerRests(HWND hwnd, UINT_PTR id, BOOL rests) {
  ensureInit();
  TimerRec* t = findTimer(hwnd, id);
  if (!t) return FALSE;
  if (t->rests != (rests != FALSE)) {
    t->rests = rests != FALSE;
    t->activitySeen = UINT64_MAX;  // a timer made to rest still ticks once more
    wm().timersEarliest = 0;
  }
  return TRUE;
}

BOOL SetTimerWatches(HWND hwnd, UINT_PTR id, BOOL watches) {
  ensureInit();
  TimerRec* t = findTimer(hwnd, id);
  if (!t) return FALSE;
  if (t->watches != (watches != FALSE)) {
    t->watches = watches != FALSE;
    t->activitySeen = t->desktopSeen = UINT64_MAX;  // it ticks once more
    wm().timersEarliest = 0;
  }
  return TRUE;
}

void NoteDesktopChanged() {
  ensureInit();
  ++wm().desktopChanges;
  wm().timersEarliest = 0;
}

void SetDesktopChangesTold(bool told) {
  ensureInit();
  wm().desktopChangesTold = told;
  wm().timersEarliest = 0;
}

void WakeRestingTimers() {
  ensureInit();
  noteActivity();
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  ensureInit();
  auto& v = wm().timers;
  auto it = std::find_if(v.begin(), v.end(),
                         [&](const TimerRec& t) { return t.hwnd == hwnd && t.id == id; });
  if (it == v.end()) return FALSE;
  if (it->ready) --wm().timersReady;
  v.erase(it);
  return TRUE;
}

}  // namespace win
