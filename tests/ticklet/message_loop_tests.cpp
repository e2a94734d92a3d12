// The runtime's per-thread timers and their message pump, used directly.

#include <gtest/gtest.h>
#include <poll.h>

#include <algorithm>
#include <functional>
#include <thread>
#include <vector>

#include "test_support.h"

namespace ticklet_test {
namespace {

// What the timer callbacks of a test saw. Callbacks are plain functions, so
// they reach the test through this thread's recorder.
struct Call {
  uint32_t message;
  uint32_t timerId;
};
thread_local std::vector<Call> t_calls;
thread_local std::function<void(uint32_t)> t_onCall;

void Record(void* window, uint32_t message, uint32_t timerId, uint32_t /*time*/) {
  EXPECT_EQ(window, nullptr);
  t_calls.push_back({message, timerId});
  if (t_onCall) t_onCall(timerId);
}

class MessageLoop : public testing::Test {
 protected:
  void TearDown() override {
    for (const uint32_t id : ids_) TickletKillTimer(id);
    t_calls.clear();
    t_onCall = nullptr;
    EXPECT_EQ(TickletTimerCount(), 0u);
  }
  uint32_t Set(uint32_t interval) {
    const uint32_t id = TickletSetTimer(interval, &Record);
    if (id != 0) ids_.push_back(id);
    return id;
  }
  std::vector<uint32_t> ids_;
};

bool Readable(int fd) {
  pollfd entry{fd, POLLIN, 0};
  return poll(&entry, 1, 0) == 1 && (entry.revents & POLLIN) != 0;
}

TEST_F(MessageLoop, CallbacksRunOnlyInsideThePumpAndMissedExpiriesCollapse) {
  const uint32_t id = Set(10);
  ASSERT_NE(id, 0u);
  const int fd = TickletTimerMessageFd();
  ASSERT_GE(fd, 0);
  EXPECT_FALSE(Readable(fd));
  std::this_thread::sleep_for(Milliseconds(65));
  EXPECT_TRUE(t_calls.empty());
  EXPECT_TRUE(Readable(fd));

  EXPECT_EQ(TickletPumpTimerMessages(0), 1);
  ASSERT_EQ(t_calls.size(), 1u);
  EXPECT_EQ(t_calls[0].message, TICKLET_WM_TIMER);
  EXPECT_EQ(t_calls[0].timerId, id);
  // The next expiry lies ahead, so the descriptor is quiet again.
  EXPECT_FALSE(Readable(fd));
}

TEST_F(MessageLoop, PumpWaitsForTheFirstDueTimerButNoLongerThanAsked) {
  const Clock::time_point start = Clock::now();
  Set(300);
  EXPECT_EQ(TickletPumpTimerMessages(50), 0);
  EXPECT_GE(Clock::now() - start, Milliseconds(50));
  EXPECT_EQ(TickletPumpTimerMessages(5000), 1);
  EXPECT_GE(Clock::now() - start, Milliseconds(300));
  EXPECT_LT(Clock::now() - start, Milliseconds(3000));
}

TEST_F(MessageLoop, PumpWithoutTimersWaitsTheTimeoutAndReturnsNothing) {
  const Clock::time_point start = Clock::now();
  EXPECT_EQ(TickletPumpTimerMessages(30), 0);
  EXPECT_GE(Clock::now() - start, Milliseconds(30));
  EXPECT_EQ(TickletPumpTimerMessages(0), 0);
}

TEST_F(MessageLoop, KillTimerEndsOnlyTimersOfTheCallingThread) {
  const uint32_t id = Set(20);
  uint32_t foreign = 0;
  int32_t killedFromHere = -1;
  std::thread([&] {
    foreign = TickletSetTimer(20, &Record);
    killedFromHere = TickletKillTimer(id);
  }).join();
  EXPECT_NE(foreign, 0u);
  EXPECT_NE(foreign, id);
  EXPECT_EQ(killedFromHere, 0);
  EXPECT_EQ(TickletKillTimer(foreign), 0);
  EXPECT_EQ(TickletKillTimer(0), 0);
  EXPECT_EQ(TickletKillTimer(id), 1);
  EXPECT_EQ(TickletKillTimer(id), 0);
  ids_.clear();
  PumpFor(Milliseconds(60));
  EXPECT_TRUE(t_calls.empty());
}

TEST_F(MessageLoop, RefusesANullCallbackAndTimersBeyondTheThreadLimit) {
  EXPECT_EQ(TickletSetTimer(10, nullptr), 0u);
  std::thread([] {
    std::vector<uint32_t> ids;
    for (uint32_t i = 0; i < TICKLET_MAX_TIMERS_PER_THREAD; ++i) ids.push_back(TickletSetTimer(60000, &Record));
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 0u), 0);
    EXPECT_EQ(TickletSetTimer(60000, &Record), 0u);
    EXPECT_EQ(TickletKillTimer(ids.back()), 1);
    const uint32_t again = TickletSetTimer(60000, &Record);
    EXPECT_NE(again, 0u);
    ids.back() = again;
    for (const uint32_t id : ids) TickletKillTimer(id);
  }).join();
}

TEST_F(MessageLoop, ACallbackMayKillATimerThatIsDueInTheSameRound) {
  const uint32_t first = Set(20);
  const uint32_t second = Set(20);
  t_onCall = [second](uint32_t id) {
    if (id != second) TickletKillTimer(second);
  };
  std::this_thread::sleep_for(Milliseconds(40));
  EXPECT_EQ(TickletPumpTimerMessages(0), 1);
  ASSERT_EQ(t_calls.size(), 1u);
  EXPECT_EQ(t_calls[0].timerId, first);
}

TEST_F(MessageLoop, ACallbackMaySetTimersAndPumpAgain) {
  const uint32_t outer = Set(200);
  int nested = -1;
  t_onCall = [&](uint32_t id) {
    if (id != outer || nested >= 0) return;
    ids_.push_back(TickletSetTimer(10, &Record));
    // The outer timer has moved on to its next expiry: the nested pump runs
    // the new timer only.
    nested = TickletPumpTimerMessages(1000);
  };
  PumpFor(Milliseconds(250));
  EXPECT_EQ(nested, 1);
  ASSERT_GE(t_calls.size(), 2u);
  EXPECT_EQ(t_calls[0].timerId, outer);
  EXPECT_EQ(t_calls[1].timerId, ids_.back());
}

}  // namespace
}  // namespace ticklet_test
