#pragma once
// clsTicklet: a window-less timer with the properties Enabled and Interval and
// the event Timer, reached through its TickletTimer interface.

#include <atomic>
#include <cstdint>
#include <vector>

#include "ticklet/ticklet.h"

namespace ticklet {

class clsTicklet {
 public:
  // A new object with one reference: interval 1000, not running. nullptr when
  // memory runs out.
  static clsTicklet* Create() noexcept;
  static clsTicklet* FromInterface(TickletTimer* timer) noexcept;

  clsTicklet(const clsTicklet&) = delete;
  clsTicklet& operator=(const clsTicklet&) = delete;

  TickletTimer* Interface() noexcept { return &interface_.timer; }
  TickletResult QueryInterface(const TickletGuid* iid, void** object) noexcept;
  uint32_t AddRef() noexcept;
  uint32_t Release() noexcept;

  void PutEnabled(bool enabled) noexcept;
  bool GetEnabled() const noexcept;
  void PutInterval(int32_t interval) noexcept;
  int32_t GetInterval() const noexcept;
  TickletResult Advise(TickletTimerEvents* sink, uint32_t* cookie) noexcept;
  TickletResult Unadvise(uint32_t cookie) noexcept;

  // Raises Timer when timerId is this object's timer. The object stays alive
  // while its handlers run, even when one of them releases it.
  void TimerCallBack(uint32_t timerId) noexcept;

 private:
  // The interface struct handed out, with the way back to its object.
  struct TimerInterface {
    TickletTimer timer;
    clsTicklet* owner;
  };
  struct Subscription {
    uint32_t cookie;
    TickletTimerEvents* sink;
  };
  static constexpr int32_t kDefaultInterval = 1000;

  clsTicklet() noexcept;
  ~clsTicklet();
  void RaiseTimer();
  TickletTimerEvents* SinkOf(uint32_t cookie) const;

  TimerInterface interface_;
  std::atomic<uint32_t> references_{1};
  uint32_t timerId_ = 0;
  int32_t interval_ = kDefaultInterval;
  std::vector<Subscription> subscriptions_;
  uint32_t lastCookie_ = 0;
};

}  // namespace ticklet
