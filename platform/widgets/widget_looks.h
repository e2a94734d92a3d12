#pragma once
// How the windows' controls look beyond their texts: their fonts, the
// colours of the status tones, links and names for assistive tools.

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

#include "ui/main_window/main_window_state.h"

namespace vantreo {

// The windows' font on top of a widget's own: Verdana where installed, else
// the fallbacks the desktop is likely to have.
QFont ControlFont(const QFont& base, bool bold = false, const QString& family = QStringLiteral("Verdana"));

// The colour of a tone: the desktop's button text, or blue, green, red.
QColor ToneColour(Tone tone, const QWidget* widget);

// A widget's own text colour, written only when it differs; from then on it
// no longer follows its container's.
void SetTextColour(QWidget* widget, const QColor& colour);

// Underlined in the desktop's link colour, under a pointing hand.
void LookLikeALink(QWidget* widget);

// Names a widget for assistive tools, and the parts they list on their own
// (a scroll area's viewport and scroll bars, a combo box's list) after it.
void SetAccessibleName(QWidget* widget, const QString& name);

}  // namespace vantreo
