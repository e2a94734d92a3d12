// The timer module from the inside: the thread's TimerRegistry while the
// system layer refuses to create or to kill timers. These tests compile the
// library's own sources, since the registry is not visible from outside.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "cls_ticklet.h"
#include "lite_timer.h"
#include "test_support.h"
#include "timer_registry.h"

namespace ticklet_test {
namespace {

using ticklet::clsTicklet;
using ticklet::TimerRegistry;
namespace MLiteTimer = ticklet::MLiteTimer;

// The registry's keys in insertion order; empty when it has been discarded.
std::vector<std::string> RegistryKeys() {
  std::vector<std::string> keys;
  const TimerRegistry* registry = MLiteTimer::CurrentRegistry();
  for (uint64_t next = 0; registry;) {
    const TimerRegistry::Entry* entry = registry->NextFrom(next);
    if (!entry) break;
    keys.push_back(entry->key);
    next = entry->sequence + 1;
  }
  return keys;
}

uint32_t IdOfKey(const std::string& key) { return static_cast<uint32_t>(std::stoul(key.substr(1))); }

// Each test runs on a fresh thread, so it starts with no registry and no timers.
void OnOwnThread(const std::function<void()>& body) { std::thread(body).join(); }

TEST(TimerRegistry, KeysAreTPlusTheIdInInsertionOrderAndTheLastStopDiscardsIt) {
  OnOwnThread([] {
    EXPECT_EQ(MLiteTimer::CurrentRegistry(), nullptr);
    clsTicklet* a = clsTicklet::Create();
    clsTicklet* b = clsTicklet::Create();
    clsTicklet* c = clsTicklet::Create();
    c->PutEnabled(true);
    a->PutEnabled(true);
    b->PutEnabled(true);
    const std::vector<std::string> keys = RegistryKeys();
    ASSERT_EQ(keys.size(), 3u);
    for (const std::string& key : keys) EXPECT_EQ(key, "T" + std::to_string(IdOfKey(key)));

    a->PutEnabled(false);
    EXPECT_EQ(RegistryKeys(), (std::vector<std::string>{keys[0], keys[2]}));
    c->Release();
    b->PutInterval(0);
    EXPECT_EQ(MLiteTimer::CurrentRegistry(), nullptr);
    a->Release();
    b->Release();
  });
}

TEST(TimerRegistry, AStartRefusedByTheSystemLeavesNoEntry) {
  OnOwnThread([] {
    const auto noop = [](void*, uint32_t, uint32_t, uint32_t) {};
    std::vector<uint32_t> filling;
    while (TickletTimerCount() < TICKLET_MAX_TIMERS_PER_THREAD) filling.push_back(TickletSetTimer(60000, noop));
    clsTicklet* timer = clsTicklet::Create();
    timer->PutEnabled(true);
    EXPECT_FALSE(timer->GetEnabled());
    EXPECT_EQ(MLiteTimer::CurrentRegistry(), nullptr);
    EXPECT_EQ(MLiteTimer::StartTimer(timer, 100, 0), 0u);
    EXPECT_EQ(MLiteTimer::CurrentRegistry(), nullptr);
    timer->Release();
    for (const uint32_t id : filling) TickletKillTimer(id);
  });
}

TEST(TimerRegistry, ARefusedStopKeepsTheEntryButDestructionStillRemovesIt) {
  OnOwnThread([] {
    clsTicklet* timer = clsTicklet::Create();
    clsTicklet* other = clsTicklet::Create();
    timer->PutEnabled(true);
    other->PutEnabled(true);
    const std::vector<std::string> keys = RegistryKeys();
    ASSERT_EQ(keys.size(), 2u);
    // The system timer vanishes behind the object's back: every later
    // TickletKillTimer for it is refused.
    ASSERT_EQ(TickletKillTimer(IdOfKey(keys[0])), 1);

    timer->PutEnabled(false);
    EXPECT_TRUE(timer->GetEnabled());
    EXPECT_EQ(RegistryKeys(), keys);

    timer->Release();
    EXPECT_EQ(RegistryKeys(), std::vector<std::string>{keys[1]});
    other->Release();
    EXPECT_EQ(MLiteTimer::CurrentRegistry(), nullptr);
  });
}

TEST(TimerRegistry, TimerProcIgnoresOtherMessagesAndRaisesOnlyTheOwner) {
  OnOwnThread([] {
    clsTicklet* a = clsTicklet::Create();
    clsTicklet* b = clsTicklet::Create();
    int eventsA = 0;
    int eventsB = 0;
    ticklet::TimerSink sinkA([&eventsA] { ++eventsA; });
    ticklet::TimerSink sinkB([&eventsB] { ++eventsB; });
    uint32_t cookie = 0;
    a->Advise(sinkA.Events(), &cookie);
    b->Advise(sinkB.Events(), &cookie);
    a->PutInterval(60000);
    b->PutInterval(60000);
    a->PutEnabled(true);
    b->PutEnabled(true);
    const uint32_t idOfB = IdOfKey(RegistryKeys()[1]);

    MLiteTimer::TimerProc(nullptr, TICKLET_WM_TIMER - 1, idOfB, 0);
    EXPECT_EQ(eventsB, 0);
    MLiteTimer::TimerProc(nullptr, TICKLET_WM_TIMER, idOfB, 0);
    EXPECT_EQ(eventsA, 0);
    EXPECT_EQ(eventsB, 1);
    MLiteTimer::TimerProc(nullptr, TICKLET_WM_TIMER, idOfB + 1000, 0);
    EXPECT_EQ(eventsA + eventsB, 1);
    a->Release();
    b->Release();
    EXPECT_EQ(sinkA.References() + sinkB.References(), 0u);
  });
}

}  // namespace
}  // namespace ticklet_test
