// Timers on the virtual clock, message priority, DoEvents and GetMessage.
#include <algorithm>
#include <string>
#include <vector>

#include "WmTestSupport.h"
#include "platform/Clock.h"
#include "platform/WindowState.h"

namespace win::test {
namespace {

using TimerQueue = WmTest;

size_t timersOf(HWND h, UINT_PTR id) {
  size_t n = 0;
  for (const Logged& l : MessageLog::instance().of(h))
    if (l.msg == WM_TIMER && l.wParam == id) ++n;
  return n;
}

TEST_F(TimerQueue, ShortIntervalsAreRaisedToTenMillisecondsAndNothingPilesUp) {
  HWND w = top(0, 0, 10, 10);
  DWORD start = GetTickCount();
  ASSERT_EQ(SetTimer(w, 1, 1, nullptr), 1u);
  headless::Advance(100);
  EXPECT_EQ(GetTickCount() - start, 100u);
  EXPECT_EQ(timersOf(w, 1), 10u) << "a 1 ms timer ticks every 10 ms";
  log().clear();
  // The clock moves 55 ms while nothing is pumped: one WM_TIMER waits, not five.
  AdvanceClock(55);
  DoEvents();
  EXPECT_EQ(timersOf(w, 1), 1u);
  DoEvents();
  EXPECT_EQ(timersOf(w, 1), 1u);
  // The schedule keeps its beat: the next tick is at the next multiple of 10 ms.
  headless::Advance(5);
  EXPECT_EQ(timersOf(w, 1), 2u);
}

TEST_F(TimerQueue, SettingARunningTimerAgainRestartsItsIntervalAndKillDropsThePendingTick) {
  HWND w = top(0, 0, 10, 10);
  SetTimer(w, 1, 100, nullptr);
  headless::Advance(60);
  SetTimer(w, 1, 100, nullptr);
  headless::Advance(60);
  EXPECT_EQ(timersOf(w, 1), 0u);
  headless::Advance(40);
  EXPECT_EQ(timersOf(w, 1), 1u);
  AdvanceClock(100);
  EXPECT_TRUE(KillTimer(w, 1));
  DoEvents();
  EXPECT_EQ(timersOf(w, 1), 1u) << "the pending tick went with the timer";
  EXPECT_FALSE(KillTimer(w, 1));
  DestroyWindow(w);
  EXPECT_EQ(SetTimer(w, 2, 10, nullptr), 0u) << "no timer for a destroyed window";
}

std::vector<std::pair<UINT_PTR, DWORD>> g_procTicks;
void TickProc(HWND, UINT msg, UINT_PTR id, DWORD time) {
  if (msg == WM_TIMER) g_procTicks.push_back({id, time});
}

TEST_F(TimerQueue, TimerProceduresWithoutAWindow) {
  g_procTicks.clear();
  DWORD start = GetTickCount();
  UINT_PTR id = SetTimer(0, 0, 30, TickProc);
  ASSERT_NE(id, 0u);
  UINT_PTR id2 = SetTimer(0, 0, 45, TickProc);
  EXPECT_NE(id2, id);
  headless::Advance(90);
  std::vector<std::pair<UINT_PTR, DWORD>> want = {
      {id, start + 30}, {id2, start + 45}, {id, start + 60}, {id, start + 90}, {id2, start + 90}};
  EXPECT_EQ(g_procTicks, want);
}

TEST_F(TimerQueue, PostedAndInputComeBeforePaintAndTimersComeLast) {
  HWND w = top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE);
  headless::Pump();
  SetTimer(w, 5, 10, nullptr);
  AdvanceClock(10);
  InvalidateRect(w, nullptr, FALSE);
  headless::KeyDown('K');
  PostMessage(w, WM_USER + 1, 0, 0);
  log().setFilter({WM_TIMER, WM_PAINT, WM_KEYDOWN, WM_CHAR, WM_USER + 1});
  log().clear();
  DoEvents();
  expectLog({w},
            {M(0, WM_USER + 1), MW(0, WM_KEYDOWN, 'K'), MW(0, WM_CHAR, 'k'), M(0, WM_PAINT),
             MW(0, WM_TIMER, 5)},
            "priority");
}

// A peek for other messages leaves a timer's tick in the queue.
TEST_F(TimerQueue, APeekForOtherMessagesLeavesTheTimersTick) {
  HWND w = top(0, 0, 100, 100);
  SetTimer(w, 5, 10, nullptr);
  AdvanceClock(10);
  MSG m{};
  EXPECT_FALSE(PeekMessage(&m, 0, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE));
  EXPECT_TRUE(PeekMessage(&m, 0, WM_TIMER, WM_TIMER, PM_REMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_TIMER));
  EXPECT_EQ(m.wParam, 5u);
}

std::vector<std::string> g_order;
LRESULT NestingProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_USER) {
    g_order.push_back("U" + std::to_string(w) + " start");
    if (w == 1) DoEvents();
    if (w == 2) PostMessage(h, WM_USER, 3, 0);  // posted while DoEvents runs
    g_order.push_back("U" + std::to_string(w) + " end");
    return 0;
  }
  return DefWindowProc(h, m, w, l);
}

