#pragma once
// The main window's run-state looks: converting, finished and cancelled. The
// idle look itself is what ApplyCaptions leaves.

#include <string>

#include "core/i18n/text_lookup.h"
#include "ui/form1.h"

namespace vantreo {

// Disables the inputs, swaps cmdConvert for cmdCancel, shows the converting
// status in blue and restarts the elapsed-time ticker from 0. Shown when a
// batch starts and again at the start of every file's encoding run, so it also
// puts the progress bar back at its minimum for the new file.
void ShowConverting(Form1Model& form, const TextLookup& texts);

// The idle look plus 100%, a full bar, the given elapsed time (the caption
// lblTimeE had before the call; taken by value because callers pass the label's
// own caption, which the idle look resets first) and the finished status in green.
void ShowFinished(Form1Model& form, const TextLookup& texts, std::string elapsedText);

// The idle look plus the cancelled status in red.
void ShowCancelled(Form1Model& form, const TextLookup& texts);

// True while the status shows a batch under way: it holds the converting
// text. Without that text (no language file) nothing shows a batch.
bool ShowsConverting(const Form1Model& form, const TextLookup& texts);

}  // namespace vantreo
