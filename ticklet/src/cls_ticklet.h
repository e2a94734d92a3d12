#pragma once
// clsTicklet: a window-less timer with the properties Enabled and Interval and
// the event Timer, reached through its TickletTimer interface.
//
// Threads: the timer runs on the thread that started it, and only that thread
// may change the object while it runs; calls from other threads return
// TICKLET_E_WRONG_THREAD (thread_claim.h). The getters answer on any thread.
// The last reference may go on any thread: on another thread than the timer's,
// the object is destroyed by the timer's thread, at its next expiry (without
// raising Timer) or when that thread ends.

#include <atomic>
#include <cstdint>
#include <vector>

#include "thread_claim.h"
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

  TickletResult PutEnabled(bool enabled) noexcept;
  bool GetEnabled() const noexcept;
  TickletResult PutInterval(int32_t interval) noexcept;
  int32_t GetInterval() const noexcept;
  TickletResult Advise(TickletTimerEvents* sink, uint32_t* cookie) noexcept;
  TickletResult Unadvise(uint32_t cookie) noexcept;

  // Raises Timer when timerId is this object's timer. The object stays alive
  // while its handlers run, even when one of them releases it. An object whose
  // last reference went on another thread is destroyed instead.
  void TimerCallBack(uint32_t timerId) noexcept;

  // The thread running this object's timer ends, and the timer with it: the
  // object reads as stopped, or is destroyed when it was waiting for that.
  void OwnerThreadEnded() noexcept;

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
  // Adds a reference unless the last one is gone already.
  bool AddRefUnlessReleased() noexcept;
  void StopOwnTimer() noexcept;
  void RaiseTimer();
  TickletTimerEvents* SinkOf(uint32_t cookie) const;

  TimerInterface interface_;
  std::atomic<uint32_t> references_{1};
  // Written only by the thread holding the claim; atomic for the getters.
  std::atomic<uint32_t> timerId_{0};
  std::atomic<int32_t> interval_{kDefaultInterval};
  ThreadClaim claim_;
  std::vector<Subscription> subscriptions_;
  uint32_t lastCookie_ = 0;
};

}  // namespace ticklet
