#include "cls_ticklet.h"

#include <new>

#include "lite_timer.h"
#include "runtime/guid_text.h"
#include "server_lock.h"

namespace ticklet {
namespace {

clsTicklet* Self(TickletTimer* timer) { return clsTicklet::FromInterface(timer); }

TickletResult CallQueryInterface(TickletTimer* self, const TickletGuid* iid, void** object) {
  return Self(self)->QueryInterface(iid, object);
}
uint32_t CallAddRef(TickletTimer* self) { return Self(self)->AddRef(); }
uint32_t CallRelease(TickletTimer* self) { return Self(self)->Release(); }

TickletResult CallPutEnabled(TickletTimer* self, int32_t enabled) {
  Self(self)->PutEnabled(enabled != 0);
  return TICKLET_S_OK;
}

TickletResult CallGetEnabled(TickletTimer* self, int32_t* enabled) {
  if (!enabled) return TICKLET_E_POINTER;
  *enabled = Self(self)->GetEnabled() ? 1 : 0;
  return TICKLET_S_OK;
}

TickletResult CallPutInterval(TickletTimer* self, int32_t interval) {
  Self(self)->PutInterval(interval);
  return TICKLET_S_OK;
}

TickletResult CallGetInterval(TickletTimer* self, int32_t* interval) {
  if (!interval) return TICKLET_E_POINTER;
  *interval = Self(self)->GetInterval();
  return TICKLET_S_OK;
}

TickletResult CallAdvise(TickletTimer* self, TickletTimerEvents* sink, uint32_t* cookie) {
  return Self(self)->Advise(sink, cookie);
}

TickletResult CallUnadvise(TickletTimer* self, uint32_t cookie) { return Self(self)->Unadvise(cookie); }

constexpr TickletTimerVtbl kTimerVtbl = {
    CallQueryInterface, CallAddRef,      CallRelease, CallPutEnabled, CallGetEnabled,
    CallPutInterval,    CallGetInterval, CallAdvise,  CallUnadvise,
};

}  // namespace

clsTicklet::clsTicklet() noexcept : interface_{{&kTimerVtbl}, this} { LockServer(); }

clsTicklet::~clsTicklet() {
  MLiteTimer::StopTimer(timerId_);
  // The system refused to kill the timer: its expiries must still not reach
  // this destroyed object.
  MLiteTimer::ForgetTimer(timerId_);
  for (const Subscription& subscription : subscriptions_) subscription.sink->vtbl->Release(subscription.sink);
  UnlockServer();
}

clsTicklet* clsTicklet::Create() noexcept { return new (std::nothrow) clsTicklet(); }

clsTicklet* clsTicklet::FromInterface(TickletTimer* timer) noexcept {
  return reinterpret_cast<TimerInterface*>(timer)->owner;
}

TickletResult clsTicklet::QueryInterface(const TickletGuid* iid, void** object) noexcept {
  if (!iid || !object) return TICKLET_E_POINTER;
  if (!SameGuid(*iid, IID_TickletTimer) && !SameGuid(*iid, IID_TickletUnknown)) {
    *object = nullptr;
    return TICKLET_E_NOINTERFACE;
  }
  AddRef();
  *object = Interface();
  return TICKLET_S_OK;
}

uint32_t clsTicklet::AddRef() noexcept { return references_.fetch_add(1) + 1; }

uint32_t clsTicklet::Release() noexcept {
  const uint32_t left = references_.fetch_sub(1) - 1;
  if (left == 0) delete this;
  return left;
}

void clsTicklet::PutEnabled(bool enabled) noexcept {
  if (!enabled) {
    MLiteTimer::StopTimer(timerId_);
  } else if (!MLiteTimer::TimerRunning(timerId_)) {
    timerId_ = MLiteTimer::StartTimer(this, interval_, timerId_);
  }
}

bool clsTicklet::GetEnabled() const noexcept { return MLiteTimer::TimerRunning(timerId_); }

void clsTicklet::PutInterval(int32_t interval) noexcept {
  if (interval <= 0) {
    interval_ = 0;
    MLiteTimer::StopTimer(timerId_);
    return;
  }
  if (MLiteTimer::TimerRunning(timerId_)) {
    MLiteTimer::StopTimer(timerId_);
    timerId_ = MLiteTimer::StartTimer(this, interval, timerId_);
  }
  interval_ = interval;
}

int32_t clsTicklet::GetInterval() const noexcept { return interval_; }

TickletResult clsTicklet::Advise(TickletTimerEvents* sink, uint32_t* cookie) noexcept {
  if (!sink || !cookie) return TICKLET_E_POINTER;
  try {
    TickletTimerEvents* events = nullptr;
    const TickletResult asked =
        sink->vtbl->QueryInterface(sink, &IID_TickletTimerEvents, reinterpret_cast<void**>(&events));
    if (asked < 0 || !events) return TICKLET_E_NOINTERFACE;
    try {
      subscriptions_.push_back({lastCookie_ + 1, events});
    } catch (...) {
      events->vtbl->Release(events);
      return TICKLET_E_FAIL;
    }
    *cookie = ++lastCookie_;
    return TICKLET_S_OK;
  } catch (...) {
    return TICKLET_E_FAIL;
  }
}

TickletResult clsTicklet::Unadvise(uint32_t cookie) noexcept {
  for (auto it = subscriptions_.begin(); it != subscriptions_.end(); ++it) {
    if (it->cookie == cookie) {
      TickletTimerEvents* sink = it->sink;
      subscriptions_.erase(it);
      sink->vtbl->Release(sink);
      return TICKLET_S_OK;
    }
  }
  return TICKLET_E_FAIL;
}

void clsTicklet::TimerCallBack(uint32_t timerId) noexcept {
  if (timerId != timerId_) return;
  AddRef();
  try {
    RaiseTimer();
  } catch (...) {
    // A failing handler does not stop the timer or the walk.
  }
  Release();
}

void clsTicklet::RaiseTimer() {
  // Handlers may advise or unadvise while the event is raised: walk the cookies
  // that were there when it began, skipping those that have gone since.
  std::vector<uint32_t> cookies;
  cookies.reserve(subscriptions_.size());
  for (const Subscription& subscription : subscriptions_) cookies.push_back(subscription.cookie);
  for (const uint32_t cookie : cookies) {
    TickletTimerEvents* sink = SinkOf(cookie);
    if (!sink) continue;
    sink->vtbl->AddRef(sink);
    sink->vtbl->Timer(sink);
    sink->vtbl->Release(sink);
  }
}

TickletTimerEvents* clsTicklet::SinkOf(uint32_t cookie) const {
  for (const Subscription& subscription : subscriptions_) {
    if (subscription.cookie == cookie) return subscription.sink;
  }
  return nullptr;
}

}  // namespace ticklet
