#pragma once
// The progress display of the whole batch: bar, percentage, elapsed and
// remaining time, the latest progress time and the percentage in the
// window's title. The bar, the percentage and the remaining time measure
// one thing, the batch's encoded seconds against all of its seconds.

#include <cstdint>
#include <optional>

#include "ui/run/run_display.h"

namespace vantreo {

// The elapsed time is shown afresh this often while a batch runs.
inline constexpr int kElapsedTickMilliseconds = 1000;

// The batch has encoded position of total seconds in elapsedSeconds: the
// bar's scale and value (never moving back while the scale stays), the
// percentage, the remaining time and the title's percentage; lastTime is the
// latest progress time of the file that moved, kept with the display.
void ShowBatchProgress(ProgressLooks& progress, double position, double total, std::int32_t elapsedSeconds,
                       std::optional<double> lastTime = std::nullopt);

// The elapsed time.
void ShowElapsed(ProgressLooks& progress, std::int32_t elapsedSeconds);

}  // namespace vantreo
