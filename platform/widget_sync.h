#pragma once
// Writes a control's model onto its widget. Only what differs is written, so a
// full pass after every event costs little and raises no needless repaints.
// Widget signals are blocked while writing: changes made by the program never
// come back as user events.

#include <QString>
#include <QWidget>
#include <utility>
#include <vector>

#include "ui/controls.h"
#include "ui/main_window/main_window_model.h"
#include "ui/twips.h"

namespace vantreo {

// Writes the properties every control has: geometry at the scale (offsetY is
// subtracted from the top, for controls on a tab page), enabled, visible, font,
// colour, pointer.
void SyncCommon(const Control& model, QWidget* widget, const TwipScale& scale, int offsetY);

// Writes the kind-specific state: captions, texts, values, entries.
void SyncContent(const Control& model, QWidget* widget);

QColor ToQColor(const Colour& colour, const QWidget* widget);
// A model's font on top of a widget's own, with the fallbacks the desktop is
// likely to have.
QFont ToQFont(const Font& font, const QFont& base);

// The names assistive tools read for the main window's controls that show no
// caption of their own (or only a value): the caption of the control that
// labels them, in the current language. Controls missing here are named by
// their own caption.
std::vector<std::pair<const Control*, QString>> AccessibleNames(const MainWindowModel& form);

// Names a widget, and the parts that assistive tools list on their own (a
// scroll area's viewport and scroll bars, a combo box's list) after it.
void SyncAccessibleName(QWidget* widget, const QString& name);

}  // namespace vantreo
