// The one clock behind GetTickCount, timers and waits.
//
// The virtual clock moves only when the program waits (GetMessage, WaitFor) or a test or the
// presenter advances it, so everything timed runs the same on every run. The real clock is
// the monotonic clock of the machine.
#pragma once

#include "platform/WinTypes.h"

namespace win {

enum class ClockMode { Virtual, Real };

// Where a presenter delivers outside events from (a real display). Not owned.
class EventSource {
 public:
  virtual ~EventSource() = default;
  // Moves every event that has arrived into the program's input stream; does not block.
  virtual void poll() = 0;
  // Blocks until an event arrives or ms milliseconds have passed (real clock only).
  virtual void wait(DWORD ms) = 0;
  // Shows what the program has drawn so far without taking any input: a wait that does
  // not pump messages (a window's fade-in) still lets its steps reach the display.
  virtual void flush() {}
};

void SetClockMode(ClockMode mode);
void SetEventSource(EventSource* source);
EventSource* GetEventSource();

// Milliseconds since the window system started, wrapping at 2^32 as the system's count does.
DWORD GetTickCount();
uint64_t GetTickCount64();
// Moves the virtual clock forward (nothing on the real clock); pumps nothing.
void AdvanceClock(DWORD ms);

// Waits ms milliseconds. With pump, pending messages are handled meanwhile (timers fire at
// their times on the virtual clock); without it nothing runs and, on the virtual clock, the
// clock simply moves on. Program code waits only through this call, never by polling the
// tick count.
void WaitFor(DWORD ms, bool pump);
void Sleep(DWORD ms);

}  // namespace win
