// clsTicklet as a stranger sees it: created through the class factory of the
// built library, events received through the event interface, timer messages
// pumped on the test's own thread.
//
// Timing: a timer never fires early, but a loaded machine may pump late and
// drop expiries. So the tests wait for the events they need (at most
// kCeiling), check that no event came early, and bound counts only by the time
// that has really passed. That a timer does not fire is shown against a
// witness: another timer whose events prove that the silent one would have
// fired by then.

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
// An interval no test ever waits for.
constexpr int32_t kNeverMs = 600000;

// Every event of the timer came no earlier than its place on the grid of
// intervals from enabledAt (taken just before enabling), so that no more
// events came than whole intervals have passed.
void ExpectNeverEarly(const TestTimer& timer, double enabledAt, double interval) {
  const auto& times = timer.EventTimes();
  for (std::size_t k = 0; k < times.size(); ++k) {
    EXPECT_GE(times[k], enabledAt + static_cast<double>(k + 1) * interval - kEarlySlackMs) << "event " << k + 1;
  }
  const double intervalsPassed = (timer.Now() - enabledAt + kEarlySlackMs) / interval;
  EXPECT_LE(static_cast<double>(times.size()), intervalsPassed);
}

bool EventsReach(const TestTimer& timer, std::size_t count) {
  return PumpUntil([&timer, count] { return timer.EventCount() >= count; });
}

// Starts a timer with the given interval and pumps until it has fired
// `events` times: by then any timer started earlier with an interval no longer
// than `interval` would have fired at least `events` times too.
void PumpUntilWitnessFires(int32_t interval, std::size_t events) {
  TestTimer witness;
  witness.SetInterval(interval);
  witness.SetEnabled(true);
  ASSERT_TRUE(EventsReach(witness, events)) << "the witness timer did not fire";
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
  ASSERT_TRUE(EventsReach(timer, 3));
  ExpectNeverEarly(timer, enabledAt, 100);
}

TEST(TimerObject, EnablingARunningTimerAgainStartsNoSecondTimer) {
  TestTimer timer;
  timer.SetInterval(100);
  const double enabledAt = timer.Now();
  timer.SetEnabled(true);
  timer.SetEnabled(true);
  EXPECT_EQ(TickletTimerCount(), 1u);
  ASSERT_TRUE(EventsReach(timer, 3));
  // A second timer would double the events.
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
  PumpUntilWitnessFires(50, 3);
  EXPECT_EQ(timer.EventCount(), 0u);

  // A positive interval afterwards makes it startable again.
  timer.SetInterval(30);
  timer.SetEnabled(true);
  EXPECT_TRUE(timer.Enabled());
}

INSTANTIATE_TEST_SUITE_P(Values, NonPositiveInterval, testing::Values(0, -1, -250, INT32_MIN));

TEST(TimerObject, NewIntervalRestartsTheTimerFromTheChange) {
  // The old interval is never reached, so an event at all shows the new one.
  TestTimer timer;
  timer.SetInterval(kNeverMs);
  timer.SetEnabled(true);
  const double changedAt = timer.Now();
  timer.SetInterval(250);
  EXPECT_EQ(timer.Interval(), 250);
  EXPECT_TRUE(timer.Enabled());
  ASSERT_TRUE(EventsReach(timer, 1));
  EXPECT_GE(timer.EventTimes()[0], changedAt + 250 - kEarlySlackMs);
  EXPECT_EQ(TickletTimerCount(), 1u);
}

TEST(TimerObject, TwoObjectsEachReceiveOnlyTheirOwnEvents) {
  TestTimer fast;
  TestTimer silent;
  fast.SetInterval(30);
  silent.SetInterval(kNeverMs);
  const double fastAt = fast.Now();
  fast.SetEnabled(true);
  silent.SetEnabled(true);
  ASSERT_TRUE(EventsReach(fast, 5));
  EXPECT_EQ(silent.EventCount(), 0u);
  ExpectNeverEarly(fast, fastAt, 30);

  // Both running on their own grids.
  TestTimer other;
  other.SetInterval(70);
  const double otherAt = other.Now();
  other.SetEnabled(true);
  ASSERT_TRUE(EventsReach(other, 2));
  ExpectNeverEarly(fast, fastAt, 30);
  ExpectNeverEarly(other, otherAt, 70);
  EXPECT_EQ(silent.EventCount(), 0u);
}

TEST(TimerObject, ReleasingTheLastReferenceStopsTheTimer) {
  TestTimer timer;
  timer.SetInterval(40);
  timer.SetEnabled(true);
  ASSERT_TRUE(EventsReach(timer, 1));
  const std::size_t eventsAtRelease = timer.EventCount();

  timer.Release();
  EXPECT_EQ(TickletTimerCount(), 0u);
  EXPECT_EQ(Library().canUnloadNow(), TICKLET_S_OK);
  EXPECT_EQ(timer.Sink().References(), 0u);
  PumpUntilWitnessFires(40, 3);
  EXPECT_EQ(timer.EventCount(), eventsAtRelease);
}

