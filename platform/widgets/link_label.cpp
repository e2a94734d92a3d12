/*
 * Makes a text label act as a link: keys, mouse clicks and the press action of assistive tools all
 * end in the clicked signal. LinkAccessible presents the label to those tools, through a factory
 * installed with the first label. TextRect gives the click test, the background fill and the focus
 * frame the same area.
 */
#include "platform/widgets/link_label.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace vantreo {
namespace {

// A link with one action of its own, press, besides taking the focus.
class LinkAccessible : public QAccessibleWidget {
 public:
  explicit LinkAccessible(LinkLabel* link) : QAccessibleWidget(link, QAccessible::Link) {}

  QString text(QAccessible::Text kind) const override {
    // A name set on the widget wins; otherwise the shown text serves.
    if (kind == QAccessible::Name && widget()->accessibleName().isEmpty())
      return static_cast<const QLabel*>(widget())->text().trimmed();
    return QAccessibleWidget::text(kind);
  }
  QStringList actionNames() const override {
    if (!widget()->isEnabled()) return {};
    return QStringList{pressAction()} + QAccessibleWidget::actionNames();
  }
  void doAction(const QString& name) override {
    // No key or mouse event is involved here, so the enabled state has to be checked by hand.
    if (name == pressAction() && widget()->isEnabled())
      emit static_cast<LinkLabel*>(widget())->clicked();
    else
      QAccessibleWidget::doAction(name);
  }
};

// Null for other objects leaves them to Qt's remaining factories.
QAccessibleInterface* LinkFactory(const QString&, QObject* object) {
  auto* link = qobject_cast<LinkLabel*>(object);
  return link ? new LinkAccessible(link) : nullptr;
}

}  // namespace

LinkLabel::LinkLabel(QWidget* parent) : QLabel(parent) {
  // Assistive tools see every such label as a link from the first one on,
  // before anything asks how to present it.
  static const bool exposed = (QAccessible::installFactory(&LinkFactory), true);
  (void)exposed;
  setFocusPolicy(Qt::StrongFocus);
  setWordWrap(false);
}

void LinkLabel::keyPressEvent(QKeyEvent* event) {
  // Enter on the keypad carries KeypadModifier, so it is allowed; combinations such as Ctrl+Enter
  // go on to QLabel.
  const int key = event->key();
  if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier)
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
      emit clicked();
      return;
    }
  QLabel::keyPressEvent(event);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && TextRect().contains(event->position().toPoint())) emit clicked();
  QLabel::mouseReleaseEvent(event);
}

QRect LinkLabel::TextRect() const {
  const QRect box = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
  // Clipped to the label, so text too long for it does not extend the link beyond its edges.
  return style()->itemTextRect(fontMetrics(), box, static_cast<int>(alignment()), isEnabled(), text()) & rect();
}

// The focus is drawn around the text, as the desktop draws it on a link.
void LinkLabel::paintEvent(QPaintEvent* event) {
  if (fillBehindText_) {
    // This painter ends with the block, before QLabel opens its own on the same widget. The fill
    // comes first so that the text lands on it.
    QPainter painter(this);
    // With an average width of 7 pixels, the fill reaches 7 pixels past the text on either side,
    // as far as the label allows.
    const int space = fontMetrics().averageCharWidth();
    painter.fillRect(TextRect().adjusted(-space, 0, space, 0) & rect(), palette().color(backgroundRole()));
  }
  QLabel::paintEvent(event);
  if (!hasFocus()) return;
  QPainter painter(this);
  QStyleOptionFocusRect option;
  option.initFrom(this);
  option.rect = TextRect().adjusted(-1, 0, 1, 0) & rect();
  style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
}

}  // namespace vantreo
