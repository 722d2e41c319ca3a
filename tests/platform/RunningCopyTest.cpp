// The conversation between a running copy of the program and a later one: an answer comes
// only from a copy that looks at its message queue; a copy that listens but does not look,
// and a name nobody listens under, leave the asker without one when its time is up.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "platform/Messages.h"
#include "platform/RunningCopy.h"
#include "platform/WindowQueue.h"

namespace {

// Generous for an answer that comes (the asker returns as soon as it does); short for one
// that never comes.
constexpr win::DWORD kAnswerWaitMs = 10000;
constexpr win::DWORD kSilenceWaitMs = 300;

std::string UniqueName(const char* what) {
  return std::string("orvelcalc-test-") + what + "-" + std::to_string(::getpid());
}

struct Listening {
  explicit Listening(const std::string& name) { ok = win::AnswerAsRunningCopy(name); }
  ~Listening() { win::StopAnsweringAsRunningCopy(); }
  bool ok = false;
};

TEST(RunningCopy, ACopyThatLooksAtItsQueueAnswersWithItsProcess) {
  const std::string name = UniqueName("answers");
  Listening listening(name);
  ASSERT_TRUE(listening.ok);
  // The later copy asks from a thread of its own here, while this one, the running copy,
  // only looks at its queue as its message loop does.
  std::atomic<bool> done{false};
  win::RunningCopyReply reply;
  std::thread asker([&] {
    reply = win::AskRunningCopy(name, kAnswerWaitMs, [] { return true; });
    done = true;
  });
  win::MSG msg;
  while (!done) {
    win::PeekMessage(&msg, 0, 0, 0, win::PM_NOREMOVE);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  asker.join();
  EXPECT_TRUE(reply.answered);
  EXPECT_FALSE(reply.gone);
  EXPECT_EQ(reply.pid, long(::getpid()));
}

TEST(RunningCopy, SilenceLeavesTheAskerWithoutAnAnswer) {
  struct Case {
    const char* what;
    bool listens;  // a copy listens under the name (but never looks at its queue)
    long pid;      // the process the asker learns of
  };
  const Case cases[] = {
      {"stopped copy", true, long(::getpid())},
      {"nobody", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = UniqueName("silent");
    std::optional<Listening> listening;
    if (c.listens) {
      ASSERT_TRUE(listening.emplace(name).ok);
    }
    const win::RunningCopyReply reply =
        win::AskRunningCopy(name, kSilenceWaitMs, [] { return true; });
    EXPECT_FALSE(reply.answered);
    EXPECT_FALSE(reply.gone);
    EXPECT_EQ(reply.pid, c.pid);
  }
}

TEST(RunningCopy, ACopyThatWentEndsTheWait) {
  const std::string name = UniqueName("gone");
  Listening listening(name);
  ASSERT_TRUE(listening.ok);
  int looks = 0;
  const win::RunningCopyReply reply =
      win::AskRunningCopy(name, kAnswerWaitMs, [&] { return ++looks < 3; });
  EXPECT_TRUE(reply.gone);
  EXPECT_FALSE(reply.answered);
  EXPECT_EQ(looks, 3);
}

}  // namespace
