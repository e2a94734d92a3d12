#pragma once
// What the user sees of the version check: nothing while it runs, which it
// does behind a window that is in use from the first paint. A newer version
// shows the panel frameCheckVersion over the pages, with the Download button
// and a Later button that puts the panel away; the other outcomes ("no
// newer version", "no reply") go to the program's log.

#include <functional>

#include "core/i18n/text_lookup.h"
#include "core/version_check/version_check.h"
#include "ui/ports.h"
#include "ui/version_check/version_panel_state.h"
#include "ui/window/window_parts.h"

namespace vantreo {

// How long the check waits for the site's reply before it counts as none.
inline constexpr int kVersionCheckTimeoutMilliseconds = 2000;

// The settings key of "Look for a newer version at start".
inline constexpr const char* kKeyCheckVersionOption = "optCheckVersion";

class VersionPanel : public VersionCheckListener {
 public:
  // changed is called with the part of the window that an event changed.
  VersionPanel(VersionPanelLooks& panel, const TextLookup& texts, System& system,
               std::function<void(WindowParts)> changed);

  // The time-out's timer follows the check's.
  void SetTimeoutRunning(bool running) override;
  void ShowVersionCheckResult(VersionOutcome outcome) override;

  // The Later button: the panel goes.
  void PutAway();
  // The language changed: the panel's message follows it.
  void Relabel();

 private:
  VersionPanelLooks& panel_;
  const TextLookup& texts_;
  System& system_;
  std::function<void(WindowParts)> changed_;
};

}  // namespace vantreo
