#pragma once
// The queue's table for the Qt views: one adapter over the controller, whose
// cells come from the queue's column model. Rows and cells are read, never
// stored here.

#include <QAbstractTableModel>

#include "ui/main_window/main_window_controller.h"

namespace vantreo {

class QueueTableModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  QueueTableModel(const MainWindowController& controller, QObject* parent);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // The queue changed: every row is read again.
  void Reset();
  // The row's cells changed.
  void RowChanged(std::size_t row);
  // Every row's cells changed, the rows being the same files: one signal for
  // them all, however many they are.
  void AllRowsChanged();
  // The headers follow the language.
  void HeadersChanged();

 private:
  const MainWindowController& controller_;
  int rows_ = 0;  // as the views know it
};

}  // namespace vantreo
