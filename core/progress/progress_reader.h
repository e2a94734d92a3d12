#pragma once
// Reads the encoder's progress lines out of its console text, which arrives in
// pieces that begin and end anywhere.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantreo {

// The time of a progress line's "time=" field, or nothing when the field gives
// no position: "N/A", a negative time, or a clock time with fewer than three
// fields.
std::optional<double> ProgressTime(std::string_view timeField);

class ProgressReader {
 public:
  // Collects a piece and returns the times (seconds) of every progress line it
  // completes, in order. A line is complete once its bitrate has arrived
  // ("kbits/s", or "bitrate=N/A"); its time is read from the text collected
  // since the previous line, the first place where "B time=" and " bitrate="
  // stand on one line counting. Lines without a usable time are consumed
  // without giving one. Text after the last complete line stays collected,
  // at most kMostPendingBytes of it: beyond that only the line begun last is
  // kept (its last kMostPendingBytes when it is that long).
  std::vector<double> Feed(std::string_view piece);

  static constexpr std::size_t kMostPendingBytes = 64 * 1024;

 private:
  std::string pending_;
};

}  // namespace vantreo
