#include "platform/cancel_dialog.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "platform/geometry.h"
#include "platform/main_window.h"
#include "platform/widget_sync.h"

namespace vantreo {

// A dialog with a title and a close box only: no minimise or maximise.
constexpr Qt::WindowFlags kQuestionFlags =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

CancelDialog::CancelDialog(MainWindowController& controller, MainWindow& window)
    : QWidget(nullptr, kQuestionFlags), controller_(controller), window_(window), looks_(controller.cancelLooks()) {
  setObjectName(QString::fromStdString(looks_.window.name));
  setAttribute(Qt::WA_DeleteOnClose);
  const TwipScale& scale = window_.scale();
  setFixedSize(scale.Pixels(looks_.window.width), scale.Pixels(looks_.window.height));
  auto* label = new QLabel(this);
  label->setWordWrap(true);
  widgets_[looks_.lblMsg.name] = label;
  auto* yes = new QPushButton(this);
  auto* no = new QPushButton(this);
  for (QPushButton* button : {yes, no}) button->setAutoDefault(false);
  widgets_[looks_.cmdYes.name] = yes;
  widgets_[looks_.cmdNo.name] = no;
  connect(yes, &QPushButton::clicked, this, [this] { Answer(&MainWindowController::ConfirmCancel); });
  connect(no, &QPushButton::clicked, this, [this] { Answer(&MainWindowController::DeclineCancel); });
  for (auto& [name, widget] : widgets_) widget->setObjectName(QString::fromStdString(name));
  // Tab order: Yes, No, then the label; Yes has the focus when the window opens.
  setTabOrder(yes, no);
  yes->setFocus();
  appliedPosition_ = QPoint(scale.Pixels(looks_.window.left), scale.Pixels(looks_.window.top));
}

void CancelDialog::Answer(void (MainWindowController::*answer)()) { window_.Run(answer); }

QWidget* CancelDialog::Widget(const std::string& name) const {
  auto it = widgets_.find(name);
  return it == widgets_.end() ? nullptr : it->second;
}

void CancelDialog::Sync() {
  if (windowTitle() != QString::fromStdString(looks_.window.caption))
    setWindowTitle(QString::fromStdString(looks_.window.caption));
  const TwipScale& scale = window_.scale();
  const QPoint wanted(scale.Pixels(looks_.window.left), scale.Pixels(looks_.window.top));
  if (wanted != appliedPosition_) {
    appliedPosition_ = wanted;
    move(wanted);
  }
  for (const Control* control : {&looks_.lblMsg, &looks_.cmdYes, &looks_.cmdNo}) {
    SyncCommon(*control, Widget(control->name), scale, 0);
    SyncContent(*control, Widget(control->name));
  }
}

void CancelDialog::CloseForGood() {
  closingForGood_ = true;
  close();
}

void CancelDialog::closeEvent(QCloseEvent* event) {
  if (closingForGood_) {
    event->accept();
    return;
  }
  // The close box answers No; the controller closes the window.
  event->ignore();
  Answer(&MainWindowController::DeclineCancel);
}

void CancelDialog::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) return Answer(&MainWindowController::DeclineCancel);
  // Enter presses the button that has the focus, as Space does.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
    if (auto* button = qobject_cast<QPushButton*>(focusWidget())) return button->click();
  QWidget::keyPressEvent(event);
}

void CancelDialog::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  ReadFrame();
}

void CancelDialog::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  ReadFrame();
}

// The controller keeps where the window system put the question, and may
// centre it again once its frame is known.
void CancelDialog::ReadFrame() {
  const TwipScale& scale = window_.scale();
  const FrameGeometry frame = FrameOf(*this, scale);
  controller_.CancelQuestionFramed(frame);
  appliedPosition_ = QPoint(scale.Pixels(frame.left), scale.Pixels(frame.top));
  Sync();
}

}  // namespace vantreo
