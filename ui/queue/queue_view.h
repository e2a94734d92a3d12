#pragma once
// The source queue in lstSource: what the list shows of the queue, and where
// an entry dragged inside the list lands.

#include <string>
#include <vector>

#include "core/queue/source_queue.h"
#include "ui/controls.h"
#include "ui/events.h"

namespace vantreo {

// Writes the queue's entries into the list; an entry keeps its selection
// wherever it moved, a new entry is not selected.
void ShowQueue(ListBox& list, const SourceQueue& queue);

// Offers a copy when the drag carries a file list, no drop otherwise.
DropEffect AcceptFileDrag(const DragData& data);

// The indexes of the selected entries, in order.
std::vector<std::size_t> SelectedEntries(const ListBox& list);

// The entry under a pointer yPixels below the list's top edge: whole entry
// heights from the first visible entry, never past the last entry; -1 for an
// empty list.
int IndexUnderPointer(const ListBox& list, double yPixels);

}  // namespace vantreo
