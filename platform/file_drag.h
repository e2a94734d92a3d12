#pragma once
// Drags from the file manager: a list of local files, or something else.

#include <QDropEvent>
#include <functional>

#include "ui/events.h"

class QMimeData;

namespace vantreo {

// The file list a drag carries: the local files of its URL list, in order,
// each without a trailing "/" (the root stays "/"). Anything else is no file
// list.
DragData FileDragData(const QMimeData& mime);

// Hands a drag to the event table as a file-manager drag event; true when the
// handler offers the copy effect.
bool OfferFileDrag(QDropEvent& event, Event fileEvent, const std::function<void(Event, EventArgs&)>& dispatch);

}  // namespace vantreo
