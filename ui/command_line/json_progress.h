#pragma once
// "--progress=json": the batch as one JSON object per line, for scripts and
// job schedulers. Every line is a complete object with an "event" field:
//   batch_started  files: [{index, source, output}], jobs
//   file_started   index, source, output, duration (seconds)
//   progress       index, seconds, total (the file's), batch_seconds, batch_total
//   file_finished  index, source, output, copied (["video", "audio"]: what of
//                  the source a converted file holds unchanged), outcome
//                  (converted|failed|skipped), reason
//   batch_ended    files, converted, failed, skipped, exit_status, log (the
//                  batch log's path, "" when there is none)
// A watch ("--watch") writes one stream for the whole watch, its open batch's
// index counting on: watch_started and watch_ended take the place of
// batch_started and batch_ended, and file_queued tells of each file taken.
//   watch_started  folder, destination, jobs
//   file_queued    index, source, output
//   watch_ended    as batch_ended
// Paths are written as UTF-8 text; one that is not valid UTF-8 shows U+FFFD
// for each byte that does not fit, and its exact bytes follow in a field of
// the same name with "_hex" added (two lower-case hex digits per byte).

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/batch/job.h"
#include "core/progress/batch_progress.h"

namespace vantreo {

// bytes as a JSON string literal, quotes included: valid UTF-8 is kept,
// control characters, quotes and backslashes are escaped, and every byte that
// is not part of valid UTF-8 becomes U+FFFD.
std::string JsonString(std::string_view bytes);

// The lines, each ending with a line feed.
std::string BatchStartedLine(const std::vector<Job>& jobs, std::size_t encodersAtOnce);
std::string FileStartedLine(const std::vector<Job>& jobs, std::size_t index);
std::string ProgressLine(const std::vector<Job>& jobs, std::size_t index, double seconds,
                         const BatchProgress& batch);
std::string FileFinishedLine(const std::vector<Job>& jobs, std::size_t index);
std::string BatchEndedLine(const std::vector<Job>& jobs, int exitStatus, const std::string& logPath);
std::string WatchStartedLine(const std::string& folder, const std::string& destination, std::size_t encodersAtOnce);
std::string FileQueuedLine(const std::vector<Job>& jobs, std::size_t index);
std::string WatchEndedLine(const std::vector<Job>& jobs, int exitStatus, const std::string& logPath);

}  // namespace vantreo
