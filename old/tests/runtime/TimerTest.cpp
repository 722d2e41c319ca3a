// The timer control on the virtual clock.
#include "RuntimeFixture.h"
#include "platform/Clock.h"
#include "runtime/Timer.h"

namespace runtime_test {
namespace {

namespace hl = win::headless;
using win::DWORD;
using win::HWND;
using win::RECT;

// The handler set in SetUp records each tick as milliseconds since `start`, so the expected lists
// don't depend on the clock's value when a test begins. The timer is declared after the form it is
// built on, so it is destroyed before it.
class TimerTest : public RuntimeFixture {
 protected:
  LoggingForm form;
  vb::Timer timer{form, "tmrTest", 100, false};
  std::vector<DWORD> ticks;

  void SetUp() override {
    RuntimeFixture::SetUp();
    timer.OnTimer = [this] { ticks.push_back(win::GetTickCount() - start); };
  }
  // Takes the zero point right after Show, so a timer enabled before the load is measured from the
  // load as well.
  void LoadForm() {
    form.Show();
    start = win::GetTickCount();
  }
  DWORD start = 0;
};

TEST_F(TimerTest, FiresEveryIntervalWhileEnabled) {
  LoadForm();
  timer.Enabled = true;
  // 350 ms ends halfway between the third tick and a fourth that would come at 400.
  hl::Advance(350);
  EXPECT_EQ(ticks, (std::vector<DWORD>{100, 200, 300}));
  timer.Enabled = false;
  hl::Advance(500);
  EXPECT_EQ(ticks.size(), 3u);
  EXPECT_FALSE(timer.Enabled);
}

TEST_F(TimerTest, EnablingARunningTimerDoesNotRestartIt) {
  LoadForm();
  timer.Enabled = true;
  hl::Advance(60);
  // If this second write restarted the interval, the first tick would come at 160 and the list
  // would still be empty at 120.
  timer.Enabled = true;
  hl::Advance(60);
  EXPECT_EQ(ticks, (std::vector<DWORD>{100}));
  // A restart is a stop followed by a start.
  timer.Enabled = false;
  // The new interval starts at 120 ms, so the next tick is at 220; the advance ends at 270, before
  // one at 320.
  timer.Enabled = true;
  hl::Advance(150);
  EXPECT_EQ(ticks, (std::vector<DWORD>{100, 220}));
}

TEST_F(TimerTest, NewIntervalRestartsAndZeroNeverFires) {
  LoadForm();
  timer.Enabled = true;
  hl::Advance(50);
  // Written at 50 ms, the new interval counts from that moment: ticks at 80 and 110, with the next
  // at 140, past the 120 reached here.
  timer.Interval = 30;
  hl::Advance(70);
  EXPECT_EQ(ticks, (std::vector<DWORD>{80, 110}));
  // An interval of zero stops the ticks but leaves Enabled true, so only Running tells whether
  // ticks can come.
  timer.Interval = 0;
  hl::Advance(1000);
  EXPECT_EQ(ticks.size(), 2u);
  EXPECT_TRUE(timer.Enabled);
  EXPECT_FALSE(timer.Running());
  // Out-of-range intervals are refused.
  timer.Interval = -5;
  EXPECT_EQ(timer.Interval, 0);
  timer.Interval = vb::Timer::kMaxInterval + 1;
  EXPECT_EQ(timer.Interval, 0);
}

TEST_F(TimerTest, RunsOnlyWhileItsFormIsLoaded) {
  timer.Enabled = true;  // set before the form loads: waits for it
  hl::Advance(500);
  EXPECT_TRUE(ticks.empty());
  LoadForm();
  hl::Advance(100);
  EXPECT_EQ(ticks, (std::vector<DWORD>{100}));
  ASSERT_TRUE(form.Unload());
  hl::Advance(500);
  EXPECT_EQ(ticks.size(), 1u);
  EXPECT_TRUE(timer.Enabled);  // the property keeps its value for the next load
}

TEST_F(TimerTest, AHandlerThatStopsItsTimerGetsNoFurtherTick) {
  // Replaces the handler from SetUp and disables the timer from inside its own tick. The long
  // advance leaves room for nine more ticks if the stop did not take effect at once.
  timer.OnTimer = [this] {
    ticks.push_back(win::GetTickCount() - start);
    timer.Enabled = false;
  };
  LoadForm();
  timer.Enabled = true;
  hl::Advance(1000);
  EXPECT_EQ(ticks, (std::vector<DWORD>{100}));
}

}  // namespace
}  // namespace runtime_test
