/*
 * Answers the Qt views by asking the controller at each call, so cells, paths and headers are as
 * fresh as its state. Only the row count is held here, and only Reset takes it over, between its
 * begin and end signals. Until then the views work with the old count, even if the queue has
 * already grown or shrunk; the change signals stay within that count.
 */
#include "platform/widgets/queue_table_model.h"

namespace vantreo {
namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

QueueTableModel::QueueTableModel(const MainWindowController& controller, QObject* parent)
    : QAbstractTableModel(parent), controller_(controller) {}

// A valid parent is a cell, and the cells of a flat table have no children.
int QueueTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int QueueTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(kQueueColumnCount);
}

QVariant QueueTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rows_ || index.column() >= static_cast<int>(kQueueColumnCount)) return {};
  const auto row = static_cast<std::size_t>(index.row());
  const QueueColumn column = kQueueColumns[static_cast<std::size_t>(index.column())];
  switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
      return Q(controller_.QueueCell(row, column));
    // The queue can be shorter than rows_ until the next Reset, so the row is checked against the
    // queue itself.
    case Qt::ToolTipRole:
      // The whole path, wherever the pointer is on the row.
      return row < controller_.state().queue.rows.size() ? Q(controller_.state().queue.rows[row].path) : QVariant();
    default:
      return {};
  }
}

QVariant QueueTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= static_cast<int>(kQueueColumnCount)) return {};
  if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole) return {};
  return Q(controller_.state().texts.columns[static_cast<std::size_t>(section)]);
}

Qt::ItemFlags QueueTableModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void QueueTableModel::Reset() {
  beginResetModel();
  rows_ = static_cast<int>(controller_.state().queue.rows.size());
  endResetModel();
}

void QueueTableModel::RowChanged(std::size_t row) {
  // A row the views do not know yet is passed over: with rows_ at 3, row 3 is dropped and appears
  // with the next Reset.
  if (row >= static_cast<std::size_t>(rows_)) return;
  const int r = static_cast<int>(row);
  emit dataChanged(index(r, 0), index(r, static_cast<int>(kQueueColumnCount) - 1), {Qt::DisplayRole});
}

void QueueTableModel::AllRowsChanged() {
  // Without rows the last index would be in row -1, which is not valid.
  if (rows_ == 0) return;
  emit dataChanged(index(0, 0), index(rows_ - 1, static_cast<int>(kQueueColumnCount) - 1), {Qt::DisplayRole});
}

void QueueTableModel::HeadersChanged() {
  emit headerDataChanged(Qt::Horizontal, 0, static_cast<int>(kQueueColumnCount) - 1);
}

}  // namespace vantreo
