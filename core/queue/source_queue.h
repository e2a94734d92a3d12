#pragma once
// The source queue: the files the next batch will convert, in order, each
// path at most once (compared exactly, letter case counting).

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vantreo {

class SourceQueue {
 public:
  const std::vector<std::string>& Entries() const { return entries_; }
  std::size_t Count() const { return entries_.size(); }

  bool IsQueued(std::string_view path) const;

  // Appends the paths not yet queued, in the order given; returns how many
  // were appended.
  std::size_t Add(const std::vector<std::string>& paths);

  // Removes the entries at the given indices (in any order; indices beyond the
  // end are ignored); the others keep their order.
  void Remove(std::vector<std::size_t> indices);

  // Moves the entry at from to index to; the entries in between shift by one
  // place towards from. Out-of-range indices change nothing.
  void Move(std::size_t from, std::size_t to);

 private:
  std::vector<std::string> entries_;
};

// Moves element from to index to in any sequence, the way SourceQueue::Move
// moves entries, so that what runs parallel to the queue moves with it.
template <typename Sequence>
void MoveElement(Sequence& items, std::size_t from, std::size_t to) {
  if (from >= items.size() || to >= items.size()) return;
  const auto first = items.begin();
  if (to < from)
    std::rotate(first + to, first + from, first + from + 1);
  else
    std::rotate(first + from, first + from + 1, first + to + 1);
}

}  // namespace vantreo
