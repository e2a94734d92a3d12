#pragma once
// The files of the batch logs: one new file per batch in the log folder,
// named by the time it was started (so that the names sort by time) and the
// process that writes it (so that two programs started in the same
// millisecond never share one); only the newest kKeptBatchLogs are kept.

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vantreo {

inline constexpr std::size_t kKeptBatchLogs = 20;

// "batch-20261218T105503.123Z-4242.log": the time in UTC to the millisecond,
// then the process id (left out when empty), then "-" + attempt from the
// second attempt at a new name on.
std::string BatchLogName(std::chrono::system_clock::time_point time, std::string_view processId, int attempt = 0);

// "2026-12-18 10:55:03.123 UTC".
std::string UtcText(std::chrono::system_clock::time_point time);

// Whether a file name has the form BatchLogName gives; no other file of the
// log folder is ever removed.
bool IsBatchLogName(std::string_view name);

// Removes the oldest batch logs of the folder (by their names' times) until
// at most keep are left. Files it cannot remove stay.
void PruneBatchLogs(const std::string& folder, std::size_t keep);

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using LogFile = std::unique_ptr<std::FILE, FileCloser>;

struct NewBatchLog {
  std::string path;
  LogFile file;
};

// Creates a new log file in folder (a path ending with "/"), creating the
// missing folders on the way readable by the user alone, then prunes the
// folder to kKeptBatchLogs. Nothing when no file can be created there.
std::optional<NewBatchLog> CreateBatchLog(const std::string& folder, std::chrono::system_clock::time_point time);

}  // namespace vantreo
