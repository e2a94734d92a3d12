/*
 * Ties four key sequences to a step of +1 or -1; the page is read from the controller's state when
 * a key is pressed, not when it is bound.
 */
#include "platform/widgets/page_keys.h"

#include <QKeySequence>
#include <QShortcut>
#include <utility>

#include "platform/widgets/main_window.h"
#include "ui/main_window/page_order.h"

namespace vantreo {

void AddPageKeys(MainWindow& window) {
  const std::pair<QKeySequence, int> keys[] = {
      {QKeySequence(Qt::CTRL | Qt::Key_Tab), 1},
      {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), -1},
      {QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1},
      {QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1},
  };
  for (const auto& [sequence, step] : keys) {
    // The window is the shortcut's parent and deletes it, so the captured reference goes with it.
    auto* shortcut = new QShortcut(sequence, &window);
    QObject::connect(shortcut, &QShortcut::activated, &window, [&window, step] {
      window.Run(&MainWindowController::ShowPage, NeighbourPage(window.controller().state().page, step));
    });
  }
}

}  // namespace vantreo
