#pragma once
// The main window's captions in the current language, and the idle look that
// comes with every fresh set of them.

#include "core/i18n/text_lookup.h"
#include "ui/main_window/main_window_state.h"
#include "ui/main_window/window_parts.h"

namespace vantreo {

// The key of the main window's title; the progress display and the run-state
// looks extend the same text with the percentage.
inline constexpr const char* kWindowCaptionKey = "frmCaption";

// Every caption that follows the language alone.
MainWindowTexts WindowTexts(const TextLookup& texts);

// Sets every caption in the current language and returns the window to its
// idle look: the run and the progress display idle, the version panel's
// download button hidden and its message in the normal colour, the Convert
// page shown. Every call performs every step, whatever state the window is
// in. Returns the parts it changed.
WindowParts ApplyCaptions(MainWindowState& state, const TextLookup& texts);

}  // namespace vantreo
