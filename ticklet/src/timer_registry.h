#pragma once
// TimerRegistry: the running timer objects of one thread, keyed "T" + timer id,
// in insertion order. It does not own its objects: each object removes its own
// entry when its timer stops or the object is destroyed.

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>

namespace ticklet {

class clsTicklet;

class TimerRegistry {
 public:
  struct Entry {
    uint64_t sequence = 0;  // insertion order
    std::string key;
    clsTicklet* object = nullptr;
  };

  static std::string KeyOf(uint32_t timerId);

  // False when the key is already taken.
  bool Add(uint32_t timerId, clsTicklet* object);
  void Remove(uint32_t timerId);
  bool Empty() const;

  // The earliest-inserted entry whose sequence is at least `sequence`, or
  // nullptr. Walking with it tolerates entries added and removed between steps.
  const Entry* NextFrom(uint64_t sequence) const;
  // The sequence of the latest entry added so far on this thread.
  static uint64_t LastSequence();

 private:
  std::map<uint64_t, Entry> ordered_;
  std::unordered_map<std::string, uint64_t> sequenceOfKey_;
};

}  // namespace ticklet
