/*
 * Writes a folder into txtDestination from the folder chooser or from a drop, and leaves the old
 * text when neither yields one.
 */
#include "ui/destination_view.h"

#include "core/queue/destination.h"
#include "ui/queue_view.h"

namespace vantreo {

void ChooseDestination(Form1Model& form, Desktop& desktop) {
  Control& destination = form.txtDestination;
  if (const std::optional<std::string> folder = desktop.AskDestinationFolder(destination.caption))
    destination.caption = DestinationFromFolder(*folder);
}

DropEffect TakeDroppedDestination(Form1Model& form, const DragData& data) {
  const DropEffect effect = AcceptFileDrag(data);
  if (effect != DropEffect::Copy) return effect;
  if (const std::optional<std::string> destination = DestinationFromDrop(data.files))
    form.txtDestination.caption = *destination;
  // The effect is AcceptFileDrag's answer, so it stays Copy even when DestinationFromDrop finds no
  // destination.
  return effect;
}

}  // namespace vantreo
