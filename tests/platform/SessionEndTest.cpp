// The end of the desktop session: a signal becomes a request that wakes the queue, ends
// the modal loops as if dismissed, and reaches every top-level window as the end-session
// messages once, owners first; a later signal ends the process only once the save is
// over, or when the save stops making progress.
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "SessionSignal.h"
#include "WmTestSupport.h"
#include "platform/SessionEnd.h"

namespace win::test {
namespace {

class SessionEndTest : public WmTest {
 protected:
  void SetUp() override {
    WmTest::SetUp();
    ASSERT_TRUE(InstallSessionEndSignals());
  }
  void TearDown() override {
    RemoveSessionEndSignals();
    WmTest::TearDown();
  }
};

bool WakeFdReadable() {
  pollfd p{SessionEndWakeFd(), POLLIN, 0};
  return ::poll(&p, 1, 0) == 1;
}

TEST_F(SessionEndTest, ASignalReachesEveryWindowAsTheEndSessionMessagesOnce) {
  // An owner with a window it owns, and a window of its own (made last: on top).
  HWND owner = top(0, 0, 100, 100, WS_POPUP);
  HWND owned = top(10, 10, 50, 50, WS_POPUP, 0, owner);
  HWND alone = top(200, 0, 100, 100, WS_POPUP);
  log().setFilter({WM_QUERYENDSESSION, WM_ENDSESSION});
  for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
    ResetSessionEndForTests();
    log().clear();
    EXPECT_FALSE(SessionEndRequested());
    EXPECT_FALSE(EndSessionIfRequested());
    EXPECT_FALSE(WakeFdReadable());

    SendSessionSignal(signal);
    EXPECT_TRUE(SessionEndRequested()) << signal;
    EXPECT_TRUE(WakeFdReadable()) << signal;
    // Nothing is queued and nothing can ever come on the virtual clock: instead of "nothing
    // can arrive" the queue wakes its caller, for no window.
    MSG msg{};
    msg.message = WM_TIMER;
    EXPECT_EQ(GetMessage(&msg, 0, 0, 0), TRUE) << signal;
    EXPECT_EQ(msg.message, WM_NULL);
    EXPECT_EQ(msg.hwnd, 0u);
    // Once: a loop that does not look up waits as before instead of spinning.
    EXPECT_EQ(GetMessage(&msg, 0, 0, 0), -1) << signal;
    EXPECT_TRUE(log().entries().empty()) << "the queue itself ends no session";

    EXPECT_TRUE(EndSessionIfRequested()) << signal;
    expectLog({owner, owned, alone},
              {MWL(2, WM_QUERYENDSESSION, 0, ENDSESSION_CRITICAL),
               MWL(0, WM_QUERYENDSESSION, 0, ENDSESSION_CRITICAL),
               MWL(1, WM_QUERYENDSESSION, 0, ENDSESSION_CRITICAL),
               MWL(2, WM_ENDSESSION, TRUE, ENDSESSION_CRITICAL),
               MWL(0, WM_ENDSESSION, TRUE, ENDSESSION_CRITICAL),
               MWL(1, WM_ENDSESSION, TRUE, ENDSESSION_CRITICAL)},
              "the end of the session");
    // Once: the loop does not come back to it.
    log().clear();
    EXPECT_FALSE(EndSessionIfRequested());
    EXPECT_TRUE(log().entries().empty());
  }
}

TEST_F(SessionEndTest, ARequestWithoutASignalCountsAsOneAndStandsOnce) {
  // A presenter whose display went away asks for the end of the session itself.
  RequestSessionEnd();
  EXPECT_TRUE(SessionEndRequested());
  EXPECT_TRUE(WakeFdReadable());
  // A wait drains the wake-up, so that later waits sleep again.
  SleepUntilSessionEnd(0);
  EXPECT_FALSE(WakeFdReadable());
  // A second request (or signal) while one stands wakes nobody again and ends nothing.
  RequestSessionEnd();
  SendSessionSignal(SIGTERM);
  EXPECT_FALSE(WakeFdReadable());
  EXPECT_TRUE(SessionEndRequested());
}

// A later signal of any of the three, in any order, leaves the first one's save to run:
// the process ends by it only once the program has saved, or when the save stops making
// progress.
TEST(SessionEndDeathTest, ALaterSignalWaitsForTheSave) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const int pairs[][2] = {
      {SIGTERM, SIGHUP}, {SIGHUP, SIGTERM}, {SIGINT, SIGTERM}, {SIGTERM, SIGTERM}};
  for (const auto& pair : pairs) {
    // The save runs on and the program ends as it chooses.
    EXPECT_EXIT(
        {
          InstallSessionEndSignals();
          SendSessionSignal(pair[0]);
          if (!SessionEndRequested()) std::_Exit(3);
          SendSessionSignal(pair[1]);
          SendSessionSignal(pair[1]);
          // The save's work, long by the machine's measure.
          ::usleep(300000);
          BeginDisplayRelease(0);
          std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "")
        << pair[0] << " then " << pair[1];
    // Once saved, a later signal ends the process at once.
    EXPECT_EXIT(
        {
          InstallSessionEndSignals();
          SendSessionSignal(pair[0]);
          BeginDisplayRelease(0);
          SendSessionSignal(pair[1]);
          std::_Exit(0);
        },
        ::testing::KilledBySignal(pair[1]), "")
        << pair[0] << " then " << pair[1];
  }
}

// A save that works goes on after a later signal however long it takes: here twice the
// time the watchdog gives a save without progress, all of it spent working.
TEST(SessionEndDeathTest, ASaveThatKeepsWorkingIsNeverCutShort) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        InstallSessionEndSignals();
        SendSessionSignal(SIGTERM);
        SendSessionSignal(SIGHUP);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        volatile uint64_t steps = 0;
        while (std::chrono::steady_clock::now() < until) steps = steps + 1;
        BeginDisplayRelease(0);
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

// Where the stalled save's last resort leaves its mark (the same in the test's own
// process and in the child that runs the death test's statement).
std::string LastResortMark() {
  return ::testing::TempDir() + "session-end-last-resort-" + std::to_string(::getuid());
}
void MarkLastResort() {
  if (std::FILE* f = std::fopen(LastResortMark().c_str(), "w")) std::fclose(f);
}
// Whether the mark appears (the last resort runs in a process of its own, which may still
// run as the program ends): waits up to a bound far beyond any on a busy machine.
bool LastResortMarked() {
  // The process of a death test's statement runs the test's other lines too: it waits for
  // nothing there.
  if (::testing::internal::InDeathTestChild()) return true;
  for (int waited = 0; waited < 30000; waited += 10) {
    if (::access(LastResortMark().c_str(), F_OK) == 0) return true;
    ::usleep(10000);
  }
  return false;
}

// A save that makes no progress after a session signal is cut short by the latest one,
// whether it only wakes now and then to wait again or is blocked for good (a flush the disk
// never answers), after one signal as after two; what the program registered to do last
// runs first. A request without a signal (a lost display) is never cut, however long the
// save waits.
TEST(SessionEndDeathTest, ASaveWithoutProgressIsCutShortFromTheFirstSignalOn) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  using Wait = void (*)();
  const Wait waits[] = {[] {
                          for (int i = 0; i < 600; ++i) SleepUntilSessionEnd(100);
                        },
                        [] { ::sleep(600); }};
  const std::pair<Wait, std::vector<int>> cases[] = {{waits[0], {SIGTERM, SIGHUP}},
                                                     {waits[1], {SIGHUP, SIGTERM}},
                                                     {waits[0], {SIGHUP}},
                                                     {waits[1], {SIGINT}},
                                                     {waits[1], {SIGTERM}}};
  for (const auto& [wait, signals] : cases) {
    std::remove(LastResortMark().c_str());
    EXPECT_EXIT(
        {
          InstallSessionEndSignals();
          SetStalledSaveLastResort(MarkLastResort);
          for (int signal : signals) SendSessionSignal(signal);
          // A save that never ends; the watchdog's bound is a few seconds.
          wait();
          std::_Exit(0);
        },
        ::testing::KilledBySignal(signals.back()), "")
        << signals.size() << " signals, the last " << signals.back();
    EXPECT_TRUE(LastResortMarked()) << "the last resort did not run";
    std::remove(LastResortMark().c_str());
  }
  EXPECT_EXIT(
      {
        InstallSessionEndSignals();
        RequestSessionEnd();
        ::sleep(4);
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

// The signals reach the program while its own thread takes none (blocked in the kernel, as
// in a flush the disk holds up, where no handler can run): the first asks for the end, the
// later one ends a save that makes no progress, by that signal and after the last resort.
TEST(SessionEndDeathTest, SignalsArriveWhileTheProgramsThreadIsBlocked) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  std::remove(LastResortMark().c_str());
  EXPECT_EXIT(
      {
        InstallSessionEndSignals();
        SetStalledSaveLastResort(MarkLastResort);
        // This thread takes no signal from here on.
        sigset_t all;
        sigfillset(&all);
        ::pthread_sigmask(SIG_BLOCK, &all, nullptr);
        SendSessionSignal(SIGTERM);
        if (!SessionEndRequested()) std::_Exit(3);
        SendSessionSignal(SIGHUP);
        int never[2];
        if (::pipe(never) != 0) std::_Exit(4);
        char byte;
        [[maybe_unused]] const ssize_t n = ::read(never[0], &byte, 1);
        std::_Exit(0);
      },
      ::testing::KilledBySignal(SIGHUP), "");
  EXPECT_TRUE(LastResortMarked()) << "the last resort did not run";
  std::remove(LastResortMark().c_str());
}

// Once the program has saved, a later signal's watchdog ends a stalled end with the
// program's own status; once it has ended its work, not at all.
TEST(SessionEndDeathTest, AStallAfterTheSaveEndsWithTheProgramsStatus) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        InstallSessionEndSignals();
        SendSessionSignal(SIGTERM);
        SendSessionSignal(SIGHUP);
        BeginDisplayRelease(7);
        ::sleep(600);
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(7), "");
  EXPECT_EXIT(
      {
        InstallSessionEndSignals();
        SendSessionSignal(SIGTERM);
        SendSessionSignal(SIGHUP);
        BeginDisplayRelease(7);
        EndSessionEndWatch();
        ::sleep(4);
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace win::test
