#include "core/progress/progress_view.h"

#include <cmath>

#include "core/progress/run_time.h"
#include "core/text/rounding.h"

namespace vantreo {

ProgressUpdate ComputeProgress(double t, float barMax, float barValue, double elapsedSeconds) {
  ProgressUpdate update;
  update.barValue = barValue;
  if (!std::isfinite(t) || t < 0) return update;
  if (t > 0 && t < barMax && static_cast<float>(t) > barValue) update.barValue = static_cast<float>(t);
  if (t == 0) return update;

  update.ratesShown = true;
  update.remainingSeconds = RemainingSeconds(t, barMax, elapsedSeconds);
  // The maximum is taken from the file's duration, which can be 0.
  update.percent = barMax > 0 ? RoundHalfEven(t / barMax * 100, 1) : 0;
  // The maximum is the duration cut to whole seconds, so the last times can
  // pass it.
  if (update.percent > 100) {
    update.percent = 100;
    if (barMax > update.barValue) update.barValue = barMax;
  }
  return update;
}

ProgressView ApplyProgressTimes(const std::vector<double>& times, float barMax, float barValue,
                                double elapsedSeconds) {
  ProgressView view;
  view.barValue = barValue;
  for (double t : times) {
    view.lastTime = t;
    const ProgressUpdate update = ComputeProgress(t, barMax, view.barValue, elapsedSeconds);
    view.barValue = update.barValue;
    if (update.ratesShown) view.rates = update;
  }
  return view;
}

}  // namespace vantreo
