/*
 * Turns encoder times and timer ticks into the form's bar, labels and title, with elapsedSeconds
 * as the count both share.
 */
#include "ui/presenter/progress_display.h"

#include "core/progress/progress_view.h"
#include "core/text/numbers.h"
#include "core/text/time_text.h"
#include "ui/presenter/captions.h"

namespace vantreo {

void ShowProgressTimes(Form1Model& f, const TextLookup& texts, const std::vector<double>& times) {
  const ProgressView view = ApplyProgressTimes(times, f.pBar.max, f.pBar.value, f.elapsedSeconds);
  if (view.lastTime) f.txtTime.caption = NumberText(*view.lastTime);
  f.pBar.value = view.barValue;
  // Without rates, the remaining time, percentage and title keep their previous text.
  if (view.rates) {
    f.lblTimeR.caption = FormatDuration(view.rates->remainingSeconds);
    f.lblPercent.caption = NumberText(view.rates->percent) + "%";
    f.window.caption = texts.GetText(kWindowCaptionKey) + " - " + f.lblPercent.caption;
  }
}

// Counts first, so the first tick after a reset to 0 shows one second.
void ElapsedTick(Form1Model& f) {
  ++f.elapsedSeconds;
  f.lblTimeE.caption = FormatDuration(f.elapsedSeconds);
}

}  // namespace vantreo
