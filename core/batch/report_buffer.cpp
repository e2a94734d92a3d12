#include "core/batch/report_buffer.h"

#include <algorithm>

namespace vantreo {

void ReportBuffer::Append(std::string_view piece) {
  const std::size_t toHead = std::min(piece.size(), kHeadBytes - head_.size());
  head_.append(piece.substr(0, toHead));
  piece.remove_prefix(toHead);
  if (piece.empty()) return;
  tail_.append(piece);
  // Trimming only when the tail has doubled keeps appending linear.
  if (tail_.size() > 2 * kTailBytes) {
    tail_.erase(0, tail_.size() - kTailBytes);
    cut_ = true;
  }
}

std::string ReportBuffer::Text() const {
  if (!cut_ && tail_.size() <= kTailBytes) return head_ + tail_;
  const std::string_view tail = std::string_view(tail_).substr(tail_.size() - kTailBytes);
  return head_ + "\n" + std::string(tail);
}

}  // namespace vantreo
