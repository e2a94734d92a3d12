#pragma once
// The main window's two heights: small while the source queue holds at most one
// entry, taller by a step (with a taller list and everything below it moved
// down) once it holds two or more.

#include "ui/main_window/main_window_model.h"

namespace vantreo {

// Grows the layout when lstSource holds two or more entries and the window has
// exactly the small height; shrinks it when it holds fewer than two and the
// window is taller than that. Calling it again changes nothing.
void FitWindowToQueue(MainWindowModel& form);

}  // namespace vantreo
