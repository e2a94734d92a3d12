#pragma once
// The progress display of the file being encoded (or of the whole batch):
// bar, percentage, elapsed and remaining time, the latest progress time and
// the window title.

#include <cstdint>
#include <vector>

#include "core/i18n/text_lookup.h"
#include "ui/main_window/main_window_model.h"
#include "ui/main_window/run_state.h"

namespace vantreo {

// Applies the progress times the encoder printed, in order, to the run's
// position, and shows them: txtTime holds the last one, the bar moves
// forward, and the last time that gives rates sets the remaining time, the
// percentage and the window title.
void ShowProgressTimes(MainWindowModel& form, RunState& run, const TextLookup& texts, const std::vector<double>& times,
                       std::int32_t elapsedSeconds);

// The elapsed time in lblTimeE.
void ShowElapsed(MainWindowModel& form, std::int32_t elapsedSeconds);

// The bar's scale and position as the run state holds them.
void ShowBar(MainWindowModel& form, const RunState& run);

}  // namespace vantreo
