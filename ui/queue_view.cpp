/*
 * Applies the user's additions, removals and drags to the session's queue, then rewrites the list
 * from it. The queue is changed first and the list box only reflects it. Operations that can alter
 * the entry count go through QueueChanged, which also refits the window.
 */
#include "ui/queue_view.h"

#include <algorithm>
#include <set>

#include "core/text/rounding.h"
#include "ui/presenter/window_layout.h"

namespace vantreo {
namespace {

// The entry under a pointer yPixels below the list's top edge: whole entry
// heights from the first visible entry, never past the last entry; -1 for an
// empty list.
int IndexUnderPointer(const ListBox& list, double yPixels) {
  const int last = list.Count() - 1;
  if (last < 0) return -1;
  const int itemHeight = std::max(list.itemHeightPx, 1);
  // A pointer above the list counts as its top edge, so y never goes negative.
  const double y = std::max(RoundHalfEven(yPixels, 0), 0.0);
  // For example, y 50 with 20-pixel entries and topIndex 0 gives index 2.
  const int index = static_cast<int>(y) / itemHeight + list.topIndex;
  return std::clamp(index, 0, last);
}

// The list is filled before the layout is fitted, since the layout depends on the list's entry
// count.
void QueueChanged(Session& s) {
  ShowQueue(s.form.lstSource, s.queue);
  FitWindowToQueue(s.form);
}

}  // namespace

void ShowQueue(ListBox& list, const SourceQueue& queue) {
  // Collected before the entries are replaced, while flags and texts still belong together.
  std::set<std::string> selected;
  for (int i = 0; i < list.Count(); ++i)
    if (i < static_cast<int>(list.selected.size()) && list.selected[i]) selected.insert(list.entries[i]);
  list.entries = queue.Entries();
  list.selected.assign(list.entries.size(), false);
  for (int i = 0; i < list.Count(); ++i) list.selected[i] = selected.count(list.entries[i]) > 0;
  // Removing entries can leave the current index past the end; it then falls on the last entry, or
  // -1 when none is left.
  if (list.listIndex >= list.Count()) list.listIndex = list.Count() - 1;
}

DropEffect AcceptFileDrag(const DragData& data) { return data.hasFiles ? DropEffect::Copy : DropEffect::None; }

void AddSources(Session& s, const std::vector<std::string>& paths) {
  s.queue.Add(paths);
  QueueChanged(s);
}

void AddSourcesByDialog(Session& s) { AddSources(s, s.ports.desktop.AskSourceFiles()); }

DropEffect AddDroppedSources(Session& s, const DragData& data) {
  const DropEffect effect = AcceptFileDrag(data);
  if (effect == DropEffect::Copy) AddSources(s, data.files);
  return effect;
}

void RemoveSelectedSources(Session& s, Key key) {
  const ListBox& list = s.form.lstSource;
  if (key != Key::Delete || list.Count() == 0) return;
  // All indexes are gathered before the queue changes, so each still refers to the list as the
  // user saw it.
  std::vector<std::size_t> selected;
  for (int i = 0; i < list.Count(); ++i)
    if (list.selected[i]) selected.push_back(static_cast<std::size_t>(i));
  s.queue.Remove(selected);
  QueueChanged(s);
}

void SourceDragOver(ListBox& list, double yPixels) {
  const int index = IndexUnderPointer(list, yPixels);
  // An empty list yields -1 and keeps its current index.
  if (index >= 0) list.listIndex = index;
}

void SourceDragDrop(Session& s, int draggedIndex, double yPixels) {
  ListBox& list = s.form.lstSource;
  // Past this check the list has at least one entry, so target cannot be -1 and its cast to an
  // unsigned index holds.
  if (draggedIndex < 0 || draggedIndex >= list.Count()) return;
  const int target = IndexUnderPointer(list, yPixels);
  s.queue.Move(static_cast<std::size_t>(draggedIndex), static_cast<std::size_t>(target));
  // A move keeps the entry count, so the layout needs no refit. Dragging A in A, B, C to index 2
  // shows B, C, A.
  ShowQueue(list, s.queue);
  // Set after the rewrite, so the moved entry is the current one.
  list.listIndex = target;
}

}  // namespace vantreo
