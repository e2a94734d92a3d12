/*
 * Supplies the queue table's header keys and cell texts, computed from the row facts passed in; a
 * fact not yet known gives an empty cell.
 */
#include "ui/queue/queue_columns.h"

#include <cmath>

#include "core/files/paths.h"
#include "core/text/numbers.h"
#include "core/text/rounding.h"
#include "core/text/time_text.h"

namespace vantreo {
namespace {

constexpr double kKilobyte = 1000;
constexpr double kMegabyte = 1000 * 1000;

std::string SizeText(std::uint64_t bytes) {
  const auto value = static_cast<double>(bytes);
  // Rounding up keeps a file of a few bytes from showing 0 kB: 1 byte gives 1 kB, and 99,999 bytes
  // give 100 kB. From 100,000 bytes on the text is in megabytes, starting at 0.1 MB.
  if (value < kMegabyte / 10) return NumberText(std::ceil(value / kKilobyte)) + " kB";
  return NumberText(RoundHalfEven(value / kMegabyte, 1)) + " MB";
}

std::string FolderOf(const std::string& path) {
  std::string folder = PathFolder(path);
  // The size check keeps the root folder as "/" instead of emptying it.
  if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

}  // namespace

const char* QueueColumnKey(QueueColumn column) {
  switch (column) {
    case QueueColumn::Status:
      return "colStatus";
    case QueueColumn::Name:
      return "colName";
    case QueueColumn::Folder:
      return "colFolder";
    case QueueColumn::Duration:
      return "colDuration";
    case QueueColumn::OutputSize:
      return "colOutputSize";
  }
  return "colName";
}

std::string QueueCellText(QueueColumn column, const QueueRowFacts& row) {
  switch (column) {
    case QueueColumn::Status:
      return row.status;
    case QueueColumn::Name:
      return PathFileName(row.path);
    case QueueColumn::Folder:
      return FolderOf(row.path);
    case QueueColumn::Duration:
      // The cast drops the fraction, so 59.9 seconds count as 59.
      return row.durationSeconds ? FormatDuration(static_cast<std::int32_t>(*row.durationSeconds)) : std::string();
    case QueueColumn::OutputSize:
      return row.outputBytes ? SizeText(*row.outputBytes) : std::string();
  }
  return {};
}

}  // namespace vantreo
