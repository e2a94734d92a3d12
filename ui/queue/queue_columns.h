#pragma once
// The queue as a table: its columns, and what a cell shows. A new column is a
// value and a place here, its header's key and a case in QueueCellText, its
// header in the language file, and, for a fact the row does not hold yet, a
// field of QueueRowFacts that the controller fills.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace vantreo {

enum class QueueColumn {
  Status,      // where the file stands in the batch
  Name,        // the file's name
  Folder,      // the folder it lies in
  Duration,    // its length, once its information has been read
  OutputSize,  // the size of its output, once converted
};

// The columns from left to right, each in the place of its value.
inline constexpr std::array kQueueColumns = {QueueColumn::Status, QueueColumn::Name, QueueColumn::Folder,
                                             QueueColumn::Duration, QueueColumn::OutputSize};
inline constexpr std::size_t kQueueColumnCount = kQueueColumns.size();

constexpr bool ColumnsInValueOrder() {
  for (std::size_t i = 0; i < kQueueColumns.size(); ++i)
    if (static_cast<std::size_t>(kQueueColumns[i]) != i) return false;
  return true;
}
static_assert(ColumnsInValueOrder(), "kQueueColumns lists the columns in the order of QueueColumn");

// The key of a column's header in the language file.
const char* QueueColumnKey(QueueColumn column);

// What the table knows of one queued file.
struct QueueRowFacts {
  std::string path;
  std::string status;                       // empty when no batch speaks of it
  std::optional<double> durationSeconds;    // once read
  std::optional<std::uint64_t> outputBytes; // once converted
};

// The text of a cell: the name and the folder split from the path (the
// folder without its final "/"), the duration as h:mm:ss, the size in
// megabytes with one decimal ("12.3 MB", below 0.1 MB in kilobytes).
std::string QueueCellText(QueueColumn column, const QueueRowFacts& row);

}  // namespace vantreo
