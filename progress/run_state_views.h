#pragma once
// The main window's run-state looks: converting, finished and cancelled. The
// idle look itself is what ApplyCaptions leaves.

#include <string>

#include "model/program.h"

namespace vantreo {

// The converting status text; the close guard looks for it in lblStatus.
inline constexpr const char* kConvertingKey = "cmdConvert_ing";

// Disables the inputs, swaps cmdConvert for cmdCancel, shows the converting
// status in blue and restarts the elapsed-time ticker from 0. Called when a
// batch starts and again at the start of every file's encoding run, so it also
// puts the progress bar back at its minimum for the new file.
void ShowConverting(Program& p);

// The idle look plus 100%, a full bar, the given elapsed time (the caption
// lblTimeE had before the call; taken by value because callers pass the label's
// own caption, which the idle look resets first) and the finished status in green.
void ShowFinished(Program& p, std::string elapsedText);

// The idle look plus the cancelled status in red.
void ShowIdle(Program& p);

}  // namespace vantreo
