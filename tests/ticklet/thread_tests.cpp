// Timer objects used from more than one thread: a running timer is changed
// only by its own thread, others get TICKLET_E_WRONG_THREAD; the last release
// may come on any thread and never leaves the timer's thread with a freed
// object; a thread that ends takes its timers with it.

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <future>
#include <thread>

#include "test_support.h"

namespace ticklet_test {
namespace {

constexpr int32_t kInterval = 20;

void OnOtherThread(const std::function<void()>& body) { std::thread(body).join(); }

bool EventsReach(const TestTimer& timer, std::size_t count) {
  return PumpUntil([&timer, count] { return timer.EventCount() >= count; });
}

// A call that changes the object, made on another thread than its timer's.
struct ForeignCall {
  const char* name;
  std::function<TickletResult(TickletTimer* timer, uint32_t ownCookie, TickletTimerEvents* otherSink)> call;
};

TEST(TimerThreads, AnotherThreadCannotChangeARunningTimer) {
  TestTimer timer;
  timer.SetInterval(kInterval);
  timer.SetEnabled(true);
  ticklet::TimerSink ownSink([] {});
  ticklet::TimerSink otherSink([] {});
  uint32_t ownCookie = 0;
  ASSERT_EQ(timer.get()->vtbl->Advise(timer.get(), ownSink.Events(), &ownCookie), TICKLET_S_OK);

  const ForeignCall calls[] = {
      {"Disable", [](TickletTimer* t, uint32_t, TickletTimerEvents*) { return t->vtbl->put_Enabled(t, 0); }},
      {"EnableAgain", [](TickletTimer* t, uint32_t, TickletTimerEvents*) { return t->vtbl->put_Enabled(t, 1); }},
      {"NewInterval", [](TickletTimer* t, uint32_t, TickletTimerEvents*) { return t->vtbl->put_Interval(t, 250); }},
      {"ZeroInterval", [](TickletTimer* t, uint32_t, TickletTimerEvents*) { return t->vtbl->put_Interval(t, 0); }},
      {"Advise",
       [](TickletTimer* t, uint32_t, TickletTimerEvents* sink) {
         uint32_t cookie = 0;
         return t->vtbl->Advise(t, sink, &cookie);
       }},
      {"Unadvise", [](TickletTimer* t, uint32_t cookie, TickletTimerEvents*) { return t->vtbl->Unadvise(t, cookie); }},
  };
  for (const ForeignCall& c : calls) {
    OnOtherThread([&] {
      EXPECT_EQ(c.call(timer.get(), ownCookie, otherSink.Events()), TICKLET_E_WRONG_THREAD) << c.name;
      // Reading is fine anywhere.
      EXPECT_TRUE(timer.Enabled()) << c.name;
      EXPECT_EQ(timer.Interval(), kInterval) << c.name;
    });
  }
  // Nothing changed: the timer runs on with its interval and subscriptions.
  EXPECT_EQ(TickletTimerCount(), 1u);
  EXPECT_EQ(ownSink.References(), 1u);
  EXPECT_EQ(otherSink.References(), 0u);
  const std::size_t before = timer.EventCount();
  ASSERT_TRUE(EventsReach(timer, before + 2));
  // Its own thread still may.
  EXPECT_EQ(timer.get()->vtbl->Unadvise(timer.get(), ownCookie), TICKLET_S_OK);
  EXPECT_EQ(timer.SetEnabled(false), TICKLET_S_OK);
  EXPECT_FALSE(timer.Enabled());
}

TEST(TimerThreads, ReleasingOnAnotherThreadStopsTheTimerOnItsOwnThread) {
  TestTimer timer;
  timer.SetInterval(kInterval);
  timer.SetEnabled(true);
  ASSERT_TRUE(EventsReach(timer, 1));
  const std::size_t eventsAtRelease = timer.EventCount();

  OnOtherThread([&timer] { timer.Release(); });
  // Only this thread can stop the timer: until it pumps, the object waits.
  EXPECT_EQ(TickletTimerCount(), 1u);
  EXPECT_EQ(Library().canUnloadNow(), TICKLET_S_FALSE);

  ASSERT_TRUE(PumpUntil([] { return TickletTimerCount() == 0; }));
  EXPECT_EQ(timer.EventCount(), eventsAtRelease);
  EXPECT_EQ(timer.Sink().References(), 0u);
  EXPECT_EQ(Library().canUnloadNow(), TICKLET_S_OK);
}

TEST(TimerThreads, AStoppedObjectMayMoveToAnotherThread) {
  TestTimer timer;
  OnOtherThread([&timer] {
    EXPECT_EQ(timer.SetInterval(kInterval), TICKLET_S_OK);
    EXPECT_EQ(timer.SetEnabled(true), TICKLET_S_OK);
    EXPECT_TRUE(EventsReach(timer, 2));
    EXPECT_EQ(timer.SetEnabled(false), TICKLET_S_OK);
  });
  EXPECT_EQ(timer.SetEnabled(true), TICKLET_S_OK);
  EXPECT_EQ(TickletTimerCount(), 1u);
  ASSERT_TRUE(EventsReach(timer, 4));
}

TEST(TimerThreads, ATimerThreadThatEndsLeavesItsObjectStopped) {
  TestTimer timer;
  timer.SetInterval(kInterval);
  OnOtherThread([&timer] {
    EXPECT_EQ(timer.SetEnabled(true), TICKLET_S_OK);
    EXPECT_TRUE(EventsReach(timer, 1));
  });
  // Its timer ended with the thread; this thread may start it again.
  EXPECT_FALSE(timer.Enabled());
  EXPECT_EQ(timer.SetEnabled(true), TICKLET_S_OK);
  EXPECT_TRUE(timer.Enabled());
  const std::size_t before = timer.EventCount();
  ASSERT_TRUE(EventsReach(timer, before + 2));
}

TEST(TimerThreads, AnObjectReleasedElsewhereGoesWhenItsTimerThreadEnds) {
  TestTimer timer;
  timer.SetInterval(600000);  // never fires in this test
  std::promise<void> enabled;
  std::promise<void> released;
  std::thread owner([&] {
    EXPECT_EQ(timer.SetEnabled(true), TICKLET_S_OK);
    enabled.set_value();
    released.get_future().wait();
    // Ends without pumping again.
  });
  enabled.get_future().wait();
  timer.Release();
  EXPECT_EQ(Library().canUnloadNow(), TICKLET_S_FALSE);
  released.set_value();
  owner.join();
  EXPECT_EQ(timer.Sink().References(), 0u);
  EXPECT_EQ(Library().canUnloadNow(), TICKLET_S_OK);
}

TEST(TimerThreads, ReleasesRacingTheTimerThreadNeverReachAFreedObject) {
  // The timer's thread pumps a 1 ms timer without pause while this thread
  // drops the last reference, at a different moment each round: before the
  // first event, between events, during a handler.
  constexpr int kRounds = 200;
  for (int round = 0; round < kRounds; ++round) {
    TestTimer timer;
    timer.SetInterval(1);
    std::atomic<std::size_t> events{0};
    timer.OnTimer([&events] { events.fetch_add(1); });
    std::atomic<bool> running{false};
    std::atomic<bool> released{false};
    std::thread owner([&] {
      EXPECT_EQ(timer.SetEnabled(true), TICKLET_S_OK);
      running = true;
      EXPECT_TRUE(PumpUntil([&] { return released && TickletTimerCount() == 0; })) << "round " << round;
    });
    while (!running) std::this_thread::yield();
    const std::size_t wanted = static_cast<std::size_t>(round % 4);
    const Clock::time_point ceiling = Clock::now() + kCeiling;
    while (events < wanted && Clock::now() < ceiling) std::this_thread::yield();
    timer.Release();
    released = true;
    owner.join();
    ASSERT_EQ(timer.Sink().References(), 0u) << "round " << round;
    ASSERT_EQ(Library().canUnloadNow(), TICKLET_S_OK) << "round " << round;
  }
}

}  // namespace
}  // namespace ticklet_test
