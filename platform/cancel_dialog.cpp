#include "platform/cancel_dialog.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>

#include "platform/geometry.h"
#include "platform/widget_sync.h"

namespace vantreo {

CancelDialog::CancelDialog(FrmCancelModel& model, DispatchFn dispatch)
    : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      model_(model),
      dispatch_(std::move(dispatch)) {
  setObjectName(QString::fromStdString(model_.window.name));
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedSize(Px(model_.window.width), Px(model_.window.height));
  auto* label = new QLabel(this);
  label->setWordWrap(true);
  widgets_[model_.lblMsg.name] = label;
  for (Control* button : {&model_.cmdYes, &model_.cmdNo}) {
    auto* widget = new QPushButton(this);
    widget->setAutoDefault(false);
    widgets_[button->name] = widget;
    const std::string name = button->name;
    connect(widget, &QPushButton::clicked, this, [this, name] {
      EventArgs args;
      dispatch_(name, Event::Click, args);
    });
  }
  for (auto& [name, widget] : widgets_) widget->setObjectName(QString::fromStdString(name));
  // Tab order: Yes, No, then the label; Yes has the focus when the window opens.
  setTabOrder(widgets_[model_.cmdYes.name], widgets_[model_.cmdNo.name]);
  widgets_[model_.cmdYes.name]->setFocus();
  appliedPosition_ = QPoint(Px(model_.window.left), Px(model_.window.top));
}

QWidget* CancelDialog::Widget(const std::string& name) const {
  auto it = widgets_.find(name);
  return it == widgets_.end() ? nullptr : it->second;
}

void CancelDialog::Sync() {
  if (windowTitle() != QString::fromStdString(model_.window.caption))
    setWindowTitle(QString::fromStdString(model_.window.caption));
  const QPoint wanted(Px(model_.window.left), Px(model_.window.top));
  if (wanted != appliedPosition_) {
    appliedPosition_ = wanted;
    move(wanted);
  }
  for (Control* control : model_.Controls()) {
    SyncCommon(*control, Widget(control->name), 0);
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
  // The close box: the event table decides, and closes the window if it wants.
  event->ignore();
  EventArgs args;
  dispatch_(model_.window.name, Event::QueryUnload, args);
}

void CancelDialog::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  ReadFrame();
}

void CancelDialog::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  ReadFrame();
}

void CancelDialog::ReadFrame() {
  ReadFrameGeometry(*this, model_.window);
  appliedPosition_ = QPoint(Px(model_.window.left), Px(model_.window.top));
}

}  // namespace vantreo
