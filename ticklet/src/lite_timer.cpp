#include "lite_timer.h"

#include <memory>

#include "cls_ticklet.h"
#include "runtime_binding.h"
#include "ticklet/runtime.h"
#include "timer_registry.h"

namespace ticklet::MLiteTimer {
namespace {

// The calling thread's registry. A thread's system timers end with it: the
// objects still registered then are told so.
class ThreadRegistry {
 public:
  ThreadRegistry() = default;
  ThreadRegistry(const ThreadRegistry&) = delete;
  ThreadRegistry& operator=(const ThreadRegistry&) = delete;
  ~ThreadRegistry() {
    const std::unique_ptr<TimerRegistry> ending = std::move(registry);
    for (uint64_t next = 0; ending;) {
      const TimerRegistry::Entry* entry = ending->NextFrom(next);
      if (!entry) break;
      next = entry->sequence + 1;
      entry->object->OwnerThreadEnded();  // may destroy the object
    }
  }

  std::unique_ptr<TimerRegistry> registry;
};

thread_local ThreadRegistry t_thread;
thread_local std::unique_ptr<TimerRegistry>& t_registry = t_thread.registry;

void DiscardRegistryIfEmpty() {
  if (t_registry && t_registry->Empty()) t_registry.reset();
}

}  // namespace

TimerRegistry* CurrentRegistry() noexcept { return t_registry.get(); }

uint32_t StartTimer(clsTicklet* object, int32_t interval, uint32_t currentId) noexcept {
  if (currentId != 0 || interval <= 0) return currentId;
  const RuntimeCalls* runtime = Runtime();
  if (!runtime) return 0;
  uint32_t timerId = 0;
  try {
    if (!t_registry) t_registry = std::make_unique<TimerRegistry>();
    timerId = runtime->setTimer(static_cast<uint32_t>(interval), &TimerProc);
    if (timerId != 0 && !t_registry->Add(timerId, object)) {
      runtime->killTimer(timerId);
      timerId = 0;
    }
  } catch (...) {
    if (timerId != 0) runtime->killTimer(timerId);
    timerId = 0;
  }
  // A refused timer leaves no entry, and no empty registry either.
  DiscardRegistryIfEmpty();
  return timerId;
}

void ForgetTimer(uint32_t& timerId) noexcept {
  if (!t_registry || timerId == 0) return;
  t_registry->Remove(timerId);
  timerId = 0;
  DiscardRegistryIfEmpty();
}

void StopTimer(uint32_t& timerId) noexcept {
  if (!t_registry || timerId == 0) return;
  const RuntimeCalls* runtime = Runtime();
  if (!runtime || runtime->killTimer(timerId) == 0) return;
  ForgetTimer(timerId);
}

bool TimerRunning(uint32_t timerId) noexcept { return timerId != 0; }

void TimerProc(void* /*window*/, uint32_t message, uint32_t timerId, uint32_t /*time*/) noexcept {
  if (message != TICKLET_WM_TIMER) return;
  try {
    // Entries added during this walk (a handler restarting a timer) are not
    // visited; removed ones are skipped; the registry itself may go and come back.
    const uint64_t last = TimerRegistry::LastSequence();
    uint64_t next = 0;
    for (;;) {
      const TimerRegistry::Entry* entry = t_registry ? t_registry->NextFrom(next) : nullptr;
      if (!entry || entry->sequence > last) return;
      next = entry->sequence + 1;
      entry->object->TimerCallBack(timerId);
    }
  } catch (...) {
    // Nothing reaches the message pump.
  }
}

}  // namespace ticklet::MLiteTimer
