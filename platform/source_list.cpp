/*
 * Adds two kinds of drag to a list widget: its own entries and files from outside. A left press
 * records a row, enough movement starts a drag carrying the list's identity and that row, and
 * enter, move and drop events all go through OfferDrag, which tells the two kinds apart. The list
 * moves nothing itself; it reports rows, heights and geometry to the handlers.
 */
#include "platform/source_list.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>

namespace vantreo {

const QString SourceList::kEntryMimeType = QStringLiteral("application/x-vantreo-source-entry");

SourceList::SourceList(QWidget* parent, Handlers handlers) : QListWidget(parent), handlers_(std::move(handlers)) {
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setDragDropMode(QAbstractItemView::NoDragDrop);
  // Must follow setDragDropMode, which turns drops off in this mode.
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
}

void SourceList::ReadGeometry() {
  // An empty list has no entry to measure, so the font height stands in, and the top index falls
  // back to 0.
  const int height = count() > 0 ? visualItemRect(item(0)).height() : 0;
  const QModelIndex top = indexAt(QPoint(0, 0));
  handlers_.geometry(height > 0 ? height : fontMetrics().height(), top.isValid() ? top.row() : 0);
}

void SourceList::resizeEvent(QResizeEvent* event) {
  QListWidget::resizeEvent(event);
  ReadGeometry();
}

void SourceList::scrollContentsBy(int dx, int dy) {
  QListWidget::scrollContentsBy(dx, dy);
  ReadGeometry();
}

void SourceList::mousePressEvent(QMouseEvent* event) {
  pressPosition_ = event->position().toPoint();
  // -1 means no drag can start: another button was used, or the press hit no entry.
  pressedRow_ = event->button() == Qt::LeftButton ? indexAt(pressPosition_).row() : -1;
  QListWidget::mousePressEvent(event);
}

void SourceList::mouseMoveEvent(QMouseEvent* event) {
  const bool held = event->buttons() & Qt::LeftButton;
  // Horizontal and vertical movement add up: 6 right and 5 down make 11, enough for a start
  // distance of 10.
  const int distance = (event->position().toPoint() - pressPosition_).manhattanLength();
  if (held && pressedRow_ >= 0 && distance >= QApplication::startDragDistance()) {
    StartEntryDrag();
    return;
  }
  QListWidget::mouseMoveEvent(event);
}

void SourceList::StartEntryDrag() {
  auto* mime = new QMimeData;
  mime->setData(kEntryMimeType, Identity() + ' ' + QByteArray::number(pressedRow_));
  // Cleared before exec, which runs its own event loop, so one press starts at most one drag.
  pressedRow_ = -1;
  // The drag machinery deletes the drag object once it is over.
  auto* drag = new QDrag(this);
  drag->setMimeData(mime);
  drag->exec(Qt::MoveAction);
  // The button's release went to the drag, so the list stops selecting here.
  setState(QAbstractItemView::NoState);
}

QByteArray SourceList::Identity() const {
  return QByteArray::number(QCoreApplication::applicationPid()) + ' ' +
         QByteArray::number(reinterpret_cast<quintptr>(this));
}

int SourceList::DraggedRow(const QMimeData& mime) const {
  const QList<QByteArray> parts = mime.data(kEntryMimeType).split(' ');
  // The data reads "process address row": "4211 9000 7" gives row 7 only in process 4211 and the
  // list at 9000. Without this format the split yields one empty part, hence -1.
  if (parts.size() != 3 || parts[0] + ' ' + parts[1] != Identity()) return -1;
  bool valid = false;
  const int row = parts[2].toInt(&valid);
  return valid ? row : -1;
}

bool SourceList::OfferDrag(QDropEvent& event, bool drop) {
  // Refreshed first, so the handlers turn the pointer's height into an entry with current
  // measures.
  ReadGeometry();
  if (const int row = DraggedRow(*event.mimeData()); row >= 0) {
    if (drop)
      handlers_.entryDropped(row, event.position().y());
    else
      handlers_.entryHovers(event.position().y());
    event.setDropAction(Qt::MoveAction);
    return true;
  }
  return OfferFileDrag(event, drop ? &handlers_.filesDropped : nullptr);
}

void SourceList::dragEnterEvent(QDragEnterEvent* event) {
  if (OfferDrag(*event, false))
    event->accept();
  else
    event->ignore();
}

void SourceList::dragMoveEvent(QDragMoveEvent* event) {
  if (OfferDrag(*event, false))
    event->accept();
  else
    event->ignore();
}

void SourceList::dropEvent(QDropEvent* event) {
  if (OfferDrag(*event, true))
    event->accept();
  else
    event->ignore();
}

}  // namespace vantreo
