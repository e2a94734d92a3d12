#pragma once
// The source queue: the entries of lstSource, filled through the open-file
// dialog or by files dropped from the file manager, emptied with Delete, and
// reordered by dragging an entry inside the list. Every change of the entry
// count recomputes the window layout.

#include <string>

#include "model/program.h"

namespace vantreo {

// The Delete key's code on key release (Shift+Delete gives the same code).
inline constexpr int kDeleteKeyCode = 46;

// Characters the dialog's file-name buffer holds, the two closing NULs included.
inline constexpr std::size_t kSourceBufferChars = 4096;

// Drop effects written back to the file manager.
inline constexpr int kDropNone = 0;
inline constexpr int kDropCopy = 1;

// Asks for files with the open dialog and appends those not yet queued: one
// full path, or the folder followed by NUL-prefixed names (each appended as
// folder + "/" + name). A cancelled dialog, or an answer too long for the
// dialog's buffer, adds nothing. The layout is recomputed in every case.
void AddSourcesByDialog(Program& p);

// The part of buffer before the first separator; buffer keeps the part after
// it. Without a separator the whole buffer is the token and buffer is emptied.
std::string TakeToken(std::string& buffer, char separator);

// True when some entry of lstSource equals path exactly (letter case counts).
bool IsQueued(const Program& p, const std::string& path);

// Offers a copy when the drag carries a file list, no drop otherwise.
void AcceptFileDrag(const DragData& data, int& effect);

// Appends the dropped paths not yet queued, in the file manager's order, then
// recomputes the layout. Anything but a file list is refused.
void AddDroppedSources(Program& p, const DragData& data, int& effect);

// On the release of Delete, removes every selected entry, keeping the order of
// the others; the layout is recomputed after each removal.
void RemoveSelectedSources(Program& p, int keyCode);

// While an entry is dragged inside the list, the entry under the pointer
// (yPixels from the list's top edge) becomes the current entry.
void SourceDragOver(Program& p, double yPixels);

// Moves the dragged entry to the index under the pointer; the entries in
// between shift by one place towards its old place.
void SourceDragDrop(Program& p, int draggedIndex, double yPixels);

}  // namespace vantreo
