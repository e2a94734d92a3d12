#pragma once
// Answers the next file dialog the program opens, as a user would, from
// inside the dialog's own modal loop.

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QTimer>
#include <functional>
#include <memory>

#include "support/qt_event_loop.h"

namespace vantreo::test {

// Waits for a file dialog to open, then lets answer act on it. When none has
// opened within the ceiling, whatever modal window is open is closed, so that
// the test fails instead of hanging.
inline void AnswerFileDialog(std::function<void(QFileDialog&)> answer) {
  auto* timer = new QTimer;
  auto started = std::make_shared<QElapsedTimer>();
  started->start();
  QObject::connect(timer, &QTimer::timeout, timer, [timer, started, answer] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog && dialog->isVisible()) {
      answer(*dialog);
    } else if (!started->hasExpired(kConditionCeilingMs)) {
      return;
    } else if (QWidget* modal = QApplication::activeModalWidget()) {
      modal->close();
    }
    timer->deleteLater();
  });
  timer->start(20);
}

}  // namespace vantreo::test
