#pragma once
// The source queue in lstSource: the rows the list shows of the queue, and
// where an entry dragged inside the list lands.

#include <string>
#include <vector>

#include "core/queue/source_queue.h"
#include "ui/events.h"
#include "ui/queue/queue_state.h"

namespace vantreo {

// Writes the queue's entries into the rows; a file keeps its selection
// wherever it moved, a new one is not selected.
void ShowQueue(QueueLooks& list, const SourceQueue& queue);

// True when the rows show the queue's entries, in its order.
bool ShowsQueue(const QueueLooks& list, const SourceQueue& queue);

// Offers a copy when the drag carries a file list, no drop otherwise.
DropEffect AcceptFileDrag(const DragData& data);

// The indexes of the selected rows, in order.
std::vector<std::size_t> SelectedEntries(const QueueLooks& list);

// The row under a pointer yPixels below the list's top edge: whole row
// heights from the first row in sight, never past the last row; -1 for an
// empty list.
int IndexUnderPointer(const QueueLooks& list, double yPixels);

}  // namespace vantreo
