#pragma once
// Saving what outlives a run: the window state when the window unloads, the
// options and the language when the user changes one.

#include "ui/session.h"

namespace vantreo {

// The main window unloads: "Top", "left" (the frame position in twips) and
// "Destination".
void SaveWindowState(Session& session);

// An option or the language changed once the start-up has finished: writes
// every option and the selected language, re-applies the captions when the
// language changed, and shows the Options page.
void SaveOptions(Session& session);

}  // namespace vantreo
