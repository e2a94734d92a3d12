#pragma once
// Writes every localized caption of the main window and puts the window in its
// idle look.

#include "core/i18n/text_lookup.h"
#include "ui/main_window/main_window_model.h"

namespace vantreo {

// The key of the main window's title; the progress display and the run-state
// looks extend the same text with the percentage.
inline constexpr const char* kWindowCaptionKey = "frmCaption";

// Sets every caption of Form1 in the current language and returns the
// run-state controls to idle: inputs enabled, progress zeroed, the one-second
// ticker stopped, the version-check controls reset, the
// Convert tab selected. Every call performs every step, whatever state the
// window is in.
void ApplyCaptions(MainWindowModel& form, const TextLookup& texts);

}  // namespace vantreo
