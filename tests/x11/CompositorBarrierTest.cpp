// The compositing manager's barrier on a connection of its own: under a compositing
// manager that paints on the root a ticket waits until the manager's repaint of the
// marker comes back, and passes then; where no repaint ever comes back, the barrier gives
// up and lets every ticket pass.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/Clock.h"
#include "platform/present/x11/X11CompositorBarrier.h"
#include "platform/present/x11/X11Connection.h"

#if ORVEL_HAVE_XDAMAGE
#include <X11/extensions/Xdamage.h>
#endif

namespace {

using namespace std::chrono_literals;
using win::x11::CompositorBarrier;
using win::x11::Connection;

bool UnderCompositor() {
  const char* s = std::getenv("ORVEL_X11_SETUP");
  return s && std::string(s).find("cm") != std::string::npos;
}

// A connection of the test's own with the root's change reports, as the presenter has.
class BarrierTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The barrier counts a lost poke's time on the program's clock.
    win::SetClockMode(win::ClockMode::Real);
    std::string error;
    ASSERT_TRUE(c_.open(nullptr, error)) << error;
#if ORVEL_HAVE_XDAMAGE
    int error_base = 0;
    if (XDamageQueryExtension(c_.dpy, &damageBase_, &error_base))
      damage_ = XDamageCreate(c_.dpy, c_.root, XDamageReportRawRectangles);
#endif
  }
  void TearDown() override {
    barrier_.stop();
    c_.close();
  }
  // Hands the root's change reports that came to the barrier, until `done` or 10 s.
  template <typename Done>
  bool pumpUntil(Done done) {
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < end) {
      if (done()) return true;
      while (XPending(c_.dpy) > 0) {
        XEvent e;
        XNextEvent(c_.dpy, &e);
#if ORVEL_HAVE_XDAMAGE
        if (damage_ && e.type == damageBase_ + XDamageNotify) {
          const auto& d = reinterpret_cast<const XDamageNotifyEvent&>(e);
          barrier_.rootChanged(win::RECT{d.area.x, d.area.y, d.area.x + d.area.width,
                                         d.area.y + d.area.height});
        }
#endif
      }
      std::this_thread::sleep_for(2ms);
    }
    return done();
  }

  Connection c_;
  CompositorBarrier barrier_{c_};
  unsigned long damage_ = 0;
  int damageBase_ = 0;
};

TEST_F(BarrierTest, TicketWaitsForTheRepaintAndPassesWithIt) {
  if (!UnderCompositor() || !damage_ || !c_.argbVisual)
    GTEST_SKIP() << "needs a compositing manager and the root's change reports";
  barrier_.enable(true);
  for (int round = 0; round < 3; ++round) {
    const uint64_t ticket = barrier_.ask();
    ASSERT_NE(ticket, 0u) << "round " << round;
    // Nothing of the compositing manager has been read yet: the ticket waits.
    EXPECT_FALSE(barrier_.passed(ticket)) << "round " << round;
    EXPECT_TRUE(pumpUntil([&] { return barrier_.passed(ticket); })) << "round " << round;
    EXPECT_FALSE(barrier_.givenUp()) << "round " << round;
  }
}

TEST_F(BarrierTest, TicketAskedWhileAPokeIsOutWaitsForTheNext) {
  if (!UnderCompositor() || !damage_ || !c_.argbVisual)
    GTEST_SKIP() << "needs a compositing manager and the root's change reports";
  barrier_.enable(true);
  const uint64_t first = barrier_.ask();
  const uint64_t second = barrier_.ask();
  EXPECT_EQ(second, first + 1);
  EXPECT_TRUE(pumpUntil([&] { return barrier_.passed(first) && barrier_.passed(second); }));
  EXPECT_FALSE(barrier_.givenUp());
}

TEST_F(BarrierTest, GivesUpWhereNoRepaintComesBack) {
  if (!c_.argbVisual) GTEST_SKIP() << "needs a visual with alpha";
  barrier_.enable(true);
  const uint64_t ticket = barrier_.ask();
  ASSERT_NE(ticket, 0u);
  // The root's changes are never handed on: the pokes are lost, and after two of them
  // the barrier lets the ticket pass, and every later one at once.
  const auto end = std::chrono::steady_clock::now() + 10s;
  while (!barrier_.passed(ticket) && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(20ms);
  EXPECT_TRUE(barrier_.passed(ticket));
  EXPECT_TRUE(barrier_.givenUp());
  EXPECT_EQ(barrier_.ask(), 0u);
}

TEST_F(BarrierTest, OffEveryTicketPasses) {
  EXPECT_EQ(barrier_.ask(), 0u);
  EXPECT_TRUE(barrier_.passed(0));
}

}  // namespace
