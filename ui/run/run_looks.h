#pragma once
// The run's looks: idle, converting, finished, cancelled and stopped, each
// written onto the run's part of the window and its progress display.

#include <cstddef>
#include <string>

#include "core/i18n/text_lookup.h"
#include "ui/run/run_display.h"

namespace vantreo {

// Nothing runs: the inputs are open, the status is empty and the progress
// display zeroed (the bar at its start, its scale kept).
void ShowIdle(RunLooks& run, ProgressLooks& progress);

// Locks the inputs, puts Cancel in Convert's place, shows the converting
// status in blue, hides the destination link and runs the elapsed time; the
// progress display stays as it is.
void ShowConverting(RunLooks& run, const TextLookup& texts);

// The converting status with the file counter "(finished/count)", which is
// shown only for a batch of more than one file; true when the status changed.
bool ShowFileCounter(RunLooks& run, const TextLookup& texts, std::size_t finished, std::size_t count);

// The idle look plus 100%, a full bar, the given elapsed time, the finished
// status in green and the link that opens the destination folder.
void ShowFinished(RunLooks& run, ProgressLooks& progress, const TextLookup& texts, const std::string& elapsedText);

// The idle look plus the cancelled status in red.
void ShowCancelled(RunLooks& run, ProgressLooks& progress, const TextLookup& texts);

// The idle look plus, in red, the status of a batch that stopped at a file it
// cannot convert: the user did not cancel it.
void ShowStopped(RunLooks& run, ProgressLooks& progress, const TextLookup& texts);

}  // namespace vantreo
