#pragma once
// The start-up sequence, run once by the load event of the main window before
// the window is first shown.

#include "ui/session.h"

namespace vantreo {

// How far (twips) a stored position must lie from the right and bottom edges of
// the screen for the window to be moved back there.
inline constexpr double kRestoreMargin = 1000;

// Restores the stored state (options, destination, language, position), loads
// the language file, registers the timer library, sizes the window, writes all
// captions, shows the version-check panel and starts the version check. Writes
// nothing to the settings store.
void StartUp(Session& session);

}  // namespace vantreo
