#include "ui/command_line/output_queue.h"

#include <algorithm>

namespace vantreo {

void OutputQueue::Push(std::string_view text) { bytes_.append(text); }

bool OutputQueue::PushDroppable(std::string_view text) {
  if (!Empty()) return false;
  Push(text);
  return true;
}

std::string_view OutputQueue::Pending() const { return std::string_view(bytes_).substr(written_); }

void OutputQueue::Consume(std::size_t count) {
  written_ += std::min(count, bytes_.size() - written_);
  // The written front goes once it is the larger part, so that a queue
  // written in many small pieces is moved a bounded number of times.
  if (written_ == bytes_.size()) {
    Clear();
  } else if (written_ > bytes_.size() / 2) {
    bytes_.erase(0, written_);
    written_ = 0;
  }
}

void OutputQueue::Clear() {
  bytes_.clear();
  written_ = 0;
}

}  // namespace vantreo
