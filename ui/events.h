#pragma once
// The events the windows' controls raise, and what they carry.

#include <string>
#include <vector>

namespace vantreo {

enum class Event {
  Load, QueryUnload, Unload, Click, DblClick, KeyUp,
  FileDragOver, FileDrop,  // drags from the file manager
  DragOver, DragDrop,      // an entry dragged inside a list (reordering)
  Timer, Connect, DataArrival, Error,
  Terminate,  // the system asks the program to end
};

// Data dragged from the file manager: a list of local files, or something else.
struct DragData {
  bool hasFiles = false;
  std::vector<std::string> files;
};

enum class DropEffect { None, Copy };

// The keys the handlers tell apart.
enum class Key { Delete, Other };

// The arguments an event carries; each event uses the fields it needs.
struct EventArgs {
  const DragData* data = nullptr;       // FileDragOver, FileDrop
  DropEffect effect = DropEffect::None;  // FileDragOver, FileDrop: written back
  Key key = Key::Other;                  // KeyUp
  bool cancel = false;                   // QueryUnload: written back
  std::string text;                      // DataArrival: the received data
  double y = 0;                          // DragOver, DragDrop: pointer, pixels below the list's top
  int draggedIndex = -1;                 // DragDrop: the entry being moved
};

}  // namespace vantreo
