#pragma once
// The cancel question's window, built from its looks. Yes, No, the close box
// and Escape call the controller's answers directly.

#include <QWidget>
#include <map>
#include <string>

#include "ui/main_window/main_window_controller.h"

namespace vantreo {

class MainWindow;

class CancelDialog : public QWidget {
  Q_OBJECT
 public:
  CancelDialog(MainWindowController& controller, MainWindow& window);

  void Sync();
  // Closes the window for good, without asking the controller.
  void CloseForGood();
  QWidget* Widget(const std::string& name) const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Answer(void (MainWindowController::*answer)());
  void ReadFrame();

  MainWindowController& controller_;
  MainWindow& window_;
  const CancelQuestionModel& looks_;
  std::map<std::string, QWidget*> widgets_;
  QPoint appliedPosition_;
  bool closingForGood_ = false;
};

}  // namespace vantreo
