/*
 * Shows a plain caption as an HTML anchor that QLabel itself handles, and keeps the plain form for
 * comparing and measuring.
 */
#include "platform/link_label.h"

#include <QPainter>

namespace vantreo {

LinkLabel::LinkLabel(QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::RichText);
  setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // Keyboard access gives the label the focus by Tab and opens the link by Enter.
  setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  connect(this, &QLabel::linkActivated, this, [this] { emit activated(); });
}

void LinkLabel::SetCaption(const QString& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  setText(QStringLiteral("<a href=\"open\">%1</a>").arg(caption.toHtmlEscaped()));
  setAccessibleName(caption);
}

void LinkLabel::paintEvent(QPaintEvent* event) {
  {
    // The inner scope ends this painter before QLabel::paintEvent opens its own on the same
    // widget.
    QPainter painter(this);
    const int textWidth = fontMetrics().horizontalAdvance(caption_) + 2 * fontMetrics().averageCharWidth();
    // The text is right-aligned, so the strip ends at the right edge.
    const QRect behind(width() - textWidth, 0, textWidth, height());
    painter.fillRect(behind, palette().color(backgroundRole()));
  }
  QLabel::paintEvent(event);
}

}  // namespace vantreo
