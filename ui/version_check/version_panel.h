#pragma once
// Shows the version check on its panel, frameCheckVersion, which covers the tab
// control while the check runs.

#include <functional>

#include "core/i18n/text_lookup.h"
#include "core/version_check/version_check.h"
#include "ui/main_window/main_window_state.h"
#include "ui/main_window/window_parts.h"
#include "ui/ports.h"

namespace vantreo {

// How long a "no newer version" or "no reply" outcome stays on the panel.
inline constexpr int kVersionOutcomeShowMilliseconds = 1500;
// How long the check waits for the site's reply before it counts as none.
inline constexpr int kVersionCheckTimeoutMilliseconds = 2000;

class VersionPanel : public VersionCheckListener {
 public:
  // changed is called with the parts of the window that an event changed.
  VersionPanel(MainWindowState& state, const TextLookup& texts, Desktop& desktop,
               std::function<void(WindowParts)> changed);

  // The panel over the tab control with the "checking" text.
  void ShowChecking();

  // The time-out's timer follows the check's.
  void SetTimeoutRunning(bool running) override;

  // A newer version keeps the panel with the message and the download button.
  // Any other outcome is shown for a moment, during which the window takes no
  // user input; then the captions return and the panel goes.
  void VersionCheckEnded(VersionOutcome outcome) override;

 private:
  void ShowOutcome(Tone tone, const char* key);

  MainWindowState& state_;
  const TextLookup& texts_;
  Desktop& desktop_;
  std::function<void(WindowParts)> changed_;
};

}  // namespace vantreo
