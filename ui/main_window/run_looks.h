#pragma once
// The main window's run-state looks: converting, finished, cancelled and stopped. The
// idle look itself is what ApplyCaptions leaves.

#include <string>

#include "core/i18n/text_lookup.h"
#include "ui/main_window/main_window_model.h"

namespace vantreo {

// Disables the inputs, swaps cmdConvert for cmdCancel, shows the converting
// status in blue, hides the destination link and runs the elapsed-time ticker. Shown when a batch starts
// and again at the start of every file's encoding run; the bar stays as it is.
void ShowConverting(MainWindowModel& form, const TextLookup& texts);

// The idle look plus 100%, a full bar, the given elapsed time (the caption
// lblTimeE had before the call; taken by value because callers pass the label's
// own caption, which the idle look resets first), the finished status in green
// and the link that opens the destination folder.
void ShowFinished(MainWindowModel& form, const TextLookup& texts, std::string elapsedText);

// The idle look plus the cancelled status in red.
void ShowCancelled(MainWindowModel& form, const TextLookup& texts);

// The idle look plus, in red, the status of a batch that stopped at a file it
// cannot convert: the user did not cancel it.
void ShowStopped(MainWindowModel& form, const TextLookup& texts);

}  // namespace vantreo
