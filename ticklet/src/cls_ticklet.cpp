/*
 * Implements a reference-counted timer object behind a C function table: each call goes through
 * the table to the owning object, and each accepted expiry is passed on to the advised sinks.
 * Changes to the timer or the sink list need a ClaimScope, and a call that does not get it returns
 * TICKLET_E_WRONG_THREAD; the getters only read atomics. The last Release either destroys the
 * object or leaves it to the timer's thread, where TimerCallBack or OwnerThreadEnded deletes it.
 * timerId_ ties an expiry to the current timer.
 */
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

// Any non-zero value enables, so 2 and -1 do too; CallGetEnabled reports exactly 1 or 0.
TickletResult CallPutEnabled(TickletTimer* self, int32_t enabled) { return Self(self)->PutEnabled(enabled != 0); }

TickletResult CallGetEnabled(TickletTimer* self, int32_t* enabled) {
  if (!enabled) return TICKLET_E_POINTER;
  *enabled = Self(self)->GetEnabled() ? 1 : 0;
  return TICKLET_S_OK;
}

TickletResult CallPutInterval(TickletTimer* self, int32_t interval) { return Self(self)->PutInterval(interval); }

TickletResult CallGetInterval(TickletTimer* self, int32_t* interval) {
  if (!interval) return TICKLET_E_POINTER;
  *interval = Self(self)->GetInterval();
  return TICKLET_S_OK;
}

TickletResult CallAdvise(TickletTimer* self, TickletTimerEvents* sink, uint32_t* cookie) {
  return Self(self)->Advise(sink, cookie);
}

TickletResult CallUnadvise(TickletTimer* self, uint32_t cookie) { return Self(self)->Unadvise(cookie); }

// The entries are matched by position, so their order must follow the fields of TickletTimerVtbl.
constexpr TickletTimerVtbl kTimerVtbl = {
    CallQueryInterface, CallAddRef,      CallRelease, CallPutEnabled, CallGetEnabled,
    CallPutInterval,    CallGetInterval, CallAdvise,  CallUnadvise,
};

}  // namespace

// Pairs with UnlockServer in the destructor, so the library counts as in use as long as the object
// exists.
clsTicklet::clsTicklet() noexcept : interface_{{&kTimerVtbl}, this} { LockServer(); }

// Runs on the thread of the object's timer, if it has one (see Release).
clsTicklet::~clsTicklet() {
  uint32_t timerId = timerId_.load();
  MLiteTimer::StopTimer(timerId);
  // The system refused to kill the timer: its expiries must still not reach
  // this destroyed object.
  MLiteTimer::ForgetTimer(timerId);
  // Gives back the references Advise took for sinks that were never unadvised.
  for (const Subscription& subscription : subscriptions_) subscription.sink->vtbl->Release(subscription.sink);
  UnlockServer();
}

// Gives null when memory runs out. Otherwise the caller owns the first reference and must release
// it.
clsTicklet* clsTicklet::Create() noexcept { return new (std::nothrow) clsTicklet(); }

clsTicklet* clsTicklet::FromInterface(TickletTimer* timer) noexcept {
  // The cast holds only while the TickletTimer part is the first member of TimerInterface, so that
  // both share one address.
  return reinterpret_cast<TimerInterface*>(timer)->owner;
}

TickletResult clsTicklet::QueryInterface(const TickletGuid* iid, void** object) noexcept {
  if (!iid || !object) return TICKLET_E_POINTER;
  if (!SameGuid(*iid, IID_TickletTimer) && !SameGuid(*iid, IID_TickletUnknown)) {
    *object = nullptr;
    return TICKLET_E_NOINTERFACE;
  }
  // The caller receives a reference of its own. Both accepted ids yield the same pointer.
  AddRef();
  *object = Interface();
  return TICKLET_S_OK;
}

uint32_t clsTicklet::AddRef() noexcept { return references_.fetch_add(1) + 1; }

uint32_t clsTicklet::Release() noexcept {
  // fetch_sub returns the count before the change, so 1 means none are left. The acquire-release
  // order lets the thread that destroys the object see what other threads wrote before their
  // releases.
  const uint32_t left = references_.fetch_sub(1, std::memory_order_acq_rel) - 1;
  // Only the timer's own thread may stop it; on another thread the object is
  // left to that one.
  if (left == 0 && claim_.OnLastRelease() == ThreadClaim::LastRelease::DestroyHere) delete this;
  // Returns the local copy because the object may be gone by now.
  return left;
}

// Takes a reference only while one exists, so a count of 0 never rises again. If the count is read
// as 1 and another thread drops it to 0, the exchange fails, reloads count as 0 and the loop
// returns false.
bool clsTicklet::AddRefUnlessReleased() noexcept {
  uint32_t count = references_.load(std::memory_order_relaxed);
  do {
    if (count == 0) return false;
  } while (!references_.compare_exchange_weak(count, count + 1, std::memory_order_acq_rel));
  return true;
}

// StopTimer works on a local copy because timerId_ is atomic; what it leaves there is stored back.
// PutEnabled and PutInterval call this with the claim held.
void clsTicklet::StopOwnTimer() noexcept {
  uint32_t timerId = timerId_.load();
  MLiteTimer::StopTimer(timerId);
  timerId_.store(timerId);
}

