/*
 * Sets fonts, text colours and accessible names on the widgets handed in and keeps no state
 * between calls. ToneColour only picks a colour; SetTextColour writes one into the widget's
 * palette, and LookLikeALink goes through it too.
 */
#include "platform/widgets/widget_looks.h"

#include <QAbstractScrollArea>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QPalette>

namespace vantreo {
namespace {

// The status colours: blue while a batch runs, green for success, red for a failure.
constexpr QRgb kBusy = qRgb(0, 0, 255);
constexpr QRgb kSuccess = qRgb(0, 192, 0);
constexpr QRgb kFailure = qRgb(255, 0, 0);
constexpr double kPointSize = 9.75;

void NameWidget(QWidget* widget, const QString& name) {
  // Setting a name notifies assistive tools even when it is the same, so an equal one is not
  // written.
  if (widget->accessibleName() != name) widget->setAccessibleName(name);
}

}  // namespace

QFont ControlFont(const QFont& base, bool bold, const QString& family) {
  QFont font(base);
  font.setFamilies({family, QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans"), QStringLiteral("Sans Serif")});
  font.setPointSizeF(kPointSize);
  // Written in both cases: a bold base comes out regular unless bold is asked for.
  font.setBold(bold);
  return font;
}

QColor ToneColour(Tone tone, const QWidget* widget) {
  switch (tone) {
    case Tone::Busy:
      return QColor(kBusy);
    case Tone::Success:
      return QColor(kSuccess);
    case Tone::Failure:
      return QColor(kFailure);
    case Tone::Normal:
      break;
  }
  // The application's palette is asked, not the widget's own, which may carry colours set on it or
  // inherited from its container.
  return QApplication::palette(widget).color(QPalette::ButtonText);
}

void SetTextColour(QWidget* widget, const QColor& colour) {
  QPalette palette = widget->palette();
  // A colour the widget only inherits would follow its container's.
  if (widget->testAttribute(Qt::WA_SetPalette) && palette.color(QPalette::WindowText) == colour) return;
  palette.setColor(QPalette::WindowText, colour);
  widget->setPalette(palette);
}

void LookLikeALink(QWidget* widget) {
  QFont font = widget->font();
  font.setUnderline(true);
  widget->setFont(font);
  SetTextColour(widget, QApplication::palette(widget).color(QPalette::Link));
  widget->setCursor(Qt::PointingHandCursor);
}

void SetAccessibleName(QWidget* widget, const QString& name) {
  NameWidget(widget, name);
  // The search takes in all descendants, so a widget nested deeper in the scroll area loses a name
  // of its own to this one.
  if (qobject_cast<QAbstractScrollArea*>(widget))
    for (QWidget* part : widget->findChildren<QWidget*>()) NameWidget(part, name);
  if (auto* combo = qobject_cast<QComboBox*>(widget)) NameWidget(combo->view(), name);
}

}  // namespace vantreo
