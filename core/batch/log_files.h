#pragma once
// The files of the batch logs: one new file per batch in the log folder,
// named by the time it was started (so that the names sort by time) and the
// process that writes it (so that two programs started in the same
// millisecond never share one); only the newest kKeptBatchLogs are kept.

#include <chrono>
#include <cstddef>
#include <cstdint>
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

// A log that lasts, for a batch that never ends (a watched folder): one file
// of a fixed name that every run appends to, set aside by size rather than
// pruned by count. Past kLastingLogBytes it becomes NAME.1 (NAME.1 becomes
// NAME.2, and so on up to kLastingLogParts older parts) and a new NAME begins.
inline constexpr std::uintmax_t kLastingLogBytes = 4 * 1024 * 1024;
inline constexpr int kLastingLogParts = 2;

// Opens folder + name for appending, creating it and the missing folders as
// CreateBatchLog does. Nothing when it cannot.
std::optional<NewBatchLog> OpenLastingLog(const std::string& folder, const std::string& name);

// After a write to the lasting log at path: once the file there has passed
// limit bytes it is set aside and file becomes the new one; when path no
// longer names the file written to (another run set it aside), file becomes
// the one path names. False when no file could be opened at path.
bool TurnLastingLog(const std::string& path, LogFile& file, std::uintmax_t limit = kLastingLogBytes,
                    int parts = kLastingLogParts);

}  // namespace vantreo
