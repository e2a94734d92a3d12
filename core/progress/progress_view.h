#pragma once
// What progress times do to a progress display: bar, remaining time and
// percentage of a file whose duration is the bar's maximum.

#include <cstdint>
#include <optional>
#include <vector>

namespace vantreo {

// What one progress time does to the progress display.
struct ProgressUpdate {
  float barValue = 0;        // the bar's value afterwards; never below the value before
  bool ratesShown = false;   // false for t = 0: remaining time, percentage and title stay
  int32_t remainingSeconds = 0;
  double percent = 0;        // 0 to 100, one decimal
};

// The display for progress time t (seconds) of a file whose bar maximum is
// barMax, with the bar at barValue and elapsedSeconds since the run began.
// The remaining time is RemainingSeconds(t, max, elapsed); percent =
// t / max * 100 (1 decimal, capped at 100, which fills the bar). A
// maximum of 0 shows 0%. A t that is negative or not finite changes nothing.
ProgressUpdate ComputeProgress(double t, float barMax, float barValue, double elapsedSeconds);

// Several progress times read at once, applied in order.
struct ProgressView {
  std::optional<double> lastTime;          // the time shown, when any came
  float barValue = 0;
  std::optional<ProgressUpdate> rates;     // the last update that showed rates
};
ProgressView ApplyProgressTimes(const std::vector<double>& times, float barMax, float barValue,
                                double elapsedSeconds);

}  // namespace vantreo
