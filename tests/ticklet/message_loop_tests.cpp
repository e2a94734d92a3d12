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
  Clock::time_point at;
};
thread_local std::vector<Call> t_calls;
thread_local std::function<void(uint32_t)> t_onCall;

void Record(void* window, uint32_t message, uint32_t timerId, uint32_t /*time*/) {
  EXPECT_EQ(window, nullptr);
  t_calls.push_back({message, timerId, Clock::now()});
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

// The earliest time at which a timer set between setBefore and setAfter can
// expire later than `after`: its expiries lie on the grid set + k * interval.
// A check made before that time may expect the timer not to be due.
Clock::time_point EarliestExpiryAfter(Clock::time_point setBefore, Clock::time_point setAfter, Milliseconds interval,
                                      Clock::time_point after) {
  int64_t k = 1;
  while (setAfter + k * interval <= after) ++k;
  return setBefore + k * interval;
}

TEST_F(MessageLoop, CallbacksRunOnlyInsideThePumpAndMissedExpiriesCollapse) {
  constexpr Milliseconds kInterval(100);
  const Clock::time_point setBefore = Clock::now();
  const uint32_t id = Set(kInterval.count());
  const Clock::time_point setAfter = Clock::now();
  ASSERT_NE(id, 0u);
  const int fd = TickletTimerMessageFd();
  ASSERT_GE(fd, 0);
  const bool readableAtOnce = Readable(fd);
  if (Clock::now() < setBefore + kInterval) {
    EXPECT_FALSE(readableAtOnce);
  }

  // Three expiries and more pass without a pump.
  std::this_thread::sleep_until(setAfter + 3 * kInterval + kInterval / 2);
  EXPECT_TRUE(t_calls.empty());
  EXPECT_TRUE(Readable(fd));

  const Clock::time_point pumpStart = Clock::now();
  EXPECT_EQ(TickletPumpTimerMessages(0), 1);
  ASSERT_EQ(t_calls.size(), 1u);
  EXPECT_EQ(t_calls[0].message, TICKLET_WM_TIMER);
  EXPECT_EQ(t_calls[0].timerId, id);
  // The next expiry lies ahead, so the descriptor is quiet again.
  const bool readableAfterPump = Readable(fd);
  if (Clock::now() < EarliestExpiryAfter(setBefore, setAfter, kInterval, pumpStart)) {
    EXPECT_FALSE(readableAfterPump);
  }
}

TEST_F(MessageLoop, PumpWaitsForTheFirstDueTimerButNoLongerThanAsked) {
  constexpr Milliseconds kInterval(300);
  constexpr Milliseconds kShortWait(50);
  const Clock::time_point setBefore = Clock::now();
  Set(kInterval.count());
  const Clock::time_point firstStart = Clock::now();
  const int32_t early = TickletPumpTimerMessages(kShortWait.count());
  const Clock::time_point firstEnd = Clock::now();
  // Before the timer was due, the pump waited its whole time-out for nothing.
  if (firstEnd < setBefore + kInterval) {
    EXPECT_EQ(early, 0);
  }
  if (early != 0) return;  // the machine was too busy for the first pump to come in time
  EXPECT_GE(firstEnd - firstStart, kShortWait);

  // With a time-out far beyond the ceiling, the pump returns when the timer
  // is due, not when the time-out ends.
  const Clock::time_point secondStart = Clock::now();
  EXPECT_EQ(TickletPumpTimerMessages(static_cast<int32_t>(2 * kCeiling.count())), 1);
  EXPECT_GE(Clock::now() - setBefore, kInterval);
  EXPECT_LT(Clock::now() - secondStart, kCeiling);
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
  // A witness set after the kill, with the same interval, fires twice: the
  // killed timer would have fired by then.
  const uint32_t witness = Set(20);
  const auto witnessCalls = [witness] {
    return std::count_if(t_calls.begin(), t_calls.end(),
                         [witness](const Call& call) { return call.timerId == witness; });
  };
  ASSERT_TRUE(PumpUntil([&] { return witnessCalls() >= 2; }));
  for (const Call& call : t_calls) EXPECT_EQ(call.timerId, witness);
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
  constexpr Milliseconds kInterval(20);
  const uint32_t first = Set(kInterval.count());
  const uint32_t second = Set(kInterval.count());
  const Clock::time_point bothSet = Clock::now();
  t_onCall = [second](uint32_t id) {
    if (id != second) TickletKillTimer(second);
  };
  // Both are due; the first, set earlier, comes first and kills the second.
  std::this_thread::sleep_until(bothSet + kInterval);
  EXPECT_EQ(TickletPumpTimerMessages(0), 1);
  ASSERT_EQ(t_calls.size(), 1u);
  EXPECT_EQ(t_calls[0].timerId, first);
}

TEST_F(MessageLoop, ACallbackMaySetTimersAndPumpAgain) {
  constexpr Milliseconds kOuterInterval(200);
  const Clock::time_point setBefore = Clock::now();
  const uint32_t outer = Set(kOuterInterval.count());
  uint32_t inner = 0;
  int32_t nested = -1;
  std::vector<Call> nestedCalls;
  t_onCall = [&](uint32_t id) {
    if (id != outer || nested >= 0) return;
    inner = TickletSetTimer(10, &Record);
    ids_.push_back(inner);
    const std::size_t before = t_calls.size();
    nested = TickletPumpTimerMessages(static_cast<int32_t>(kCeiling.count()));
    nestedCalls.assign(t_calls.begin() + static_cast<std::ptrdiff_t>(before), t_calls.end());
  };
  ASSERT_TRUE(PumpUntil([&] { return nested >= 0; }));
  ASSERT_GE(t_calls.size(), 2u);
  EXPECT_EQ(t_calls[0].timerId, outer);
  // The nested pump ran the new timer. The outer one had moved on to its next
  // expiry before its callback ran, so the nested pump ran it only if that
  // next expiry had come too.
  EXPECT_EQ(nested, static_cast<int32_t>(nestedCalls.size()));
  EXPECT_EQ(
      std::count_if(nestedCalls.begin(), nestedCalls.end(), [inner](const Call& c) { return c.timerId == inner; }), 1);
  for (const Call& call : nestedCalls) {
    if (call.timerId == outer) {
      EXPECT_GE(call.at - setBefore, 2 * kOuterInterval);
    }
  }
}

}  // namespace
}  // namespace ticklet_test
