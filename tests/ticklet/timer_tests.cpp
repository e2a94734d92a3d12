// clsTicklet as a stranger sees it: created through the class factory of the
// built library, events received through the event interface, timer messages
// pumped on the test's own thread. Timing bounds are wide on purpose: a timer
// never fires early, but a loaded machine may pump late and drop expiries.

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <thread>
#include <vector>

#include "test_support.h"

namespace ticklet_test {
namespace {

// A timer's k-th event (counting from 1) comes no earlier than k intervals
// after it was enabled; this allows for clock granularity.
constexpr double kEarlySlackMs = 1.0;

void ExpectNeverEarly(const TestTimer& timer, double enabledAt, double interval) {
  const auto& times = timer.EventTimes();
  for (std::size_t k = 0; k < times.size(); ++k) {
    EXPECT_GE(times[k], enabledAt + static_cast<double>(k + 1) * interval - kEarlySlackMs) << "event " << k + 1;
  }
}

TEST(TimerObject, NewObjectReadsIntervalThousandAndDisabled) {
  TestTimer timer;
  EXPECT_EQ(timer.Interval(), 1000);
  EXPECT_FALSE(timer.Enabled());
  EXPECT_EQ(TickletTimerCount(), 0u);
}

TEST(TimerObject, RaisesTimerAboutEveryInterval) {
  TestTimer timer;
  timer.SetInterval(100);
  const double enabledAt = timer.Now();
  timer.SetEnabled(true);
  EXPECT_TRUE(timer.Enabled());
  PumpFor(Milliseconds(1050));
  // Ten expiries fit; a busy machine may drop some, never add any.
  EXPECT_GE(timer.EventCount(), 3u);
  EXPECT_LE(timer.EventCount(), 10u);
  ExpectNeverEarly(timer, enabledAt, 100);
}

TEST(TimerObject, EnablingARunningTimerAgainStartsNoSecondTimer) {
  TestTimer timer;
  timer.SetInterval(100);
  const double enabledAt = timer.Now();
  timer.SetEnabled(true);
  timer.SetEnabled(true);
  EXPECT_EQ(TickletTimerCount(), 1u);
  PumpFor(Milliseconds(550));
  EXPECT_LE(timer.EventCount(), 5u);
  ExpectNeverEarly(timer, enabledAt, 100);
  timer.SetEnabled(false);
  EXPECT_EQ(TickletTimerCount(), 0u);
}

class NonPositiveInterval : public testing::TestWithParam<int32_t> {};

TEST_P(NonPositiveInterval, StopsTheTimerReadsZeroAndKeepsItStopped) {
  TestTimer timer;
  timer.SetInterval(50);
  timer.SetEnabled(true);
  timer.SetInterval(GetParam());
  EXPECT_EQ(timer.Interval(), 0);
  EXPECT_FALSE(timer.Enabled());
  EXPECT_EQ(TickletTimerCount(), 0u);

  timer.SetEnabled(true);
  EXPECT_FALSE(timer.Enabled());
  PumpFor(Milliseconds(150));
  EXPECT_EQ(timer.EventCount(), 0u);

  // A positive interval afterwards makes it startable again.
  timer.SetInterval(30);
  timer.SetEnabled(true);
  EXPECT_TRUE(timer.Enabled());
}

INSTANTIATE_TEST_SUITE_P(Values, NonPositiveInterval, testing::Values(0, -1, -250, INT32_MIN));

TEST(TimerObject, NewIntervalRestartsTheTimerFromTheChange) {
  TestTimer timer;
  timer.SetInterval(2000);
  timer.SetEnabled(true);
  PumpFor(Milliseconds(300));
  const double changedAt = timer.Now();
  timer.SetInterval(250);
  EXPECT_EQ(timer.Interval(), 250);
  EXPECT_TRUE(timer.Enabled());
  const Clock::time_point limit = Clock::now() + Milliseconds(5000);
  while (timer.EventCount() == 0 && Clock::now() < limit) TickletPumpTimerMessages(100);
  ASSERT_EQ(timer.EventCount(), 1u);
  // The old expiry would have come about 1700 ms after the change.
  EXPECT_GE(timer.EventTimes()[0], changedAt + 250 - kEarlySlackMs);
  EXPECT_LT(timer.EventTimes()[0], changedAt + 1500);
}

TEST(TimerObject, TwoObjectsEachReceiveOnlyTheirOwnEvents) {
  TestTimer fast;
  TestTimer slow;
  fast.SetInterval(50);
  slow.SetInterval(200);
  const double fastAt = fast.Now();
  fast.SetEnabled(true);
  const double slowAt = slow.Now();
  slow.SetEnabled(true);
  PumpFor(Milliseconds(650));
  EXPECT_LE(slow.EventCount(), 3u);
  EXPECT_GE(slow.EventCount(), 1u);
  EXPECT_GT(fast.EventCount(), slow.EventCount());
  EXPECT_LE(fast.EventCount(), 13u);
  ExpectNeverEarly(fast, fastAt, 50);
  ExpectNeverEarly(slow, slowAt, 200);
}

TEST(TimerObject, ReleasingTheLastReferenceStopsTheTimer) {
  TestTimer timer;
  timer.SetInterval(40);
  timer.SetEnabled(true);
  const Clock::time_point limit = Clock::now() + Milliseconds(3000);
  while (timer.EventCount() == 0 && Clock::now() < limit) TickletPumpTimerMessages(100);
  ASSERT_EQ(timer.EventCount(), 1u);

  timer.Release();
  EXPECT_EQ(TickletTimerCount(), 0u);
  EXPECT_EQ(Library().canUnloadNow(), TICKLET_S_OK);
  EXPECT_EQ(timer.Sink().References(), 0u);
  PumpFor(Milliseconds(200));
  EXPECT_EQ(timer.EventCount(), 1u);
}

TEST(TimerObject, DisablingInsideItsOwnHandlerLeavesOthersRunning) {
  TestTimer self;
  TestTimer other;
  self.SetInterval(40);
  other.SetInterval(40);
  self.OnTimer([&self] { self.SetEnabled(false); });
  self.SetEnabled(true);
  other.SetEnabled(true);
  PumpFor(Milliseconds(400));
  EXPECT_EQ(self.EventCount(), 1u);
  EXPECT_FALSE(self.Enabled());
  EXPECT_GE(other.EventCount(), 2u);
  EXPECT_TRUE(other.Enabled());
}

// What the first Timer handler of `actor` does to itself or to `target`,
// while the library walks its registry.
struct WalkCase {
  const char* name;
  void (*action)(TestTimer& actor, TestTimer& target);
  std::size_t actorMin, actorMax;    // events of actor
  std::size_t targetMin, targetMax;  // events of target
};

class ChangeDuringTheWalk : public testing::TestWithParam<WalkCase> {};

TEST_P(ChangeDuringTheWalk, KeepsEveryOtherTimerRightAndNothingReachesAReleasedObject) {
  const WalkCase& c = GetParam();
  TestTimer actor;
  TestTimer target;
  actor.SetInterval(40);
  target.SetInterval(40);
  bool acted = false;
  actor.OnTimer([&] {
    if (!acted) c.action(actor, target);
    acted = true;
  });
  actor.SetEnabled(true);
  target.SetEnabled(true);
  PumpFor(Milliseconds(400));
  EXPECT_GE(actor.EventCount(), c.actorMin);
  EXPECT_LE(actor.EventCount(), c.actorMax);
  EXPECT_GE(target.EventCount(), c.targetMin);
  EXPECT_LE(target.EventCount(), c.targetMax);
}

// The actor is enabled first, so its first event comes before the target's.
INSTANTIATE_TEST_SUITE_P(
    Actions, ChangeDuringTheWalk,
    testing::Values(
        WalkCase{"ReleaseOther", [](TestTimer&, TestTimer& target) { target.Release(); }, 2, 10, 0, 0},
        WalkCase{"DisableOther", [](TestTimer&, TestTimer& target) { target.SetEnabled(false); }, 2, 10, 0, 0},
        WalkCase{"ReleaseSelf", [](TestTimer& actor, TestTimer&) { actor.Release(); }, 1, 1, 2, 10},
        WalkCase{"RestartSelf",
                 [](TestTimer& actor, TestTimer&) {
                   actor.SetEnabled(false);
                   actor.SetEnabled(true);
                 },
                 2, 10, 2, 10},
        WalkCase{"RestartOther", [](TestTimer&, TestTimer& target) { target.SetInterval(300); }, 2, 10, 0, 1}),
    [](const testing::TestParamInfo<WalkCase>& info) { return std::string(info.param.name); });

TEST(TimerObject, AnObjectStaysAliveUntilAllItsHandlersHaveRun) {
  TestTimer timer;
  int laterHandlerEvents = 0;
  ticklet::TimerSink laterHandler([&laterHandlerEvents] { ++laterHandlerEvents; });
  uint32_t cookie = 0;
  ASSERT_EQ(timer.get()->vtbl->Advise(timer.get(), laterHandler.Events(), &cookie), TICKLET_S_OK);
  // The first handler drops the last reference; the second still hears this
  // expiry, and only then does the object go.
  timer.OnTimer([&timer] { timer.Release(); });
  timer.SetInterval(20);
  timer.SetEnabled(true);
  PumpFor(Milliseconds(150));
  EXPECT_EQ(timer.EventCount(), 1u);
  EXPECT_EQ(laterHandlerEvents, 1);
  EXPECT_EQ(laterHandler.References(), 0u);
  EXPECT_EQ(Library().canUnloadNow(), TICKLET_S_OK);
}

TEST(TimerObject, AHandlerReleasingManyTimersMidWalkLeavesNoneBehind) {
  // All expire together; the middle one's first handler releases every other,
  // some already visited by the walk and some still ahead of it.
  constexpr std::size_t kTimers = 21;
  constexpr std::size_t kMiddle = kTimers / 2;
  std::vector<std::unique_ptr<TestTimer>> timers;
  for (std::size_t i = 0; i < kTimers; ++i) {
    timers.push_back(std::make_unique<TestTimer>());
    timers.back()->SetInterval(30);
  }
  timers[kMiddle]->OnTimer([&timers] {
    for (std::size_t i = 0; i < kTimers; ++i) {
      if (i != kMiddle) timers[i]->Release();
    }
  });
  for (const auto& timer : timers) timer->SetEnabled(true);
  const Clock::time_point limit = Clock::now() + Milliseconds(3000);
  while (timers[kMiddle]->EventCount() == 0 && Clock::now() < limit) TickletPumpTimerMessages(100);
  ASSERT_EQ(timers[kMiddle]->EventCount(), 1u);
  EXPECT_EQ(TickletTimerCount(), 1u);

  std::vector<std::size_t> countsAtRelease;
  for (const auto& timer : timers) countsAtRelease.push_back(timer->EventCount());
  PumpFor(Milliseconds(150));
  for (std::size_t i = 0; i < kTimers; ++i) {
    if (i == kMiddle) continue;
    EXPECT_LE(countsAtRelease[i], 1u) << "timer " << i;
    EXPECT_EQ(timers[i]->EventCount(), countsAtRelease[i]) << "timer " << i;
  }
  EXPECT_GE(timers[kMiddle]->EventCount(), 2u);
}

TEST(TimerObject, ARefusedSystemTimerLeavesTheObjectStopped) {
  // The limit is per thread: fill it on a thread of our own.
  std::thread([] {
    const auto noop = [](void*, uint32_t, uint32_t, uint32_t) {};
    std::vector<uint32_t> filling;
    while (TickletTimerCount() < TICKLET_MAX_TIMERS_PER_THREAD) filling.push_back(TickletSetTimer(60000, noop));
    TestTimer timer;
    timer.SetEnabled(true);
    EXPECT_FALSE(timer.Enabled());
    EXPECT_EQ(TickletTimerCount(), TICKLET_MAX_TIMERS_PER_THREAD);

    TickletKillTimer(filling.back());
    filling.pop_back();
    timer.SetInterval(20);
    timer.SetEnabled(true);
    EXPECT_TRUE(timer.Enabled());
    PumpFor(Milliseconds(100));
    EXPECT_GE(timer.EventCount(), 1u);
    timer.Release();
    for (const uint32_t id : filling) TickletKillTimer(id);
    EXPECT_EQ(TickletTimerCount(), 0u);
  }).join();
}

TEST(TimerObject, TimersBelongToTheThreadThatStartedThem) {
  std::size_t eventsOnThread = 0;
  std::thread([&eventsOnThread] {
    TestTimer timer;
    timer.SetInterval(20);
    timer.SetEnabled(true);
    PumpFor(Milliseconds(150));
    eventsOnThread = timer.EventCount();
  }).join();
  EXPECT_GE(eventsOnThread, 1u);
  EXPECT_EQ(TickletTimerCount(), 0u);
}

}  // namespace
}  // namespace ticklet_test
