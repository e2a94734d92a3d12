#pragma once
// What the start-up of the main window (MainWindowController::Load) restores
// and where it falls back to.

namespace vantreo {

// How far (twips) a stored position must lie from the right and bottom edges of
// the screen for the window to be moved back there.
inline constexpr double kRestoreMargin = 1000;

}  // namespace vantreo
