#pragma once
// Which thread may change a timer object. Its timer runs on the thread that
// started it and is changed only there; while the timer is stopped any thread
// may use the object, one call at a time.
//
// One atomic word holds the claim: 0 when free, otherwise the serial number of
// the claiming thread shifted left by one. Its lowest bit is set once the last
// reference was dropped on another thread: the object then waits for its
// timer's thread, which alone may stop that timer, to destroy it.

#include <atomic>
#include <cstdint>

namespace ticklet {

class ThreadClaim {
 public:
  enum class LastRelease { DestroyHere, LeftToOwner };

  // Claims the object for the calling thread, or enters once more when the
  // thread holds the claim already. False when another thread holds it.
  bool Enter() noexcept;
  // Leaves what Enter entered. The last leave gives the claim up, unless
  // keep: the object's timer now runs on this thread, which keeps the claim.
  void Leave(bool keep) noexcept;

  // For the thread that dropped the last reference: DestroyHere when the
  // object is free or this thread's; otherwise marks it as waiting for its
  // owner, and the caller must not touch it again.
  LastRelease OnLastRelease() noexcept;
  // True while the object waits for its owner to destroy it.
  bool Orphaned() const noexcept;
  // For the owning thread as it ends: gives the claim up. True when the object
  // was waiting for it, so that the caller destroys it now.
  bool OnOwnerEnded() noexcept;

 private:
  static constexpr uint64_t kOrphaned = 1;

  std::atomic<uint64_t> word_{0};
  uint32_t depth_ = 0;  // touched only by the thread holding the claim
};

// Holds the claim for one call; Held() is false when another thread has it.
// Keeps the claim afterwards while the object's timer runs.
class ClaimScope {
 public:
  ClaimScope(ThreadClaim& claim, const std::atomic<uint32_t>& timerId) noexcept
      : claim_(claim), timerId_(timerId), held_(claim.Enter()) {}
  ClaimScope(const ClaimScope&) = delete;
  ClaimScope& operator=(const ClaimScope&) = delete;
  ~ClaimScope() {
    if (held_) claim_.Leave(timerId_.load(std::memory_order_relaxed) != 0);
  }
  bool Held() const noexcept { return held_; }

 private:
  ThreadClaim& claim_;
  const std::atomic<uint32_t>& timerId_;
  bool held_;
};

}  // namespace ticklet
