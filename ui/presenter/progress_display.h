#pragma once
// The progress display of the file being encoded: bar, percentage, elapsed and
// remaining time, the latest progress time and the window title.

#include <vector>

#include "core/i18n/text_lookup.h"
#include "ui/form1.h"

namespace vantreo {

// Shows the progress times the encoder printed, in order: txtTime shows the
// last one, pBar moves forward, and the last time that gives rates sets the
// remaining time, the percentage and the window title. Elapsed seconds come
// from the Timer's count.
void ShowProgressTimes(Form1Model& form, const TextLookup& texts, const std::vector<double>& times);

// The Timer tick: one more second, shown in lblTimeE.
void ElapsedTick(Form1Model& form);

}  // namespace vantreo
