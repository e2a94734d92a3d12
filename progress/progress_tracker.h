#pragma once
// Follows the encoder's progress lines while a file is encoded, and the
// one-second elapsed-time ticker.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/program.h"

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
// rate = elapsed / t (2 decimals), remaining = (max - t) * rate rounded down,
// percent = t / max * 100 (1 decimal, capped at 100, which fills the bar). A
// maximum of 0 shows 0%. A t that is negative or not finite changes nothing.
ProgressUpdate ComputeProgress(double t, float barMax, float barValue, int32_t elapsedSeconds);

// The time of a progress line's "time=" field, or nothing when the field gives
// no position: "N/A", a negative time, or a clock time with fewer than three
// fields.
std::optional<double> ProgressTime(std::string_view timeField);

// One piece of the encoder's console text while JobPhase is "conversion":
// collects it, and reads every progress line that the collected text now
// completes, in order, moving txtTime, pBar, lblTimeR, lblPercent and the
// window title. Pieces arriving in any other phase are dropped.
void ParseProgress(Program& p, const std::string& piece);

// The Timer tick: one more second of ElapsedSeconds, shown in lblTimeE.
void ElapsedTick(Program& p);

}  // namespace vantreo
