#pragma once
// The queue as the window shows it: a row a file, its selection, and where
// the list lies for placing what is dragged over it.

#include <string>
#include <vector>

namespace vantreo {

struct QueueRow {
  std::string path;
  bool selected = false;
  bool operator==(const QueueRow&) const = default;
};

struct QueueLooks {
  std::vector<QueueRow> rows;
  int current = -1;  // the current row; -1 for none
  // The height of one row and the first row in sight, kept by the Qt layer
  // for placing what is dragged over the list.
  int rowHeightPx = 16;
  int topRow = 0;
};

}  // namespace vantreo
