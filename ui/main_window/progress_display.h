#pragma once
// The progress display of the file being encoded (or of the whole batch):
// bar, percentage, elapsed and remaining time, the latest progress time and
// the percentage in the window's title.

#include <cstdint>
#include <vector>

#include "ui/main_window/main_window_state.h"
#include "ui/main_window/run_state.h"

namespace vantreo {

// The elapsed time is shown afresh this often while a batch runs.
inline constexpr int kElapsedTickMilliseconds = 1000;

// Applies the progress times the encoder printed, in order, to the run's
// position, and shows them: the latest one is kept, the bar moves forward,
// and the last time that gives rates sets the remaining time, the percentage
// and the title's percentage.
void ShowProgressTimes(ProgressLooks& progress, RunState& run, const std::vector<double>& times,
                       std::int32_t elapsedSeconds);

// The elapsed time.
void ShowElapsed(ProgressLooks& progress, std::int32_t elapsedSeconds);

// The bar's scale and position as the run state holds them.
void ShowBar(ProgressLooks& progress, const RunState& run);

}  // namespace vantreo
