/*
 * Carries the encoder's progress from the run state into the bar, the time labels and the window
 * title.
 */
#include "ui/main_window/progress_display.h"

#include "core/progress/progress_view.h"
#include "core/text/numbers.h"
#include "core/text/time_text.h"
#include "ui/main_window/captions.h"

namespace vantreo {

void ShowBar(MainWindowModel& f, const RunState& run) {
  f.pBar.max = static_cast<float>(run.duration);
  f.pBar.value = static_cast<float>(run.position);
}

void ShowProgressTimes(MainWindowModel& f, RunState& run, const TextLookup& texts, const std::vector<double>& times,
                       std::int32_t elapsedSeconds) {
  const ProgressView view = ApplyProgressTimes(times, static_cast<float>(run.duration),
                                               static_cast<float>(run.position), elapsedSeconds);
  // Stored before ShowBar is called, since ShowBar reads the position from the run state.
  run.position = view.barValue;
  if (view.lastTime) f.txtTime.caption = NumberText(*view.lastTime);
  ShowBar(f, run);
  // Without rates the remaining time, percentage and title keep their previous values.
  if (view.rates) {
    f.lblTimeR.caption = FormatDuration(view.rates->remainingSeconds);
    f.lblPercent.caption = NumberText(view.rates->percent) + "%";
    // Reuses the percentage just written, so the title and lblPercent agree, as in "... - 42%" for
    // 42.
    f.window.caption = texts.GetText(kWindowCaptionKey) + " - " + f.lblPercent.caption;
  }
}

void ShowElapsed(MainWindowModel& f, std::int32_t elapsedSeconds) { f.lblTimeE.caption = FormatDuration(elapsedSeconds); }

}  // namespace vantreo
