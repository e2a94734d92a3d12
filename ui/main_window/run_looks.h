#pragma once
// The main window's run-state looks: converting, finished, cancelled and
// stopped. The idle look itself is what ApplyCaptions leaves. Each returns the
// parts of the window it changed.

#include <string>

#include "core/i18n/text_lookup.h"
#include "ui/main_window/main_window_state.h"
#include "ui/main_window/window_parts.h"

namespace vantreo {

// Locks the inputs, puts Cancel in Convert's place, shows the converting
// status in blue, hides the destination link and runs the elapsed time. Shown
// when a batch starts and again at the start of every file's encoding run;
// the progress display stays as it is.
WindowParts ShowConverting(MainWindowState& state, const TextLookup& texts);

// The converting status with the file counter "(number/count)", which is
// shown only for a batch of more than one file.
WindowParts ShowFileCounter(MainWindowState& state, const TextLookup& texts, std::size_t number, std::size_t count);

// The idle look in fresh captions plus 100%, a full bar, the given elapsed
// time, the finished status in green and the link that opens the
// destination folder.
WindowParts ShowFinished(MainWindowState& state, const TextLookup& texts, const std::string& elapsedText);

// The idle look in fresh captions plus the cancelled status in red.
WindowParts ShowCancelled(MainWindowState& state, const TextLookup& texts);

// The idle look in fresh captions plus, in red, the status of a batch that
// stopped at a file it cannot convert: the user did not cancel it.
WindowParts ShowStopped(MainWindowState& state, const TextLookup& texts);

}  // namespace vantreo
