#include "platform/widgets/source_list.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QUrl>
#include <algorithm>

#include "ui/queue/queue_columns.h"

namespace vantreo {
namespace {

// The share of the table's width that the status may take at most, so that
// the name and the numbers stay in sight beside a failure's reason; and the
// share the folder keeps however long the names are.
constexpr int kStatusShareDivisor = 3;
constexpr int kFolderLeastShareDivisor = 10;

}  // namespace

const QString SourceList::kEntryMimeType = QStringLiteral("application/x-vantreo-source-entry");

SourceList::SourceList(QWidget* parent, Handlers handlers) : QTableView(parent), handlers_(std::move(handlers)) {
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setDragDropMode(QAbstractItemView::NoDragDrop);
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setTextElideMode(Qt::ElideMiddle);
  setWordWrap(false);
  setShowGrid(false);
  setTabKeyNavigation(false);
  setContextMenuPolicy(Qt::CustomContextMenu);
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  horizontalHeader()->setHighlightSections(false);
}

void SourceList::FitColumns() {
  QHeaderView* header = horizontalHeader();
  // A column fitted to its contents measures each cell it looks at, and a
  // row changes at every progress line: with thousands of files queued the
  // widths fit the rows in sight, not the first thousand rows.
  verticalHeader()->setResizeContentsPrecision(0);
  header->setResizeContentsPrecision(0);
  for (const QueueColumn column : kQueueColumns) {
    const bool rest = column == QueueColumn::Folder;
    header->setSectionResizeMode(static_cast<int>(column), rest ? QHeaderView::Stretch : QHeaderView::ResizeToContents);
  }
}

int SourceList::sizeHintForColumn(int column) const {
  const int wanted = QTableView::sizeHintForColumn(column);
  const int width = viewport()->width();
  if (column == static_cast<int>(QueueColumn::Status)) return std::min(wanted, width / kStatusShareDivisor);
  if (column != static_cast<int>(QueueColumn::Name)) return wanted;
  // The name as wide as it needs of what the other columns leave, the
  // folder keeping its least share.
  int left = width - width / kFolderLeastShareDivisor;
  for (const QueueColumn other : kQueueColumns)
    if (other != QueueColumn::Name && other != QueueColumn::Folder)
      left -= std::max(sizeHintForColumn(static_cast<int>(other)),
                       horizontalHeader()->sectionSizeHint(static_cast<int>(other)));
  return std::clamp(left, 0, wanted);
}

std::vector<bool> SourceList::SelectedRows() const {
  std::vector<bool> selected(model() ? static_cast<std::size_t>(model()->rowCount()) : 0, false);
  if (!selectionModel()) return selected;
  for (const QModelIndex& index : selectionModel()->selectedRows())
    if (index.row() >= 0 && static_cast<std::size_t>(index.row()) < selected.size()) selected[index.row()] = true;
  return selected;
}

void SourceList::ShowSelection(const std::vector<bool>& selected) {
  if (!selectionModel() || SelectedRows() == selected) return;
  QItemSelection selection;
  for (std::size_t row = 0; row < selected.size(); ++row)
    if (selected[row]) {
      const QModelIndex first = model()->index(static_cast<int>(row), 0);
      selection.select(first, model()->index(static_cast<int>(row), model()->columnCount() - 1));
    }
  const QSignalBlocker block(selectionModel());
  selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
  viewport()->update();
}

void SourceList::ReadGeometry() {
  const int height = model() && model()->rowCount() > 0 ? rowHeight(0) : 0;
  const int top = rowAt(0);
  handlers_.geometry(height > 0 ? height : verticalHeader()->defaultSectionSize(), top >= 0 ? top : 0);
}

void SourceList::resizeEvent(QResizeEvent* event) {
  QTableView::resizeEvent(event);
  ReadGeometry();
}

void SourceList::scrollContentsBy(int dx, int dy) {
  QTableView::scrollContentsBy(dx, dy);
  ReadGeometry();
}

void SourceList::mousePressEvent(QMouseEvent* event) {
  pressPosition_ = event->position().toPoint();
  pressedRow_ = event->button() == Qt::LeftButton ? indexAt(pressPosition_).row() : -1;
  QTableView::mousePressEvent(event);
}

void SourceList::mouseMoveEvent(QMouseEvent* event) {
  const bool held = event->buttons() & Qt::LeftButton;
  const int distance = (event->position().toPoint() - pressPosition_).manhattanLength();
  if (held && pressedRow_ >= 0 && distance >= QApplication::startDragDistance()) {
    StartEntryDrag();
    return;
  }
  QTableView::mouseMoveEvent(event);
}

void SourceList::StartEntryDrag() {
  auto* mime = new QMimeData;
  mime->setData(kEntryMimeType, Identity() + ' ' + QByteArray::number(pressedRow_));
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
  if (parts.size() != 3 || parts[0] + ' ' + parts[1] != Identity()) return -1;
  bool valid = false;
  const int row = parts[2].toInt(&valid);
  return valid ? row : -1;
}

bool SourceList::OfferDrag(QDropEvent& event, bool drop) {
  ReadGeometry();
  if (const int row = DraggedRow(*event.mimeData()); row >= 0) {
    if (drop)
      handlers_.entryDropped(row, event.position().y());
    else
      handlers_.entryHovers(event.position().y());
    event.setDropAction(Qt::MoveAction);
    return true;
  }
  return OfferFileDrag(event, this, drop ? &handlers_.filesDropped : nullptr);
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
