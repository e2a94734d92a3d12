/*
 * Writes the progress and outcome of the version check into the window model: ShowChecking opens
 * the panel, SetTimeoutRunning switches the timer, and VersionCheckEnded shows the result. The
 * ending is reported through changed_, once for a newer version and twice otherwise, before and
 * after the pause.
 */
#include "ui/version_check/version_panel.h"

#include "ui/main_window/captions.h"

namespace vantreo {

VersionPanel::VersionPanel(MainWindowModel& form, const TextLookup& texts, Desktop& desktop, std::function<void()> changed)
    : form_(form), texts_(texts), desktop_(desktop), changed_(std::move(changed)) {}

void VersionPanel::ShowChecking() {
  form_.frameCheckVersion.visible = true;
  form_.lblCheckVersion.caption = texts_.GetText("cmdCheckVersion_ing");
}

void VersionPanel::SetTimeoutRunning(bool running) { form_.timerCheckVersion.enabled = running; }

void VersionPanel::VersionCheckEnded(VersionOutcome outcome) {
  Control& label = form_.lblCheckVersion;
  switch (outcome) {
    case VersionOutcome::NoReply:
      label.foreColour = kRed;
      label.caption = texts_.GetText("cmdCheckVersion_nointernet");
      break;
    case VersionOutcome::Newer:
      label.foreColour = kGreen;
      label.caption = texts_.GetText("cmdCheckVersion_yes");
      form_.cmdGetNewVersion.visible = true;
      changed_();
      // Returning here skips the pause and the hiding below, so the download button stays on show.
      return;
    case VersionOutcome::NotNewer:
      label.foreColour = kGreen;
      label.caption = texts_.GetText("cmdCheckVersion_no");
      break;
  }
  // Reported before the pause, so that the message can be drawn while it lasts.
  changed_();
  desktop_.PauseShowing(kVersionOutcomeShowMilliseconds);
  ApplyCaptions(form_, texts_);
  form_.frameCheckVersion.visible = false;
  changed_();
}

}  // namespace vantreo
