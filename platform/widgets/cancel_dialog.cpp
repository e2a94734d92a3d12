/*
 * Shows the controller's cancel question and sends the user's answer back through the main window.
 * Texts and place flow from the shared state to the window in Render; the frame the window system
 * reports flows back in ReadFrame. appliedPosition_ links the two directions, so that a place
 * merely reported back does not cause another move. A user's attempt to close counts as No, and
 * the window really closes only after CloseForGood.
 */
#include "platform/widgets/cancel_dialog.h"

#include <QCloseEvent>
#include <QKeyEvent>

#include "platform/widgets/geometry.h"
#include "platform/widgets/main_window.h"
#include "platform/widgets/widget_looks.h"

namespace vantreo {

// A dialog with a title and a close box only: no minimise or maximise.
constexpr Qt::WindowFlags kQuestionFlags =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

// Keeps references to the controller, the window and the question's state, so all three must
// outlive the dialog.
CancelDialog::CancelDialog(MainWindowController& controller, MainWindow& window)
    : QWidget(nullptr, kQuestionFlags),
      controller_(controller),
      window_(window),
      state_(controller.cancelQuestion()),
      message_(new QLabel(this)),
      yes_(new QPushButton(this)),
      no_(new QPushButton(this)) {
  setObjectName(QStringLiteral("frmCancel"));
  // Qt deletes the dialog once a close is accepted, so it must be created with new. A close that
  // closeEvent ignores deletes nothing.
  setAttribute(Qt::WA_DeleteOnClose);
  const TwipScale& scale = window_.scale();
  setFixedSize(scale.Pixels(CancelQuestionLayout::kWidth), scale.Pixels(CancelQuestionLayout::kHeight));
  message_->setObjectName(QStringLiteral("lblMsg"));
  message_->setWordWrap(true);
  yes_->setObjectName(QStringLiteral("cmdYes"));
  no_->setObjectName(QStringLiteral("cmdNo"));
  const std::pair<QWidget*, TwipBox> boxes[] = {
      {message_, CancelQuestionLayout::kMessage}, {yes_, CancelQuestionLayout::kYes}, {no_, CancelQuestionLayout::kNo}};
  for (const auto& [widget, box] : boxes) {
    widget->setFont(ControlFont(widget->font()));
    widget->setGeometry(ToQRect(scale.Rect(box.left, box.top, box.width, box.height)));
  }
  for (QPushButton* button : {yes_, no_}) button->setAutoDefault(false);
  connect(yes_, &QPushButton::clicked, this, [this] { Answer(&MainWindowController::ConfirmCancel); });
  connect(no_, &QPushButton::clicked, this, [this] { Answer(&MainWindowController::DeclineCancel); });
  // Tab order: Yes, No, then the label; Yes has the focus when the window opens.
  setTabOrder(yes_, no_);
  yes_->setFocus();
  // The state's place counts as applied from the start, so Render moves the window only once that
  // place differs.
  appliedPosition_ = QPoint(scale.Pixels(state_.place.left), scale.Pixels(state_.place.top));
}

// Callers make this their last step, since an answer can lead to the dialog being closed.
void CancelDialog::Answer(void (MainWindowController::*answer)()) { window_.Run(answer); }

void CancelDialog::Render() {
  const auto setText = [](auto* widget, const std::string& text) {
    if (const QString q = QString::fromStdString(text); widget->text() != q) widget->setText(q);
  };
  if (windowTitle() != QString::fromStdString(state_.title)) setWindowTitle(QString::fromStdString(state_.title));
  setText(message_, state_.message);
  setText(yes_, state_.yes);
  setText(no_, state_.no);
  const TwipScale& scale = window_.scale();
  const QPoint wanted(scale.Pixels(state_.place.left), scale.Pixels(state_.place.top));
  // Compared with the last place applied or reported, not with pos().
  if (wanted != appliedPosition_) {
    // Recorded before move(), which can run moveEvent and ReadFrame at once; ReadFrame then puts
    // the reported place here.
    appliedPosition_ = wanted;
    move(wanted);
  }
}

void CancelDialog::CloseForGood() {
  // Must be set before close(), whose closeEvent reads it.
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
  // Enter also ends up here when no button has the focus.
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
  // Goes through twips and back, as Render does, so a frame the controller keeps unchanged
  // compares equal despite rounding. If the controller chose another place, say 140 pixels where
  // 100 was reported, the difference remains and the next Render moves the window.
  appliedPosition_ = QPoint(scale.Pixels(frame.left), scale.Pixels(frame.top));
  window_.RenderChanges();
}

}  // namespace vantreo
