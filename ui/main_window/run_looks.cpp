/*
 * Switches the window between its run-state looks; each ending look starts from ApplyCaptions and
 * then overwrites what differs.
 */
#include "ui/main_window/run_looks.h"

#include "core/batch/batch_messages.h"
#include "ui/main_window/captions.h"

namespace vantreo {

void ShowConverting(MainWindowModel& f, const TextLookup& texts) {
  f.Timer.enabled = true;
  // This disables cmdConvert as well, so hiding it below is a separate step.
  for (Control* control : f.LockedWhileConverting()) control->enabled = false;
  // Hiding cmdConvert uncovers cmdCancel, which lies exactly beneath it.
  f.cmdConvert.visible = false;
  f.cmdCancel.visible = true;
  f.lblStatus.caption = texts.GetText(kKeyConverting);
  f.lblStatus.foreColour = kBlue;
  f.lnkOpenDestination.visible = false;
}

void ShowFinished(MainWindowModel& f, const TextLookup& texts, std::string elapsedText) {
  // Has to come first, because it restores the idle look and would wipe out the values set below.
  ApplyCaptions(f, texts);
  f.window.caption = texts.GetText(kWindowCaptionKey) + " - 100%";
  f.lblPercent.caption = "100%";
  // Uses the bar's own scale, so it is full whatever the duration was.
  f.pBar.value = f.pBar.max;
  f.lblTimeE.caption = elapsedText;
  f.lblStatus.caption = texts.GetText(kKeyFinished);
  f.lblStatus.foreColour = kGreen;
  f.lnkOpenDestination.visible = true;
}

void ShowCancelled(MainWindowModel& f, const TextLookup& texts) {
  ApplyCaptions(f, texts);
  f.lblStatus.caption = texts.GetText(kKeyCancelled);
  f.lblStatus.foreColour = kRed;
}

// Differs from ShowCancelled only in the status text.
void ShowStopped(MainWindowModel& f, const TextLookup& texts) {
  ApplyCaptions(f, texts);
  f.lblStatus.caption = texts.GetText(kKeyStoppedByFile);
  f.lblStatus.foreColour = kRed;
}

}  // namespace vantreo
