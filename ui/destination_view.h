#pragma once
// The destination folder in txtDestination: chosen with the folder chooser or
// taken from what is dropped on the box.

#include "ui/events.h"
#include "ui/form1.h"
#include "ui/ports.h"

namespace vantreo {

// Opens the chooser in the current destination; a picked folder becomes the
// destination, a cancelled chooser changes nothing.
void ChooseDestination(Form1Model& form, Desktop& desktop);

// Sets the destination to the folder that holds the first dropped path (a
// dropped folder gives its parent). Anything but a file list is refused.
DropEffect TakeDroppedDestination(Form1Model& form, const DragData& data);

}  // namespace vantreo
