// The progress reader over a sequence of output pieces during an encoding run,
// and the progress display those times give, with the elapsed-time ticker in
// between. Input: the file's duration text, NUL, then the pieces separated by
// NUL bytes. Every time read is a position (finite, not negative); cutting the
// text elsewhere reads the same times; the display stays sane: the bar never
// goes back nor past its maximum, the percentage stays within 0 to 100.

#include <cmath>
#include <string>
#include <vector>

#include "core/progress/progress_reader.h"
#include "core/progress/progress_view.h"
#include "core/text/numbers.h"
#include "fuzz_support.h"

namespace {

constexpr std::size_t kMostPieces = 64;

void CheckUpdate(const vantreo::ProgressUpdate& update, double barMax, double barBefore) {
  FUZZ_CHECK(!std::isnan(update.barValue));
  FUZZ_CHECK(update.barValue >= barBefore);
  if (std::isfinite(barMax) && barMax >= 0) FUZZ_CHECK(update.barValue <= std::max(barMax, barBefore));
  if (update.ratesShown) FUZZ_CHECK(update.percent >= 0 && update.percent <= 100);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const auto parts = vantreo::fuzz::SplitInput(data, size, kMostPieces + 1);
  // The batch sets the maximum from the duration of the file's media
  // information, a number read the same way.
  const double barMax = vantreo::LeadingNumber(parts[0]);

  vantreo::ProgressReader reader;
  std::vector<double> allTimes;
  std::string whole;
  double barValue = 0;
  double elapsedSeconds = 0;
  for (std::size_t i = 1; i < parts.size(); ++i) {
    if (parts[i].empty()) continue;
    whole += parts[i];
    const std::vector<double> times = reader.Feed(parts[i]);
    for (double t : times) {
      FUZZ_CHECK(std::isfinite(t));
      FUZZ_CHECK(t >= 0);
    }
    allTimes.insert(allTimes.end(), times.begin(), times.end());
    for (const double t : times) {
      const vantreo::ProgressUpdate update = vantreo::ComputeProgress(t, barMax, barValue, elapsedSeconds);
      CheckUpdate(update, barMax, barValue);
      barValue = update.barValue;
    }
    ++elapsedSeconds;  // the one-second ticker
  }

  // The runner may cut the text anywhere: all of it at once reads the same.
  vantreo::ProgressReader once;
  FUZZ_CHECK(once.Feed(whole) == allTimes);
  return 0;
}
