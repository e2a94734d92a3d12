#pragma once
// What an encoded position does to a progress display: bar, remaining time
// and percentage, all three measuring the same thing, the position against
// the total (a batch's seconds, or a file's).

#include <cstdint>

namespace vantreo {

struct ProgressUpdate {
  double barValue = 0;       // never below the value before, never past the total
  bool ratesShown = false;   // false until something has been done: remaining time, percentage and title stay
  int32_t remainingSeconds = 0;
  double percent = 0;        // 0 to 100, one decimal
};

// The display for position of total seconds, with the bar at barBefore and
// elapsedSeconds since the work began. The remaining time is
// RemainingSeconds(position, total, elapsed); percent = position / total *
// 100 (one decimal, a tie to the even digit, capped at 100); a total of 0
// shows 0%. A position that is negative or not finite changes nothing.
ProgressUpdate ComputeProgress(double position, double total, double barBefore, double elapsedSeconds);

}  // namespace vantreo
