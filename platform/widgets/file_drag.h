#pragma once
// Drags from the file manager: a list of local files, or something else.

#include <QDropEvent>
#include <functional>
#include <string>
#include <vector>

#include "ui/events.h"

class QMimeData;
class QObject;

namespace vantreo {

// The file list a drag carries: the local files of its URL list, in order,
// each without a trailing "/" (the root stays "/"). Anything else is no file
// list.
DragData FileDragData(const QMimeData& mime);

using FilesDropped = std::function<void(const std::vector<std::string>&)>;

// Offers the copy effect for a file list, nothing for anything else. A drop
// (dropped set) hands the files on once the drop has ended, so that the file
// manager is told the drop is taken before what the files bring (a modal
// box) is shown; receiver bounds that call's life. True when the drag is
// accepted.
bool OfferFileDrag(QDropEvent& event, QObject* receiver, const FilesDropped* dropped);

}  // namespace vantreo
