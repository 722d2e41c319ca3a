#include "platform/Clock.h"

#include <algorithm>
#include <thread>

#include "platform/SessionEnd.h"
#include "platform/WindowQueue.h"
#include "platform/WindowState.h"

namespace win {

using namespace detail;

namespace detail {

uint64_t nowMs() {
  WmState& s = wm();
  if (s.clockMode == ClockMode::Virtual) return s.virtualNow;
  auto d = std::chrono::steady_clock::now() - s.realStart;
  return kVirtualClockStart +
         uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
}

void waitIdle(DWORD ms) {
  WmState& s = wm();
  const auto start = std::chrono::steady_clock::now();
  if (s.eventSource)
    s.eventSource->wait(ms);
  else
    SleepUntilSessionEnd(ms);
  // The program rested for as long as it asked to at most. A wait that comes back later
  // (a busy machine gives the processor back late, a slow display server answers the
  // wait's flush late) was no rest of the program's: counted, it would end the key
  // watch of a poll that was due all the while.
  const uint64_t waited = uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(
                                       std::chrono::steady_clock::now() - start)
                                       .count());
  s.idleMicros += std::min<uint64_t>(waited, uint64_t(ms) * 1000);
}

void passIdleVirtualTime(uint64_t to) {
  WmState& s = wm();
  if (to <= s.virtualNow) return;
  s.idleMicros += (to - s.virtualNow) * 1000;
  s.virtualNow = to;
}

}  // namespace detail

void SetClockMode(ClockMode mode) {
  ensureInit();
  WmState& s = wm();
  if (mode == s.clockMode) return;
  // The new clock continues from the time the old one shows, so times never step back.
  uint64_t now = nowMs();
  s.clockMode = mode;
  if (mode == ClockMode::Virtual) {
    s.virtualNow = now;
  } else {
    s.realStart =
        std::chrono::steady_clock::now() - std::chrono::milliseconds(now - kVirtualClockStart);
  }
}

void SetEventSource(EventSource* source) {
  ensureInit();
  wm().eventSource = source;
}

EventSource* GetEventSource() {
  ensureInit();
  return wm().eventSource;
}

DWORD GetTickCount() {
  ensureInit();
  return static_cast<DWORD>(nowMs());
}

uint64_t GetTickCount64() {
  ensureInit();
  return nowMs();
}

void AdvanceClock(DWORD ms) {
  ensureInit();
  if (wm().clockMode == ClockMode::Virtual) wm().virtualNow += ms;
}

void WaitFor(DWORD ms, bool pump) {
  ensureInit();
  WmState& s = wm();
  // The session is to end: nothing waits for a pause of an animation or a sound.
  if (SessionEndRequested()) {
    if (pump) DoEvents();
    return;
  }
  uint64_t target = nowMs() + ms;
  if (!pump) {
    if (s.clockMode == ClockMode::Virtual) {
      s.virtualNow = target;
    } else {
      if (s.eventSource) s.eventSource->flush();
      uint64_t now = nowMs();
      if (now < target) std::this_thread::sleep_for(std::chrono::milliseconds(target - now));
    }
    return;
  }
  for (;;) {
    DoEvents();
    uint64_t now = nowMs();
    if (now >= target) return;
    uint64_t due = std::min({nextTimerDue(), nextTakeableInputDue(), target});
    if (s.clockMode == ClockMode::Virtual) {
      passIdleVirtualTime(std::max(now, due));
      continue;
    }
    waitIdle(DWORD(due > now ? due - now : 0));
  }
}

void Sleep(DWORD ms) {
  WaitFor(ms, false);
}

}  // namespace win
