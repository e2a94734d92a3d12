/*
 * Turns the version check's events into panel state and reports the change through changed_. Only
 * a newer version opens the panel; the other outcomes are just logged and leave it as it was.
 */
#include "ui/version_check/version_panel.h"

namespace vantreo {
namespace {

constexpr const char* kKeyNewer = "cmdCheckVersion_yes";

}  // namespace

VersionPanel::VersionPanel(VersionPanelLooks& panel, const TextLookup& texts, System& system,
                           std::function<void(WindowParts)> changed)
    : panel_(panel), texts_(texts), system_(system), changed_(std::move(changed)) {}

void VersionPanel::SetTimeoutRunning(bool running) {
  panel_.waiting = running;
  changed_(WindowPart::VersionPanel);
}

void VersionPanel::ShowVersionCheckResult(VersionOutcome outcome) {
  switch (outcome) {
    case VersionOutcome::NoReply:
      system_.Log("version check: no reply from the project site");
      return;
    case VersionOutcome::NotNewer:
      system_.Log("version check: this is the latest version");
      return;
    case VersionOutcome::Newer:
      system_.Log("version check: a newer version exists");
      panel_.shown = true;
      panel_.tone = Tone::Success;
      panel_.offerDownload = true;
      // Relabel reads shown, so shown must be set first; its single changed_ call also covers the
      // tone and button set above.
      Relabel();
      return;
  }
}

void VersionPanel::PutAway() {
  panel_.shown = false;
  changed_(WindowPart::VersionPanel);
}

void VersionPanel::Relabel() {
  // While the panel is hidden the message becomes empty, so a language change puts no text in it.
  panel_.message = panel_.shown ? texts_.GetText(kKeyNewer) : std::string();
  changed_(WindowPart::VersionPanel);
}

}  // namespace vantreo
