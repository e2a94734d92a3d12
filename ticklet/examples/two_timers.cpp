// Creates two clsTicklet timers through the component registry only (the
// class must have been registered, as Vantreo does at every start), runs the
// thread's timer messages for three seconds and prints each Timer event with
// the time since the start.

#include <chrono>
#include <cstdio>

#include "ticklet/runtime.h"
#include "ticklet/timer_sink.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kRunTime = std::chrono::seconds(3);

struct ExampleTimer {
  const char* name;
  int32_t interval;
  TickletTimer* timer = nullptr;
  uint32_t cookie = 0;
};

long MillisecondsSince(Clock::time_point start) {
  return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

}  // namespace

int main() {
  TickletGuid classId{};
  TickletResult result = TickletClassIdFromProgId(TICKLET_PROGID, &classId);
  if (result < 0) {
    std::fprintf(stderr, "%s is not registered (error 0x%08X); start Vantreo once to register it.\n", TICKLET_PROGID,
                 static_cast<unsigned>(result));
    return 1;
  }

  const Clock::time_point start = Clock::now();
  ExampleTimer timers[] = {{"fast", 400}, {"slow", 1000}};
  for (ExampleTimer& entry : timers) {
    result = TickletCreateInstance(&classId, &IID_TickletTimer, reinterpret_cast<void**>(&entry.timer));
    if (result < 0) {
      std::fprintf(stderr, "Cannot create %s (error 0x%08X).\n", TICKLET_PROGID, static_cast<unsigned>(result));
      return 1;
    }
  }
  const auto printer = [&start](const ExampleTimer& entry) {
    return [&start, &entry] {
      std::printf("%6ld ms  Timer of \"%s\" (every %d ms)\n", MillisecondsSince(start), entry.name, entry.interval);
    };
  };
  ticklet::TimerSink fastSink(printer(timers[0]));
  ticklet::TimerSink slowSink(printer(timers[1]));
  ticklet::TimerSink* sinks[] = {&fastSink, &slowSink};
  for (int i = 0; i < 2; ++i) {
    TickletTimer* timer = timers[i].timer;
    timer->vtbl->Advise(timer, sinks[i]->Events(), &timers[i].cookie);
    timer->vtbl->put_Interval(timer, timers[i].interval);
    timer->vtbl->put_Enabled(timer, 1);
  }

  // The message loop: timer callbacks run only in here, on this thread.
  const Clock::time_point end = start + kRunTime;
  for (Clock::time_point now = Clock::now(); now < end; now = Clock::now()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - now).count();
    TickletPumpTimerMessages(static_cast<int32_t>(left));
  }
  std::fflush(stdout);

  for (ExampleTimer& entry : timers) {
    entry.timer->vtbl->Unadvise(entry.timer, entry.cookie);
    entry.timer->vtbl->Release(entry.timer);
  }
  return 0;
}