TEST_F(TimerQueue, DoEventsCanBeEnteredAgainAndHandlesOnlyWhatWasPending) {
  WNDCLASS wc;
  wc.lpfnWndProc = NestingProc;
  wc.lpszClassName = "Nest";
  RegisterClass(wc);
  HWND w = CreateWindowEx(0, "Nest", "", WS_POPUP, 0, 0, 10, 10, 0);
  g_order.clear();
  PostMessage(w, WM_USER, 1, 0);
  PostMessage(w, WM_USER, 2, 0);
  DoEvents();
  EXPECT_EQ(g_order, (std::vector<std::string>{"U1 start", "U2 start", "U2 end", "U1 end"}));
  g_order.clear();
  DoEvents();
  EXPECT_EQ(g_order, (std::vector<std::string>{"U3 start", "U3 end"}));
}

TEST_F(TimerQueue, GetMessageWaitsOnTheVirtualClockAndEndsWithQuit) {
  HWND w = top(0, 0, 10, 10);
  MSG m;
  EXPECT_EQ(GetMessage(&m, 0, 0, 0), -1) << "nothing can ever arrive";
  DWORD start = GetTickCount();
  SetTimer(w, 9, 250, nullptr);
  ASSERT_EQ(GetMessage(&m, 0, 0, 0), TRUE);
  EXPECT_EQ(m.message, WM_TIMER);
  EXPECT_EQ(GetTickCount() - start, 250u);
  PostQuitMessage(3);
  DoEvents();
  EXPECT_TRUE(PeekMessage(&m, 0, 0, 0, PM_NOREMOVE)) << "DoEvents leaves WM_QUIT";
  PostMessage(w, WM_USER, 0, 0);
  ASSERT_EQ(GetMessage(&m, 0, 0, 0), TRUE);
  EXPECT_EQ(m.message, WM_USER) << "posted messages before WM_QUIT";
  EXPECT_EQ(GetMessage(&m, 0, 0, 0), FALSE);
  EXPECT_EQ(m.wParam, 3u);
  EXPECT_EQ(m.message, WM_QUIT);
}

TEST_F(TimerQueue, WaitForPumpsOnlyWhenAsked) {
  HWND w = top(0, 0, 10, 10);
  SetTimer(w, 1, 20, nullptr);
  DWORD start = GetTickCount();
  WaitFor(100, false);
  EXPECT_EQ(GetTickCount() - start, 100u);
  EXPECT_EQ(timersOf(w, 1), 0u);
  WaitFor(0, true);
  EXPECT_EQ(timersOf(w, 1), 1u);
  WaitFor(100, true);
  EXPECT_EQ(timersOf(w, 1), 6u);
  EXPECT_EQ(GetTickCount() - start, 200u);
}

TEST_F(TimerQueue, APollTimerRestsUntilSomethingHappens) {
  HWND w = top(0, 0, 10, 10);
  HWND other = top(20, 0, 10, 10);
  EXPECT_FALSE(SetTimerRests(w, 1, TRUE)) << "no such timer";
  ASSERT_EQ(SetTimer(w, 1, 10, nullptr), 1u);
  ASSERT_TRUE(SetTimerRests(w, 1, TRUE));
  headless::Advance(200);
  EXPECT_EQ(timersOf(w, 1), 1u) << "one more tick, then it rests";
  EXPECT_EQ(detail::nextTimerDue(), UINT64_MAX) << "a resting timer wakes nobody";
  MSG m;
  EXPECT_EQ(GetMessage(&m, 0, 0, 0), -1) << "nothing can arrive while it rests";

  // Each of these wakes it for one tick, at once when its time has passed.
  struct Wake {
    const char* what;
    void (*act)(HWND);
  };
  const Wake wakes[] = {
      {"posted message", [](HWND h) { PostMessage(h, WM_USER, 0, 0); }},
      {"sent message", [](HWND h) { SendMessage(h, WM_USER, 0, 0); }},
      {"input", [](HWND) { headless::MouseMove(5, 5); }},
  };
  for (const Wake& wake : wakes) {
    log().clear();
    wake.act(other);
    DoEvents();  // the clock stands: no wait for the next interval
    DoEvents();
    EXPECT_EQ(timersOf(w, 1), 1u) << wake.what;
    headless::Advance(200);
    EXPECT_EQ(timersOf(w, 1), 1u) << wake.what;
  }

  // An ordinary timer's ticks may change what the poll looks at: the poll follows them.
  log().clear();
  SetTimer(other, 2, 50, nullptr);
  headless::Advance(210);
  EXPECT_EQ(timersOf(other, 2), 4u);
  EXPECT_EQ(timersOf(w, 1), 4u);
  KillTimer(other, 2);

  // Ordinary again (SetTimerRests FALSE, or SetTimer afresh): it ticks on its interval.
  for (bool viaSetTimer : {false, true}) {
    if (viaSetTimer) {
      SetTimerRests(w, 1, TRUE);
      SetTimer(w, 1, 10, nullptr);
    } else {
      SetTimerRests(w, 1, FALSE);
    }
    DoEvents();  // a tick overdue while it rested
    log().clear();
    headless::Advance(100);
    EXPECT_EQ(timersOf(w, 1), 10u) << viaSetTimer;
  }
}

