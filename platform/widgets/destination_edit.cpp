/*
 * Lets OfferFileDrag judge each stage of a drag and accepts or ignores the event by its answer.
 * QLineEdit's own drag handlers are not called, which keeps dropped text out.
 */
#include "platform/widgets/destination_edit.h"

#include <QDragEnterEvent>
#include <QDropEvent>


namespace vantreo {

DestinationEdit::DestinationEdit(QWidget* parent, FilesDropped dropped)
    : QLineEdit(parent), dropped_(std::move(dropped)) {
  setAcceptDrops(true);
}

void DestinationEdit::dragEnterEvent(QDragEnterEvent* event) {
  if (OfferFileDrag(*event, this, nullptr))
    event->accept();
  else
    event->ignore();
}

void DestinationEdit::dragMoveEvent(QDragMoveEvent* event) {
  // The null handler makes this a test only; dropEvent passes dropped_.
  if (OfferFileDrag(*event, this, nullptr))
    event->accept();
  else
    event->ignore();
}

void DestinationEdit::dropEvent(QDropEvent* event) {
  if (OfferFileDrag(*event, this, &dropped_))
    event->accept();
  else
    event->ignore();
}

}  // namespace vantreo
