#include "ui/version_check/version_panel.h"

#include "ui/main_window/captions.h"

namespace vantreo {

VersionPanel::VersionPanel(MainWindowState& state, const TextLookup& texts, Desktop& desktop,
                           std::function<void(WindowParts)> changed)
    : state_(state), texts_(texts), desktop_(desktop), changed_(std::move(changed)) {}

void VersionPanel::ShowChecking() {
  state_.versionPanel.shown = true;
  state_.versionPanel.message = texts_.GetText("cmdCheckVersion_ing");
}

void VersionPanel::SetTimeoutRunning(bool running) {
  state_.versionPanel.waiting = running;
  changed_(WindowPart::VersionPanel);
}

void VersionPanel::ShowOutcome(Tone tone, const char* key) {
  state_.versionPanel.tone = tone;
  state_.versionPanel.message = texts_.GetText(key);
}

void VersionPanel::VersionCheckEnded(VersionOutcome outcome) {
  switch (outcome) {
    case VersionOutcome::NoReply:
      ShowOutcome(Tone::Failure, "cmdCheckVersion_nointernet");
      break;
    case VersionOutcome::Newer:
      ShowOutcome(Tone::Success, "cmdCheckVersion_yes");
      state_.versionPanel.offerDownload = true;
      changed_(WindowPart::VersionPanel);
      return;
    case VersionOutcome::NotNewer:
      ShowOutcome(Tone::Success, "cmdCheckVersion_no");
      break;
  }
  changed_(WindowPart::VersionPanel);
  desktop_.PauseShowing(kVersionOutcomeShowMilliseconds);
  WindowParts changed = ApplyCaptions(state_, texts_);
  state_.versionPanel.shown = false;
  changed_(changed | WindowPart::VersionPanel);
}

}  // namespace vantreo
