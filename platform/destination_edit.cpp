/*
 * Passes each stage of a drag through OfferDrag to OfferFileDrag, whose answer alone decides
 * between accept and ignore. QLineEdit's own drag handlers are not called, so its text drop never
 * runs.
 */
#include "platform/destination_edit.h"

#include <QDragEnterEvent>
#include <QDropEvent>

#include "platform/file_drag.h"

namespace vantreo {

DestinationEdit::DestinationEdit(QWidget* parent, DispatchFn dispatch)
    : QLineEdit(parent), dispatch_(std::move(dispatch)) {
  setAcceptDrops(true);
}

bool DestinationEdit::OfferDrag(QDropEvent& event, Event fileEvent) {
  return OfferFileDrag(event, fileEvent, dispatch_);
}

void DestinationEdit::dragEnterEvent(QDragEnterEvent* event) {
  if (OfferDrag(*event, Event::FileDragOver))
    event->accept();
  else
    event->ignore();
}

// Asks again on every move, so the answer may differ from the one given on entry.
void DestinationEdit::dragMoveEvent(QDragMoveEvent* event) {
  if (OfferDrag(*event, Event::FileDragOver))
    event->accept();
  else
    event->ignore();
}

void DestinationEdit::dropEvent(QDropEvent* event) {
  if (OfferDrag(*event, Event::FileDrop))
    event->accept();
  else
    event->ignore();
}

}  // namespace vantreo
