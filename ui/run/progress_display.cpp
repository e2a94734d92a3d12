/*
 * Writes the batch's progress and its running time into the progress looks. ShowBatchProgress has
 * ComputeProgress work out the bar and the rates from the bar value shown before, so each call
 * builds on the last, while ShowElapsed sets only the elapsed time.
 */
#include "ui/run/progress_display.h"

#include <algorithm>

#include "core/progress/progress_view.h"
#include "core/text/numbers.h"
#include "core/text/time_text.h"

namespace vantreo {

void ShowBatchProgress(ProgressLooks& progress, double position, double total, std::int32_t elapsedSeconds,
                       std::optional<double> lastTime) {
  // A scale that changed (files joined or left) starts the bar afresh at
  // the batch's position.
  const ProgressUpdate update =
      ComputeProgress(position, total, progress.barMax == total ? progress.barValue : 0, elapsedSeconds);
  // Set only now, as the call above compares the old scale with total.
  progress.barMax = total;
  progress.barValue = update.barValue;
  if (lastTime) progress.lastTime = NumberText(*lastTime);
  // Without rates the remaining time and percentage stay as they were, though the bar is already
  // updated.
  if (!update.ratesShown) return;
  progress.remaining = FormatDuration(update.remainingSeconds);
  progress.percent = NumberText(update.percent) + "%";
  progress.percentInTitle = true;
}

void ShowElapsed(ProgressLooks& progress, std::int32_t elapsedSeconds) {
  progress.elapsed = FormatDuration(elapsedSeconds);
}

}  // namespace vantreo
