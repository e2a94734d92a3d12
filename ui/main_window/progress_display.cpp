/*
 * Carries a run's position and times into the progress looks as numbers and text; the run state
 * keeps the position between calls.
 */
#include "ui/main_window/progress_display.h"

#include "core/progress/progress_view.h"
#include "core/text/numbers.h"
#include "core/text/time_text.h"

namespace vantreo {

void ShowBar(ProgressLooks& progress, const RunState& run) {
  progress.barMax = run.duration;
  progress.barValue = run.position;
}

void ShowProgressTimes(ProgressLooks& progress, RunState& run, const std::vector<double>& times,
                       std::int32_t elapsedSeconds) {
  const ProgressView view = ApplyProgressTimes(times, static_cast<float>(run.duration),
                                               static_cast<float>(run.position), elapsedSeconds);
  // Stored before ShowBar reads it, and the next call starts from it.
  run.position = view.barValue;
  if (view.lastTime) progress.lastTime = NumberText(*view.lastTime);
  ShowBar(progress, run);
  // Without rates the remaining time and percentage shown before stay as they are.
  if (view.rates) {
    progress.remaining = FormatDuration(view.rates->remainingSeconds);
    progress.percent = NumberText(view.rates->percent) + "%";
    progress.percentInTitle = true;
  }
}

void ShowElapsed(ProgressLooks& progress, std::int32_t elapsedSeconds) {
  progress.elapsed = FormatDuration(elapsedSeconds);
}

}  // namespace vantreo
