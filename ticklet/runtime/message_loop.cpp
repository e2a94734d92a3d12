// Per-thread timers and the pump that runs their callbacks.
//
// Each thread keeps its own table of timers and a set ordered by due time. A
// timerfd, armed at the earliest due time, lets a host's poll loop know when to
// pump. Callbacks run only inside TickletPumpTimerMessages, on the owning thread.

#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ticklet/runtime.h"

namespace {

using Nanoseconds = int64_t;
constexpr Nanoseconds kNanosecondsPerMillisecond = 1'000'000;
constexpr Nanoseconds kNanosecondsPerSecond = 1'000'000'000;

Nanoseconds MonotonicNow() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * kNanosecondsPerSecond + now.tv_nsec;
}

timespec ToTimespec(Nanoseconds value) {
  timespec result{};
  result.tv_sec = static_cast<time_t>(value / kNanosecondsPerSecond);
  result.tv_nsec = static_cast<long>(value % kNanosecondsPerSecond);
  return result;
}

struct Timer {
  Nanoseconds interval = 0;
  Nanoseconds due = 0;
  TickletTimerProc proc = nullptr;
};

class ThreadTimers {
 public:
  ThreadTimers() = default;
  ThreadTimers(const ThreadTimers&) = delete;
  ThreadTimers& operator=(const ThreadTimers&) = delete;
  ~ThreadTimers() {
    if (fd_ >= 0) close(fd_);
  }

  uint32_t Set(uint32_t intervalMs, TickletTimerProc proc) {
    if (!proc || timers_.size() >= TICKLET_MAX_TIMERS_PER_THREAD || Fd() < 0) return 0;
    const uint32_t id = NewId();
    Timer timer;
    timer.interval = static_cast<Nanoseconds>(intervalMs == 0 ? 1 : intervalMs) * kNanosecondsPerMillisecond;
    timer.due = MonotonicNow() + timer.interval;
    timer.proc = proc;
    timers_.emplace(id, timer);
    try {
      byDue_.emplace(timer.due, id);
    } catch (...) {
      timers_.erase(id);
      throw;
    }
    Rearm();
    return id;
  }

  bool Kill(uint32_t id) {
    const auto found = timers_.find(id);
    if (found == timers_.end()) return false;
    byDue_.erase({found->second.due, id});
    timers_.erase(found);
    Rearm();
    return true;
  }

  int32_t Pump(int32_t timeoutMs) {
    WaitForDue(MonotonicNow() + static_cast<Nanoseconds>(timeoutMs > 0 ? timeoutMs : 0) * kNanosecondsPerMillisecond);
    const Nanoseconds now = MonotonicNow();
    // Every due timer moves to its next expiry before any callback runs, so a
    // callback that pumps again, or sets and kills timers, sees a consistent table.
    std::vector<std::pair<uint32_t, TickletTimerProc>> calls;
    while (!byDue_.empty() && byDue_.begin()->first <= now) {
      const uint32_t id = byDue_.begin()->second;
      byDue_.erase(byDue_.begin());
      Timer& timer = timers_.at(id);
      const Nanoseconds missed = (now - timer.due) / timer.interval;
      timer.due += (missed + 1) * timer.interval;
      byDue_.emplace(timer.due, id);
      calls.emplace_back(id, timer.proc);
    }
    Rearm();
    const auto time = static_cast<uint32_t>(now / kNanosecondsPerMillisecond);
    int32_t made = 0;
    for (const auto& [id, proc] : calls) {
      if (!timers_.contains(id)) continue;  // killed by an earlier callback
      try {
        proc(nullptr, TICKLET_WM_TIMER, id, time);
      } catch (...) {
        // A callback's failure is its own; the other due timers still run.
      }
      ++made;
    }
    return made;
  }

  int Fd() {
    if (fd_ < 0) fd_ = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    return fd_;
  }

  uint32_t Count() const { return static_cast<uint32_t>(timers_.size()); }

 private:
  // Ids are unique in the whole process, so an id never names another
  // thread's timer, and 0 stays free to mean "no timer".
  uint32_t NewId() const {
    static std::atomic<uint32_t> next{1};
    for (;;) {
      const uint32_t id = next.fetch_add(1, std::memory_order_relaxed);
      if (id != 0 && !timers_.contains(id)) return id;
    }
  }

  void WaitForDue(Nanoseconds limit) const {
    const Nanoseconds until = byDue_.empty() ? limit : std::min(limit, byDue_.begin()->first);
    const timespec wake = ToTimespec(until);
    while (MonotonicNow() < until) {
      const int result = clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &wake, nullptr);
      if (result != 0 && result != EINTR) return;
    }
  }

  // Arms the descriptor at the earliest due time (disarms it when no timer is
  // left); setting it also clears an expiry that was not read yet.
  void Rearm() {
    if (fd_ < 0) return;
    itimerspec setting{};
    if (!byDue_.empty()) setting.it_value = ToTimespec(std::max<Nanoseconds>(byDue_.begin()->first, 1));
    timerfd_settime(fd_, TFD_TIMER_ABSTIME, &setting, nullptr);
  }

  std::unordered_map<uint32_t, Timer> timers_;
  std::set<std::pair<Nanoseconds, uint32_t>> byDue_;
  int fd_ = -1;
};

ThreadTimers& CurrentThreadTimers() {
  thread_local ThreadTimers timers;
  return timers;
}

}  // namespace

extern "C" {

uint32_t TickletSetTimer(uint32_t intervalMs, TickletTimerProc proc) {
  try {
    return CurrentThreadTimers().Set(intervalMs, proc);
  } catch (...) {
    return 0;
  }
}

int32_t TickletKillTimer(uint32_t timerId) {
  try {
    return CurrentThreadTimers().Kill(timerId) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

int32_t TickletPumpTimerMessages(int32_t timeoutMs) {
  try {
    return CurrentThreadTimers().Pump(timeoutMs);
  } catch (...) {
    return -1;
  }
}

int TickletTimerMessageFd(void) {
  try {
    return CurrentThreadTimers().Fd();
  } catch (...) {
    return -1;
  }
}

uint32_t TickletTimerCount(void) {
  try {
    return CurrentThreadTimers().Count();
  } catch (...) {
    return 0;
  }
}

}  // extern "C"
