#pragma once
// The cancel confirmation window, built from its model. Its events go through
// the same event table as the main window's.

#include <QWidget>
#include <functional>
#include <map>

#include "ui/frm_cancel.h"
#include "ui/events.h"

namespace vantreo {

class CancelDialog : public QWidget {
  Q_OBJECT
 public:
  using DispatchFn = std::function<void(const std::string&, Event, EventArgs&)>;
  CancelDialog(FrmCancelModel& model, DispatchFn dispatch);

  void Sync();
  // Closes the window for good, without asking the event table.
  void CloseForGood();
  QWidget* Widget(const std::string& name) const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void ReadFrame();

  FrmCancelModel& model_;
  DispatchFn dispatch_;
  std::map<std::string, QWidget*> widgets_;
  QPoint appliedPosition_;
  bool closingForGood_ = false;
};

}  // namespace vantreo
