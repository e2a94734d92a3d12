#pragma once
// The queue's table, lstSource: a row a file, its columns from the queue's
// column model. Files dropped from the file manager are handed on as a file
// list; a row dragged inside the table is reported with its index and the
// pointer's height. Plain presses select as usual.

#include <QTableView>
#include <functional>

#include "platform/widgets/file_drag.h"

class QMimeData;

namespace vantreo {

class SourceList : public QTableView {
  Q_OBJECT
 public:
  struct Handlers {
    FilesDropped filesDropped;
    // The row height and the first visible row, whenever they may have changed.
    std::function<void(int rowHeightPx, int topRow)> geometry;
    // A row of this table dragged yPixels below the top of its rows, or dropped there.
    std::function<void(double yPixels)> entryHovers;
    std::function<void(int row, double yPixels)> entryDropped;
  };
  SourceList(QWidget* parent, Handlers handlers);

  // Lays the columns out over the table's width: the status and the numbers
  // as wide as they need (a long status, a failure's reason, no more than
  // a third of the width), the name as wide as it needs of the rest, the
  // folder what is left (at least a tenth, elided in its middle); never a
  // horizontal scroll bar.
  void FitColumns();
  // The selected rows, by index.
  std::vector<bool> SelectedRows() const;
  // Selects exactly the rows given, without a word to the program.
  void ShowSelection(const std::vector<bool>& selected);

  // The format of a row dragged inside the table: the table's identity and
  // the row's index, so that only this table's own rows are moved.
  static const QString kEntryMimeType;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  int sizeHintForColumn(int column) const override;

 private:
  QByteArray Identity() const;
  // The index of the row this table's own drag carries; -1 for anything else.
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
