/*
 * Mirrors the source queue in a list box and translates pointer heights and selection flags into
 * entry indexes.
 */
#include "ui/queue/queue_view.h"

#include <algorithm>
#include <set>

#include "core/text/rounding.h"

namespace vantreo {

int IndexUnderPointer(const ListBox& list, double yPixels) {
  const int last = list.Count() - 1;
  if (last < 0) return -1;
  const int itemHeight = std::max(list.itemHeightPx, 1);
  const double y = std::max(RoundHalfEven(yPixels, 0), 0.0);
  // With 20-pixel entries, topIndex 3 and y 45, this gives 45 / 20 + 3 = 5; in a list of five
  // entries the clamp makes it 4.
  const int index = static_cast<int>(y) / itemHeight + list.topIndex;
  return std::clamp(index, 0, last);
}

void ShowQueue(ListBox& list, const SourceQueue& queue) {
  // Selection is remembered by entry text, because indexes no longer match once the queue was
  // reordered.
  std::set<std::string> selected;
  for (int i = 0; i < list.Count(); ++i)
    if (i < static_cast<int>(list.selected.size()) && list.selected[i]) selected.insert(list.entries[i]);
  list.entries = queue.Entries();
  list.selected.assign(list.entries.size(), false);
  for (int i = 0; i < list.Count(); ++i) list.selected[i] = selected.count(list.entries[i]) > 0;
  // An emptied list ends with -1, no current entry.
  if (list.listIndex >= list.Count()) list.listIndex = list.Count() - 1;
}

DropEffect AcceptFileDrag(const DragData& data) { return data.hasFiles ? DropEffect::Copy : DropEffect::None; }

std::vector<std::size_t> SelectedEntries(const ListBox& list) {
  std::vector<std::size_t> selected;
  // The flags may be fewer than the entries; those without one count as not selected.
  for (int i = 0; i < list.Count() && i < static_cast<int>(list.selected.size()); ++i)
    if (list.selected[i]) selected.push_back(static_cast<std::size_t>(i));
  return selected;
}

}  // namespace vantreo
