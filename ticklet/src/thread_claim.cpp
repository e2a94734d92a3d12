/*
 * Enter and Leave take and free the claim word atomically, while OnLastRelease and OnOwnerEnded
 * race on it by compare-exchange, so that just one side ends up destroying the object.
 */
#include "thread_claim.h"

namespace ticklet {
namespace {

// Numbers threads from 1 in the order they first use a timer object; never
// reused, so a claim can never be mistaken for a later thread's.
uint64_t ThreadWord() noexcept {
  static std::atomic<uint64_t> lastSerial{0};
  // The shift keeps bit 0 clear for kOrphaned: the first thread gets 2, the second 4, and 0 stays
  // free to mean unclaimed.
  thread_local const uint64_t word = (lastSerial.fetch_add(1, std::memory_order_relaxed) + 1) << 1;
  return word;
}

}  // namespace

bool ThreadClaim::Enter() noexcept {
  const uint64_t mine = ThreadWord();
  uint64_t expected = 0;
  if (word_.compare_exchange_strong(expected, mine, std::memory_order_acquire)) {
    depth_ = 1;
    return true;
  }
  // The failed exchange has put the current word into expected. An orphaned word, such as 3 for
  // the thread with word 2, equals no thread's word, so even the owner is refused.
  if (expected != mine) return false;
  ++depth_;
  return true;
}

void ThreadClaim::Leave(bool keep) noexcept {
  if (depth_ > 0) --depth_;
  if (depth_ == 0 && !keep) word_.store(0, std::memory_order_release);
}

ThreadClaim::LastRelease ThreadClaim::OnLastRelease() noexcept {
  const uint64_t mine = ThreadWord();
  uint64_t word = word_.load(std::memory_order_acquire);
  for (;;) {
    if (word == 0 || word == mine) return LastRelease::DestroyHere;
    // A failed exchange reloads word, so a claim given up in the meantime ends in DestroyHere on
    // the next pass.
    if (word_.compare_exchange_weak(word, word | kOrphaned, std::memory_order_acq_rel)) {
      return LastRelease::LeftToOwner;
    }
  }
}

bool ThreadClaim::Orphaned() const noexcept { return (word_.load(std::memory_order_acquire) & kOrphaned) != 0; }

bool ThreadClaim::OnOwnerEnded() noexcept {
  depth_ = 0;
  uint64_t word = word_.load(std::memory_order_acquire);
  for (;;) {
    if (word & kOrphaned) return true;
    if (word_.compare_exchange_weak(word, 0, std::memory_order_acq_rel)) return false;
  }
}

}  // namespace ticklet
