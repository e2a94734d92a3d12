#pragma once
// Writes a control's model onto its widget. Only what differs is written, so a
// full pass after every event costs little and raises no needless repaints.
// Widget signals are blocked while writing: changes made by the program never
// come back as user events.

#include <QWidget>

#include "ui/controls.h"

namespace vantreo {

// Writes the properties every control has: geometry (offsetY is subtracted from
// the top, for controls on a tab page), enabled, visible, font, colour, pointer.
void SyncCommon(const Control& model, QWidget* widget, int offsetY);

// Writes the kind-specific state: captions, texts, values, entries.
void SyncContent(const Control& model, QWidget* widget);

QColor ToQColor(const Colour& colour, const QWidget* widget);

}  // namespace vantreo
