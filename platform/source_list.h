#pragma once
// The list of lstSource. Files dropped from the file manager are handed on as
// a file list; an entry dragged inside the list is reported with its index
// and the pointer's height. Plain presses select as usual.

#include <QListWidget>
#include <functional>

#include "platform/file_drag.h"

class QMimeData;

namespace vantreo {

class SourceList : public QListWidget {
  Q_OBJECT
 public:
  struct Handlers {
    FilesDropped filesDropped;
    // The entry height and the first visible entry, whenever they may have changed.
    std::function<void(int itemHeightPx, int topIndex)> geometry;
    // An entry of this list dragged yPixels below its top edge, or dropped there.
    std::function<void(double yPixels)> entryHovers;
    std::function<void(int row, double yPixels)> entryDropped;
  };
  SourceList(QWidget* parent, Handlers handlers);

  // The format of an entry dragged inside the list: the list's identity and
  // the entry's index, so that only this list's own entries are moved.
  static const QString kEntryMimeType;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  QByteArray Identity() const;
  // The index of the entry this list's own drag carries; -1 for anything else.
  int DraggedRow(const QMimeData& mime) const;
  void StartEntryDrag();
  // Offers the drag to the handlers; true when it is accepted.
  bool OfferDrag(QDropEvent& event, bool drop);
  void ReadGeometry();

  Handlers handlers_;
  QPoint pressPosition_;
  int pressedRow_ = -1;
};

}  // namespace vantreo
