// Measures the timer library on one thread:
//  - dispatch cost per expiry with 1, 10, 100 and 1000 running timers (each
//    expiry walks every registered object of the thread);
//  - accuracy: median and 99th percentile lateness at 10 ms and 1000 ms.

#include <dlfcn.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "ticklet/runtime.h"
#include "ticklet/timer_sink.h"

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

// Returns null when the library, its entry point or the factory cannot be had. The library handle
// is never closed, so the code behind the factory's and the timers' vtables stays mapped until the
// process ends.
TickletClassFactory* LoadFactory() {
  void* library = dlopen(TICKLET_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  if (!library) return nullptr;
  auto getClassObject = reinterpret_cast<TickletDllGetClassObject>(dlsym(library, "DllGetClassObject"));
  TickletClassFactory* factory = nullptr;
  // The null test comes first because dlsym may find nothing; a result of 0 means success.
  if (!getClassObject ||
      getClassObject(&CLSID_clsTicklet, &IID_TickletClassFactory, reinterpret_cast<void**>(&factory)) != 0) {
    return nullptr;
  }
  return factory;
}

// A running timer object with a counting event sink.
class BenchTimer {
 public:
  // Connects the sink and sets the interval but does not enable the timer, so a caller can build
  // many objects before any is started.
  BenchTimer(TickletClassFactory* factory, int32_t interval, std::function<void()> onTimer)
      : sink_(std::move(onTimer)) {
    factory->vtbl->CreateInstance(factory, nullptr, &IID_TickletTimer, reinterpret_cast<void**>(&timer_));
    uint32_t cookie = 0;
    timer_->vtbl->Advise(timer_, sink_.Events(), &cookie);
    timer_->vtbl->put_Interval(timer_, interval);
  }
  // The object owns one reference to its timer; a copy would release it a second time.
  BenchTimer(const BenchTimer&) = delete;
  BenchTimer& operator=(const BenchTimer&) = delete;
  ~BenchTimer() { timer_->vtbl->Release(timer_); }
  void Start() { timer_->vtbl->put_Enabled(timer_, 1); }

 private:
  // The destructor's body releases the timer before the members go, so the sink outlives the
  // timer's use of it.
  ticklet::TimerSink sink_;
  TickletTimer* timer_ = nullptr;
};

void MeasureDispatch(TickletClassFactory* factory, int timers) {
  // Declared before the timers, whose callbacks hold a reference to it, and so destroyed after
  // them.
  long events = 0;
  std::vector<std::unique_ptr<BenchTimer>> objects;
  for (int i = 0; i < timers; ++i) objects.push_back(std::make_unique<BenchTimer>(factory, 1, [&events] { ++events; }));
  for (auto& object : objects) object->Start();

  // Wait on the descriptor, as a host's event loop would, and time only the
  // pump calls that dispatch.
  const int fd = TickletTimerMessageFd();
  double pumpMs = 0;
  long expiries = 0;
  // The 10 ms limit on each poll brings the loop back to this deadline even when no timer fires.
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(600);
  while (Clock::now() < end) {
    pollfd entry{fd, POLLIN, 0};
    poll(&entry, 1, 10);
    const Clock::time_point before = Clock::now();
    const int32_t made = TickletPumpTimerMessages(0);
    pumpMs += MillisecondsBetween(before, Clock::now());
    expiries += made > 0 ? made : 0;
  }
  // With 10 timers, 30 ms of pumping over 60000 expiries gives 0.5 us per expiry and 50 ns per
  // object. Without expiries the cost is printed as 0 instead of dividing by zero.
  const double perExpiryUs = expiries ? pumpMs * 1000.0 / static_cast<double>(expiries) : 0;
  std::printf("%5d timers: %8ld expiries, %9.3f us per expiry, %7.1f ns per registered object visited\n", timers,
              expiries, perExpiryUs, perExpiryUs * 1000.0 / timers);
  // The sinks count events independently of the pump's return value, so a difference shows that
  // the two disagree.
  if (events != expiries) std::printf("       (events %ld differ from expiries)\n", events);
}

// Picks the nearest sample without interpolating: for 300 values, 0.99 * 299 + 0.5 = 296.51 gives
// index 296. With 10 values the 99th percentile is index 9, the same as the worst. The list must
// not be empty; it is taken by value because it gets sorted.
double Percentile(std::vector<double> values, double fraction) {
  std::sort(values.begin(), values.end());
  const auto index = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
  return values[index];
}

void MeasureAccuracy(TickletClassFactory* factory, int32_t interval, std::size_t samples) {
  std::vector<Clock::time_point> times;
  BenchTimer timer(factory, interval, [&times] { times.push_back(Clock::now()); });
  // Taken just before the timer is enabled, so the time spent in Start counts towards the
  // lateness.
  const Clock::time_point start = Clock::now();
  timer.Start();
  while (times.size() < samples) TickletPumpTimerMessages(interval * 2);
  // Expiries lie on the grid start + k * interval; lateness is the distance
  // past the grid point before the event.
  std::vector<double> lateness;
  for (const Clock::time_point time : times) {
    const double since = MillisecondsBetween(start, time);
    // The cast drops the fraction to find the grid point: at 10 ms, an event 30.4 ms after the
    // start belongs to k = 3 and is 0.4 ms late.
    lateness.push_back(since - interval * static_cast<double>(static_cast<long>(since / interval)));
  }
  std::printf("%5d ms interval, %3zu samples: median lateness %.3f ms, 99th percentile %.3f ms, worst %.3f ms\n",
              interval, samples, Percentile(lateness, 0.5), Percentile(lateness, 0.99), Percentile(lateness, 1.0));
}

}  // namespace

int main() {
  TickletClassFactory* factory = LoadFactory();
  if (!factory) {
    std::fprintf(stderr, "cannot load %s\n", TICKLET_LIBRARY);
    return 1;
  }
  std::printf("Dispatch cost (1 ms timers, all on one thread):\n");
  for (const int timers : {1, 10, 100, 1000}) MeasureDispatch(factory, timers);
  std::printf("Accuracy:\n");
  MeasureAccuracy(factory, 10, 300);
  MeasureAccuracy(factory, 1000, 10);
  // Each measurement destroys its own timers before it returns, so the factory is released last.
  factory->vtbl->Release(factory);
  return 0;
}
