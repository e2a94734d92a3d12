#include "progress/progress_tracker.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "lang/captions.h"
#include "lang/text_lookup.h"
#include "progress/regex_capture.h"
#include "progress/rounding.h"
#include "progress/time_text.h"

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
constexpr size_t kLongestLineEnd = kNoRate.size() > kRateUnit.size() ? kNoRate.size() : kRateUnit.size();

constexpr size_t kNone = std::string_view::npos;

int32_t ToSeconds(double value) {
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  if (value <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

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

ProgressUpdate ComputeProgress(double t, float barMax, float barValue, int32_t elapsedSeconds) {
  ProgressUpdate update;
  update.barValue = barValue;
  if (!std::isfinite(t) || t < 0) return update;
  if (t > 0 && t < barMax && static_cast<float>(t) > barValue) update.barValue = static_cast<float>(t);
  if (t == 0) return update;

  update.ratesShown = true;
  const double rate = RoundHalfEven(elapsedSeconds / t, 2);
  update.remainingSeconds = ToSeconds(RoundDown((barMax - t) * rate));
  // The job driver takes the maximum from the file's duration, which can be 0.
  update.percent = barMax > 0 ? RoundHalfEven(t / barMax * 100, 1) : 0;
  // The maximum is the duration cut to whole seconds, so the last times can
  // pass it.
  if (update.percent > 100) {
    update.percent = 100;
    if (barMax > update.barValue) update.barValue = barMax;
  }
  return update;
}

std::optional<double> ProgressTime(std::string_view timeField) {
  const size_t first = timeField.find_first_not_of(" \t");
  if (first == kNone || !IsDigit(timeField[first])) return std::nullopt;
  const std::optional<double> seconds = TimeToSeconds(std::string(timeField));
  if (!seconds || !std::isfinite(*seconds)) return std::nullopt;
  return seconds;
}

void ParseProgress(Program& p, const std::string& piece) {
  if (p.shared.JobPhase != kPhaseConversion) return;
  Form1Model& f = p.form;
  std::string& pending = p.progress.PendingProgressText;

  // The collected text never holds a complete line end, so a new one ends
  // inside the piece; it may begin a few characters before it.
  const size_t searchFrom = pending.size() - std::min(pending.size(), kLongestLineEnd - 1);
  pending += piece;
  const std::string_view text = pending;

  // Each progress line is read from the text collected since the previous
  // one; the first line in it that carries both markers counts.
  size_t readFrom = 0;
  std::optional<double> shownTime;
  std::optional<ProgressUpdate> rates;
  float barValue = f.pBar.value;
  ProgressLineEnds ends(text, searchFrom);
  for (size_t end = ends.Next(); end != kNone; end = ends.Next()) {
    const std::string field = RegexCapture(text.substr(readFrom, end - readFrom), kTimeStart, kTimeEnd);
    readFrom = end;
    const std::optional<double> t = ProgressTime(field);
    if (!t) continue;
    shownTime = t;
    const ProgressUpdate update = ComputeProgress(*t, f.pBar.max, barValue, p.shared.ElapsedSeconds);
    barValue = update.barValue;
    if (update.ratesShown) rates = update;
  }
  // What follows the last line read (its tail, the start of the next line)
  // stays collected.
  pending.erase(0, readFrom);

  if (shownTime) f.txtTime.caption = NumberText(*shownTime);
  f.pBar.value = barValue;
  if (rates) {
    f.lblTimeR.caption = FormatDuration(rates->remainingSeconds);
    f.lblPercent.caption = NumberText(rates->percent) + "%";
    f.window.caption = GetText(p.shared, kWindowCaptionKey) + " - " + f.lblPercent.caption;
  }
}

void ElapsedTick(Program& p) {
  ++p.shared.ElapsedSeconds;
  p.form.lblTimeE.caption = FormatDuration(p.shared.ElapsedSeconds);
}

}  // namespace vantreo
