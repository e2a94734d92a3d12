#pragma once
// The main window's captions: a function of the language alone.

#include "core/i18n/text_lookup.h"
#include "ui/main_window/main_window_state.h"

namespace vantreo {

// The key of the main window's title; the progress display extends the same
// text with the percentage.
inline constexpr const char* kWindowCaptionKey = "frmCaption";

// Every caption that follows the language alone.
MainWindowTexts WindowTexts(const TextLookup& texts);

}  // namespace vantreo
