#pragma once
// The list of lstSource. Files dropped from the file manager go to the event
// table as shell drags; an entry dragged inside the list goes there as an
// in-window drag with the entry's index. Plain presses select as usual.

#include <QListWidget>
#include <functional>

#include "ui/controls.h"
#include "ui/events.h"

class QMimeData;

namespace vantreo {

class SourceList : public QListWidget {
  Q_OBJECT
 public:
  using DispatchFn = std::function<void(Event, EventArgs&)>;
  // The list keeps model.itemHeightPx and model.topIndex current.
  SourceList(QWidget* parent, ListBox& listModel, DispatchFn dispatch);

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
  // Offers the drag to the event table; true when it is accepted.
  bool OfferDrag(QDropEvent& event, Event fileEvent, Event entryEvent);
  void ReadGeometry();

  ListBox& model_;
  DispatchFn dispatch_;
  QPoint pressPosition_;
  int pressedRow_ = -1;
};

}  // namespace vantreo
