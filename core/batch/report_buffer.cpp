#include "core/batch/report_buffer.h"

#include <algorithm>

#include "core/media/media_info.h"

namespace vantreo {
namespace {

// The encoder ends its lines with "\n", and its progress lines with "\r".
constexpr std::string_view kLineEnds = "\r\n";

}  // namespace

void ReportBuffer::MiddleLines::Follow(std::string_view head) {
  for (std::size_t at = 0; at < head.size();) {
    const std::size_t end = std::min(head.find_first_of(kLineEnds, at), head.size());
    const std::string_view headLine = head.substr(at, end - at);
    keptBlocks.Holds(headLine);
    FollowReport(headLine);
    at = end + 1;
  }
}

bool ReportBuffer::MiddleLines::FollowReport(std::string_view text) {
  if (reportBlocks.Holds(text)) return true;
  if (TagBlocks::IsHeader(text)) openHeader = text;
  return false;
}

void ReportBuffer::MiddleLines::Take(bool whole) {
  if (FollowReport(line)) return;
  // A line that ends the block the kept text has open is kept with the
  // others: without it, what follows would read as that block's.
  const bool endsKeptBlock = keptBlocks.Ends(line);
  if (!whole || !(IsMediaInfoLine(line) || endsKeptBlock) || kept.size() + line.size() >= kKeptLineBytes) return;
  keptBlocks.Holds(line);
  kept += line + "\n";
}

void ReportBuffer::MiddleLines::Feed(std::string_view bytes) {
  while (!bytes.empty()) {
    const std::size_t end = bytes.find_first_of(kLineEnds);
    const std::string_view part = bytes.substr(0, end);
    const std::size_t room = kLongestKeptLine - line.size();
    line.append(part.substr(0, room));
    if (part.size() > room) lineTooLong = true;
    if (end == std::string_view::npos) return;
    Take(!lineTooLong);
    line.clear();
    lineTooLong = false;
    bytes.remove_prefix(end + 1);
  }
}

std::string ReportBuffer::MiddleLines::Text() const {
  if (reportBlocks.Open() && !keptBlocks.Open()) return kept + openHeader + "\n";
  return kept;
}

void ReportBuffer::Append(std::string_view piece) {
  if (!headFull_) {
    const std::size_t toHead = std::min(piece.size(), kHeadBytes - head_.size());
    head_.append(piece.substr(0, toHead));
    piece.remove_prefix(toHead);
    if (head_.size() < kHeadBytes) return;
    // The head keeps whole lines; the rest of its last line starts the tail.
    headFull_ = true;
    const std::size_t lastEnd = head_.find_last_of(kLineEnds);
    const std::size_t keep = lastEnd == std::string::npos ? 0 : lastEnd + 1;
    tail_.assign(head_, keep);
    head_.resize(keep);
    middle_.Follow(head_);
  }
  tail_.append(piece);
  // Trimming only when the tail has doubled keeps appending linear.
  if (tail_.size() > 2 * kTailBytes) {
    const std::size_t leaving = tail_.size() - kTailBytes;
    middle_.Feed(std::string_view(tail_).substr(0, leaving));
    tail_.erase(0, leaving);
    cut_ = true;
  }
}

std::string ReportBuffer::Text() const {
  if (!cut_ && head_.size() + tail_.size() <= kHeadBytes + kTailBytes) return head_ + tail_;
  // The end is its last kTailBytes, from the first line that starts within them.
  std::size_t start = tail_.size() > kTailBytes ? tail_.size() - kTailBytes : 0;
  const bool atLineStart = start > 0 ? kLineEnds.find(tail_[start - 1]) != std::string_view::npos
                                     : middle_.line.empty() && !middle_.lineTooLong;
  std::string_view separator;
  if (!atLineStart) {
    const std::size_t lineEnd = tail_.find_first_of(kLineEnds, start);
    // The end may be part of one long line: it stays, on a line of its own.
    if (lineEnd == std::string::npos)
      separator = "\n";
    else
      start = lineEnd + 1;
  }
  MiddleLines middle = middle_;
  middle.Feed(std::string_view(tail_).substr(0, start));
  return head_ + middle.Text() + std::string(separator) + tail_.substr(start);
}

}  // namespace vantreo
