#pragma once
// For C++ hosts: a receiver of the Timer event that calls a function. The sink
// belongs to its creator and must outlive every subscription made with it
// (Unadvise, or release the timer object, before it goes); its reference count
// is kept but does not decide its lifetime.

#include <algorithm>
#include <atomic>
#include <functional>
#include <iterator>
#include <utility>

#include "ticklet/ticklet.h"

namespace ticklet {

class TimerSink {
 public:
  explicit TimerSink(std::function<void()> onTimer) : onTimer_(std::move(onTimer)) {}
  TimerSink(const TimerSink&) = delete;
  TimerSink& operator=(const TimerSink&) = delete;

  TickletTimerEvents* Events() { return &events_.events; }
  // References that timer objects hold now.
  uint32_t References() const { return references_.load(); }

 private:
  struct EventsInterface {
    TickletTimerEvents events;
    TimerSink* owner;
  };

  static TimerSink* Owner(TickletTimerEvents* self) { return reinterpret_cast<EventsInterface*>(self)->owner; }

  static TickletResult QueryInterface(TickletTimerEvents* self, const TickletGuid* iid, void** object) {
    const auto same = [](const TickletGuid& a, const TickletGuid& b) {
      return a.data1 == b.data1 && a.data2 == b.data2 && a.data3 == b.data3 &&
             std::equal(std::begin(a.data4), std::end(a.data4), std::begin(b.data4));
    };
    if (!iid || !object) return TICKLET_E_POINTER;
    if (!same(*iid, IID_TickletTimerEvents) && !same(*iid, IID_TickletUnknown)) {
      *object = nullptr;
      return TICKLET_E_NOINTERFACE;
    }
    AddRef(self);
    *object = self;
    return TICKLET_S_OK;
  }
  static uint32_t AddRef(TickletTimerEvents* self) { return ++Owner(self)->references_; }
  static uint32_t Release(TickletTimerEvents* self) { return --Owner(self)->references_; }
  static void Timer(TickletTimerEvents* self) { Owner(self)->onTimer_(); }

  static constexpr TickletTimerEventsVtbl kVtbl = {QueryInterface, AddRef, Release, Timer};

  EventsInterface events_{{&kVtbl}, this};
  std::atomic<uint32_t> references_{0};
  std::function<void()> onTimer_;
};

}  // namespace ticklet
