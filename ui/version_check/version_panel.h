#pragma once
// Shows the version check on its panel, frameCheckVersion, which covers the tab
// control while the check runs.

#include <functional>

#include "core/i18n/text_lookup.h"
#include "core/version_check/version_check.h"
#include "ui/main_window/main_window_model.h"
#include "ui/ports.h"

namespace vantreo {

// How long a "no newer version" or "no reply" outcome stays on the panel.
inline constexpr int kVersionOutcomeShowMilliseconds = 1500;

class VersionPanel : public VersionCheckListener {
 public:
  // changed is called after every event that changed the models.
  VersionPanel(MainWindowModel& form, const TextLookup& texts, Desktop& desktop, std::function<void()> changed);

  // The panel over the tab control with the "checking" text.
  void ShowChecking();

  // timerCheckVersion follows the check's time-out.
  void SetTimeoutRunning(bool running) override;

  // A newer version keeps the panel with the message and the download button.
  // Any other outcome is shown for a moment, during which the window takes no
  // user input; then the captions return and the panel goes.
  void VersionCheckEnded(VersionOutcome outcome) override;

 private:
  MainWindowModel& form_;
  const TextLookup& texts_;
  Desktop& desktop_;
  std::function<void()> changed_;
};

}  // namespace vantreo
