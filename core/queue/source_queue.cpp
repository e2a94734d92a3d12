#include "core/queue/source_queue.h"

#include <algorithm>
#include <unordered_set>

namespace vantreo {

bool SourceQueue::IsQueued(std::string_view path) const {
  return std::find(entries_.begin(), entries_.end(), path) != entries_.end();
}

std::size_t SourceQueue::Add(const std::vector<std::string>& paths) {
  // Looked up in a set, so that adding thousands of files stays linear.
  std::unordered_set<std::string> queued(entries_.begin(), entries_.end());
  std::size_t added = 0;
  for (const std::string& path : paths) {
    if (!queued.insert(path).second) continue;
    entries_.push_back(path);
    ++added;
  }
  return added;
}

void SourceQueue::Remove(std::vector<std::size_t> indices) {
  std::sort(indices.begin(), indices.end());
  // A repeated index would erase the entry that slid into the gap: {1, 1} on a, b, c would take b
  // and then c.
  indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
  // From the back, so that the indices still to come keep their entries.
  for (auto it = indices.rbegin(); it != indices.rend(); ++it)
    if (*it < entries_.size()) entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(*it));
}

void SourceQueue::Move(std::size_t from, std::size_t to) { MoveElement(entries_, from, to); }

}  // namespace vantreo