TickletResult clsTicklet::PutEnabled(bool enabled) noexcept {
  const ClaimScope claim(claim_, timerId_);
  if (!claim.Held()) return TICKLET_E_WRONG_THREAD;
  if (!enabled) {
    StopOwnTimer();
  } else if (!MLiteTimer::TimerRunning(timerId_.load())) {
    // Reached only when no timer runs, so enabling twice does not restart the current wait. The
    // result goes into timerId_ alone; GetEnabled tells whether the timer runs.
    timerId_.store(MLiteTimer::StartTimer(this, interval_.load(), timerId_.load()));
  }
  return TICKLET_S_OK;
}

bool clsTicklet::GetEnabled() const noexcept { return MLiteTimer::TimerRunning(timerId_.load(std::memory_order_relaxed)); }

TickletResult clsTicklet::PutInterval(int32_t interval) noexcept {
  const ClaimScope claim(claim_, timerId_);
  if (!claim.Held()) return TICKLET_E_WRONG_THREAD;
  // Zero and negative intervals are stored as 0 and stop the timer. A later positive interval is
  // only stored: after 1000, 0 and 500 the timer stays stopped until PutEnabled.
  if (interval <= 0) {
    interval_.store(0);
    StopOwnTimer();
    return TICKLET_S_OK;
  }
  // A running timer is replaced, so its wait begins anew with the new interval.
  if (MLiteTimer::TimerRunning(timerId_.load())) {
    StopOwnTimer();
    timerId_.store(MLiteTimer::StartTimer(this, interval, timerId_.load()));
  }
  interval_.store(interval);
  return TICKLET_S_OK;
}

int32_t clsTicklet::GetInterval() const noexcept { return interval_.load(std::memory_order_relaxed); }

TickletResult clsTicklet::Advise(TickletTimerEvents* sink, uint32_t* cookie) noexcept {
  if (!sink || !cookie) return TICKLET_E_POINTER;
  try {
    TickletTimerEvents* events = nullptr;
    // Asks the sink before taking the claim, as this runs the sink's own code. The reference it
    // returns belongs to the subscription, or is released on the failure paths below.
    const TickletResult asked =
        sink->vtbl->QueryInterface(sink, &IID_TickletTimerEvents, reinterpret_cast<void**>(&events));
    if (asked < 0 || !events) return TICKLET_E_NOINTERFACE;
    const ClaimScope claim(claim_, timerId_);
    if (!claim.Held()) {
      events->vtbl->Release(events);
      return TICKLET_E_WRONG_THREAD;
    }
    try {
      // lastCookie_ moves on only after the entry is stored, so a failed push_back uses up no
      // cookie.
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
  TickletTimerEvents* sink = nullptr;
  {
    // The inner block ends the claim before the sink is released.
    const ClaimScope claim(claim_, timerId_);
    if (!claim.Held()) return TICKLET_E_WRONG_THREAD;
    for (auto it = subscriptions_.begin(); it != subscriptions_.end(); ++it) {
      if (it->cookie == cookie) {
        // The pointer is copied first because erase destroys the entry; the loop then stops, as
        // the iterator is no longer valid.
        sink = it->sink;
        subscriptions_.erase(it);
        break;
      }
    }
  }
  if (!sink) return TICKLET_E_FAIL;
  // The sink's own code runs once the object is left as it should be.
  sink->vtbl->Release(sink);
  return TICKLET_S_OK;
}

void clsTicklet::TimerCallBack(uint32_t timerId) noexcept {
  // Ignores a late expiry of a timer that has since been stopped or replaced.
  if (timerId != timerId_.load()) return;
  if (claim_.Orphaned()) {
    // Released on another thread: destroyed here, where its timer can be stopped.
    delete this;
    return;
  }
  // Being released on another thread right now: no event; the next expiry
  // finds it waiting to be destroyed.
  if (!AddRefUnlessReleased()) return;
  {
    // The reference just taken keeps the object alive even if a handler releases the last outside
    // one.
    const ClaimScope claim(claim_, timerId_);
    try {
      if (claim.Held()) RaiseTimer();
    } catch (...) {
      // A failing handler does not stop the timer or the walk.
    }
  }
  // Stands outside the block because it may delete the object, and the claim must end while claim_
  // still exists.
  Release();
}

void clsTicklet::OwnerThreadEnded() noexcept {
  // Cleared first, so that the destructor does not address a timer of the ended thread.
  timerId_.store(0);
  if (claim_.OnOwnerEnded()) delete this;
}

void clsTicklet::RaiseTimer() {
  // Handlers may advise or unadvise while the event is raised: walk the cookies
  // that were there when it began, skipping those that have gone since.
  std::vector<uint32_t> cookies;
  cookies.reserve(subscriptions_.size());
  for (const Subscription& subscription : subscriptions_) cookies.push_back(subscription.cookie);
  // With cookies 1, 2 and 3, if the first handler unadvises 2 and advises 4, this walk still calls
  // 3 but leaves 4 for the next expiry.
  for (const uint32_t cookie : cookies) {
    TickletTimerEvents* sink = SinkOf(cookie);
    if (!sink) continue;
    // A handler may unadvise its own sink, which drops the list's reference during the call; this
    // one keeps the sink alive until it returns.
    sink->vtbl->AddRef(sink);
    sink->vtbl->Timer(sink);
    sink->vtbl->Release(sink);
  }
}

// Searched afresh for each cookie, since a handler may have changed the vector. The pointer comes
// without a reference of its own.
TickletTimerEvents* clsTicklet::SinkOf(uint32_t cookie) const {
  for (const Subscription& subscription : subscriptions_) {
    if (subscription.cookie == cookie) return subscription.sink;
  }
  return nullptr;
}

}  // namespace ticklet
