#pragma once
// The cancel question's window, rendered from its state. Yes, No, the close
// box and Escape call the controller's answers directly.

#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include "ui/main_window/main_window_controller.h"

namespace vantreo {

class MainWindow;

class CancelDialog : public QWidget {
  Q_OBJECT
 public:
  CancelDialog(MainWindowController& controller, MainWindow& window);

  // Writes the question's texts and place onto the window.
  void Render();
  // Closes the window for good, without asking the controller.
  void CloseForGood();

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
  const CancelQuestionState& state_;
  QLabel* message_;
  QPushButton* yes_;
  QPushButton* no_;
  QPoint appliedPosition_;
  bool closingForGood_ = false;
};

}  // namespace vantreo
