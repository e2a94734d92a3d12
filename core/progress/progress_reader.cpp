#include "core/progress/progress_reader.h"

#include <algorithm>
#include <cmath>

#include "core/text/marker_capture.h"
#include "core/text/numbers.h"
#include "core/text/time_text.h"

namespace vantreo {
namespace {

// The encoder's progress line reads
//   frame=  250 fps= 31 q=28.0 size=   900kB time=00:00:10.00 bitrate= 737.3kbits/s speed=...
// with "KiB" in place of "kB" from encoder 7.0 on; "B time=" stands in both.
constexpr std::string_view kTimeStart = "B time=";
constexpr std::string_view kTimeEnd = " bitrate=";
// A progress line is complete enough to read once its bitrate has arrived:
// a rate in kbits/s, or "N/A" when the encoder has no time yet (time=N/A, a
// negative time or time zero).
constexpr std::string_view kRateUnit = "kbits/s";
constexpr std::string_view kNoRate = "bitrate=N/A";
constexpr size_t kLongestLineEnd = std::max(kNoRate.size(), kRateUnit.size());

constexpr size_t kNone = std::string_view::npos;

// Walks the ends of progress lines in a text: the position just behind each
// "kbits/s" or "bitrate=N/A", in order. The two never overlap.
class ProgressLineEnds {
 public:
  ProgressLineEnds(std::string_view text, size_t from)
      : text_(text), rate_(text.find(kRateUnit, from)), noRate_(text.find(kNoRate, from)) {}

  size_t Next() {
    if (rate_ == kNone && noRate_ == kNone) return kNone;
    if (rate_ < noRate_) {
      const size_t end = rate_ + kRateUnit.size();
      rate_ = text_.find(kRateUnit, end);
      return end;
    }
    const size_t end = noRate_ + kNoRate.size();
    noRate_ = text_.find(kNoRate, end);
    return end;
  }

 private:
  std::string_view text_;
  size_t rate_;
  size_t noRate_;
};

}  // namespace

std::optional<double> ProgressTime(std::string_view timeField) {
  const size_t first = timeField.find_first_not_of(" \t");
  if (first == kNone || !IsDigit(timeField[first])) return std::nullopt;
  const std::optional<double> seconds = TimeToSeconds(timeField);
  if (!seconds || !std::isfinite(*seconds) || *seconds < 0) return std::nullopt;
  return seconds;
}

std::vector<double> ProgressReader::Feed(std::string_view piece) {
  // The collected text never holds a complete line end, so a new one ends
  // inside the piece; it may begin a few characters before it.
  const size_t searchFrom = pending_.size() - std::min(pending_.size(), kLongestLineEnd - 1);
  pending_ += piece;
  const std::string_view text = pending_;

  std::vector<double> times;
  size_t readFrom = 0;
  ProgressLineEnds ends(text, searchFrom);
  for (size_t end = ends.Next(); end != kNone; end = ends.Next()) {
    const std::string field = RegexCapture(text.substr(readFrom, end - readFrom), kTimeStart, kTimeEnd);
    readFrom = end;
    if (const std::optional<double> t = ProgressTime(field)) times.push_back(*t);
  }
  // What follows the last line read (its tail, the start of the next line)
  // stays collected. Text without progress lines (warnings without end) is
  // dropped but for the line begun last, which a progress line may finish.
  pending_.erase(0, readFrom);
  if (pending_.size() > kMostPendingBytes) {
    const size_t lastBreak = pending_.find_last_of("\r\n");
    const size_t keepFrom = lastBreak == kNone ? 0 : lastBreak + 1;
    pending_.erase(0, std::max(keepFrom, pending_.size() - kMostPendingBytes));
  }
  return times;
}

}  // namespace vantreo
