/*
 * Copies the source queue into the list's rows and reads positions and selections back out of
 * them. Rows are matched to queue entries by path, while SelectedEntries gives row indexes, which
 * fit the queue only as long as ShowsQueue holds. No state is kept here between calls.
 */
#include "ui/queue/queue_view.h"

#include <algorithm>
#include <set>

#include "core/text/rounding.h"

namespace vantreo {

int IndexUnderPointer(const QueueLooks& list, double yPixels) {
  const int last = static_cast<int>(list.rows.size()) - 1;
  if (last < 0) return -1;
  // At least 1, so that the division below is never by zero.
  const int rowHeight = std::max(list.rowHeightPx, 1);
  const double y = std::max(RoundHalfEven(yPixels, 0), 0.0);
  // With rows 20 pixels high, topRow 3 and y 45, 45 / 20 gives 2 and the index is 5.
  const int index = static_cast<int>(y) / rowHeight + list.topRow;
  return std::clamp(index, 0, last);
}

void ShowQueue(QueueLooks& list, const SourceQueue& queue) {
  // Selections are gathered by path before the rows are cleared, as clearing drops them.
  std::set<std::string> selected;
  for (const QueueRow& row : list.rows)
    if (row.selected) selected.insert(row.path);
  list.rows.clear();
  for (const std::string& path : queue.Entries()) list.rows.push_back({path, selected.count(path) > 0});
  const int count = static_cast<int>(list.rows.size());
  if (list.current >= count) list.current = count - 1;
}

bool ShowsQueue(const QueueLooks& list, const SourceQueue& queue) {
  const std::vector<std::string>& entries = queue.Entries();
  return std::equal(list.rows.begin(), list.rows.end(), entries.begin(), entries.end(),
                    [](const QueueRow& row, const std::string& path) { return row.path == path; });
}

DropEffect AcceptFileDrag(const DragData& data) { return data.hasFiles ? DropEffect::Copy : DropEffect::None; }

std::vector<std::size_t> SelectedEntries(const QueueLooks& list) {
  std::vector<std::size_t> selected;
  for (std::size_t i = 0; i < list.rows.size(); ++i)
    if (list.rows[i].selected) selected.push_back(i);
  return selected;
}

}  // namespace vantreo
