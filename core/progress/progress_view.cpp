/*
 * Turns an encoded position into the state of a progress display, working from the arguments
 * alone.
 */
#include "core/progress/progress_view.h"

#include <algorithm>
#include <cmath>

#include "core/progress/run_time.h"
#include "core/text/rounding.h"

namespace vantreo {

ProgressUpdate ComputeProgress(double position, double total, double barBefore, double elapsedSeconds) {
  ProgressUpdate update;
  update.barValue = barBefore;
  if (!std::isfinite(position) || position < 0) return update;
  const double scale = std::isfinite(total) && total > 0 ? total : 0;
  update.barValue = std::max(barBefore, std::min(position, scale));
  if (position == 0) return update;
  update.ratesShown = true;
  update.remainingSeconds = RemainingSeconds(position, scale, elapsedSeconds);
  // 50 of 150 gives 33.3; a total that is 0, negative or not finite has become scale 0, which must
  // not divide.
  update.percent = scale > 0 ? std::min(100.0, RoundHalfEven(position / scale * 100, 1)) : 0;
  return update;
}

}  // namespace vantreo
