#pragma once
// The source queue in lstSource: filled through the open dialog, by files
// dropped from the file manager and from the command line, emptied with
// Delete, reordered by dragging an entry inside the list. Every change of the
// entry count recomputes the window layout.

#include <string>
#include <vector>

#include "core/queue/source_queue.h"
#include "ui/events.h"
#include "ui/form1.h"
#include "ui/session.h"

namespace vantreo {

// Writes the queue's entries into the list; an entry keeps its selection
// wherever it moved, a new entry is not selected.
void ShowQueue(ListBox& list, const SourceQueue& queue);

// Offers a copy when the drag carries a file list, no drop otherwise.
DropEffect AcceptFileDrag(const DragData& data);

// Appends the paths not yet queued, in order, then recomputes the layout.
void AddSources(Session& session, const std::vector<std::string>& paths);

// Asks for files with the open dialog and appends those not yet queued. The
// layout is recomputed even when the dialog was cancelled.
void AddSourcesByDialog(Session& session);

// Appends the dropped paths not yet queued, in the file manager's order.
// Anything but a file list is refused.
DropEffect AddDroppedSources(Session& session, const DragData& data);

// On the release of Delete, removes every selected entry, keeping the order of
// the others.
void RemoveSelectedSources(Session& session, Key key);

// While an entry is dragged inside the list, the entry under the pointer
// (yPixels below the list's top edge) becomes the current entry.
void SourceDragOver(ListBox& list, double yPixels);

// Moves the dragged entry to the index under the pointer; the entries in
// between shift by one place towards its old place.
void SourceDragDrop(Session& session, int draggedIndex, double yPixels);

}  // namespace vantreo