TEST_F(TimerQueue, OnTheRealClockTimersComeDueOnTheTenMillisecondTick) {
  // So that the timers of every window that come due in one tick fire in one wake-up.
  SetClockMode(ClockMode::Real);
  HWND w = top(0, 0, 10, 10);
  for (UINT interval : {1u, 10u, 17u, 100u, 1500u}) {
    const uint64_t effective = std::max(interval, USER_TIMER_MINIMUM);
    const uint64_t before = GetTickCount64();
    ASSERT_EQ(SetTimer(w, 1, interval, nullptr), 1u);
    const uint64_t after = GetTickCount64();
    const uint64_t due = detail::nextTimerDue();
    EXPECT_EQ(due % 10, 0u) << interval;
    EXPECT_GE(due, before + effective) << interval;
    EXPECT_LT(due, after + effective + 10) << interval;
    KillTimer(w, 1);
  }
  SetClockMode(ClockMode::Virtual);
}

// A step that acts a tick after a person's choice holds the keys typed after the choice:
// they come after the step, and the mouse input behind them too, while posted messages,
// paints and timers go on; the hold ends when it is let go, when its window goes, or after
// its limit.
TEST_F(TimerQueue, HeldKeysWaitForTheStepThatHoldsThem) {
  HWND w = top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE);
  headless::Pump();
  log().setFilter({WM_TIMER, WM_KEYDOWN, WM_LBUTTONDOWN, WM_USER + 1});
  enum class End { Released, WindowGone, Limit };
  for (End end : {End::Released, End::WindowGone, End::Limit}) {
    SCOPED_TRACE(int(end));
    HWND holder = top(200, 0, 10, 10);
    log().clear();
    HoldKeyInput(holder);
    EXPECT_TRUE(KeyInputHeld());
    SetTimer(w, 7, 1, nullptr);
    headless::KeyPress('K');
    headless::Click(50, 50, VK_LBUTTON);
    PostMessage(w, WM_USER + 1, 0, 0);
    DoEvents();
    expectLog({w}, {M(0, WM_USER + 1)}, "while held, before the tick");
    MSG m{};
    ASSERT_EQ(GetMessage(&m, 0, 0, 0), TRUE);
    EXPECT_EQ(m.message, WM_TIMER) << "the wait goes on to the tick, past the keys";
    DispatchMessage(&m);
    KillTimer(w, 7);
    if (end == End::Released) {
      ReleaseKeyInput(w);  // another window's release leaves the hold
      EXPECT_TRUE(KeyInputHeld());
      ReleaseKeyInput(holder);
    } else if (end == End::WindowGone) {
      DestroyWindow(holder);
    } else {
      ASSERT_EQ(SetTimer(w, 8, UINT(kKeyHoldLimitMs) - 20, nullptr), 8u);
      ASSERT_EQ(GetMessage(&m, 0, 0, 0), TRUE);
      DispatchMessage(&m);
      KillTimer(w, 8);
      EXPECT_TRUE(KeyInputHeld()) << "before the limit";
      headless::Advance(20);
    }
    EXPECT_FALSE(KeyInputHeld());
    DoEvents();
    std::vector<Expect> want = {M(0, WM_USER + 1), MW(0, WM_TIMER, 7)};
    if (end == End::Limit) want.push_back(MW(0, WM_TIMER, 8));
    want.push_back(MW(0, WM_KEYDOWN, 'K'));
    want.push_back(M(0, WM_LBUTTONDOWN));
    expectLog({w}, want, "after the hold");
    if (IsWindow(holder)) DestroyWindow(holder);
  }
}

}  // namespace
}  // namespace win::test
