#pragma once
// The destination folder: the text of txtDestination, chosen with the folder
// chooser or taken from a file dropped on the box.

#include "model/program.h"

namespace vantreo {

// Opens the chooser in the current destination. A confirmed answer sets the
// destination to the returned file name without its title (without its last
// three characters when the title is empty); a cancelled one changes nothing.
void ChooseDestination(Program& p);

// Sets the destination to the folder that holds the first dropped path (a
// dropped folder gives its parent). Anything but a file list is refused.
void TakeDroppedDestination(Program& p, const DragData& data, int& effect);

}  // namespace vantreo
