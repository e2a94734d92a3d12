#include "timer_registry.h"

namespace ticklet {
namespace {

// Per thread and never reset, so that sequences keep growing even when the
// registry is discarded and created again during a walk.
thread_local uint64_t t_lastSequence = 0;

}  // namespace

std::string TimerRegistry::KeyOf(uint32_t timerId) { return "T" + std::to_string(timerId); }

bool TimerRegistry::Add(uint32_t timerId, clsTicklet* object) {
  std::string key = KeyOf(timerId);
  if (sequenceOfKey_.contains(key)) return false;
  const uint64_t sequence = t_lastSequence + 1;
  ordered_.emplace(sequence, Entry{sequence, key, object});
  try {
    sequenceOfKey_.emplace(std::move(key), sequence);
  } catch (...) {
    ordered_.erase(sequence);
    throw;
  }
  t_lastSequence = sequence;
  return true;
}

void TimerRegistry::Remove(uint32_t timerId) {
  const auto found = sequenceOfKey_.find(KeyOf(timerId));
  if (found == sequenceOfKey_.end()) return;
  ordered_.erase(found->second);
  sequenceOfKey_.erase(found);
}

bool TimerRegistry::Empty() const { return ordered_.empty(); }

const TimerRegistry::Entry* TimerRegistry::NextFrom(uint64_t sequence) const {
  const auto found = ordered_.lower_bound(sequence);
  return found == ordered_.end() ? nullptr : &found->second;
}

uint64_t TimerRegistry::LastSequence() { return t_lastSequence; }

}  // namespace ticklet