TEST(TimerObject, DisablingInsideItsOwnHandlerLeavesOthersRunning) {
  TestTimer self;
  TestTimer other;
  self.SetInterval(40);
  other.SetInterval(40);
  self.OnTimer([&self] { self.SetEnabled(false); });
  self.SetEnabled(true);
  other.SetEnabled(true);
  // Enabled after self with the same interval, other's third event comes
  // after self's second expiry would have.
  ASSERT_TRUE(EventsReach(other, 3));
  EXPECT_EQ(self.EventCount(), 1u);
  EXPECT_FALSE(self.Enabled());
  EXPECT_TRUE(other.Enabled());
}

// What the first Timer handler of `actor` does to itself or to `target`,
// while the library walks its registry. A timer that keeps running must reach
// three events; one that stops must have exactly the events given.
struct WalkCase {
  const char* name;
  void (*action)(TestTimer& actor, TestTimer& target);
  std::optional<std::size_t> actorEvents;   // nothing: keeps running
  std::optional<std::size_t> targetEvents;  // nothing: keeps running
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
  constexpr std::size_t kRunning = 3;
  ASSERT_TRUE(PumpUntil([&] {
    return (c.actorEvents || actor.EventCount() >= kRunning) && (c.targetEvents || target.EventCount() >= kRunning);
  }));
  // A running timer's third event comes after a stopped one would have fired
  // twice more; when both stop, a witness shows the same.
  if (c.actorEvents && c.targetEvents) PumpUntilWitnessFires(40, kRunning);
  if (c.actorEvents) {
    EXPECT_EQ(actor.EventCount(), *c.actorEvents);
  }
  if (c.targetEvents) {
    EXPECT_EQ(target.EventCount(), *c.targetEvents);
  }
}

// The actor is enabled first, so its first event comes before the target's.
INSTANTIATE_TEST_SUITE_P(
    Actions, ChangeDuringTheWalk,
    testing::Values(
        WalkCase{"ReleaseOther", [](TestTimer&, TestTimer& target) { target.Release(); }, std::nullopt, 0},
        WalkCase{"DisableOther", [](TestTimer&, TestTimer& target) { target.SetEnabled(false); }, std::nullopt, 0},
        WalkCase{"ReleaseSelf", [](TestTimer& actor, TestTimer&) { actor.Release(); }, 1, std::nullopt},
        WalkCase{"RestartSelf",
                 [](TestTimer& actor, TestTimer&) {
                   actor.SetEnabled(false);
                   actor.SetEnabled(true);
                 },
                 std::nullopt, std::nullopt},
        WalkCase{"RestartOtherWithALongInterval",
                 [](TestTimer&, TestTimer& target) { target.SetInterval(kNeverMs); }, std::nullopt, 0}),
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
  ASSERT_TRUE(PumpUntil([&] { return laterHandlerEvents >= 1; }));
  EXPECT_EQ(timer.EventCount(), 1u);
  EXPECT_EQ(laterHandlerEvents, 1);
  EXPECT_EQ(laterHandler.References(), 0u);
  EXPECT_EQ(TickletTimerCount(), 0u);
  EXPECT_EQ(Library().canUnloadNow(), TICKLET_S_OK);
}

TEST(TimerObject, AHandlerReleasingManyTimersMidWalkLeavesNoneBehind) {
  // All run with one interval; the middle one's first handler releases every
  // other, some already visited by the walk and some still ahead of it.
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
  ASSERT_TRUE(EventsReach(*timers[kMiddle], 1));
  ASSERT_EQ(timers[kMiddle]->EventCount(), 1u);
  EXPECT_EQ(TickletTimerCount(), 1u);

  std::vector<std::size_t> countsAtRelease;
  for (const auto& timer : timers) countsAtRelease.push_back(timer->EventCount());
  ASSERT_TRUE(EventsReach(*timers[kMiddle], 3));
  for (std::size_t i = 0; i < kTimers; ++i) {
    if (i == kMiddle) continue;
    EXPECT_EQ(timers[i]->EventCount(), countsAtRelease[i]) << "timer " << i;
    EXPECT_EQ(timers[i]->Sink().References(), 0u) << "timer " << i;
  }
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
    EXPECT_TRUE(EventsReach(timer, 1));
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
    EXPECT_TRUE(EventsReach(timer, 1));
    eventsOnThread = timer.EventCount();
  }).join();
  EXPECT_GE(eventsOnThread, 1u);
  EXPECT_EQ(TickletTimerCount(), 0u);
}

}  // namespace
}  // namespace ticklet_test
