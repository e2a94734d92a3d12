/*
 * Builds each event as one finished line of JSON by joining strings, without writing it:
 * ConvertCommand sends the lines to standard output. Paths go through PathFields, which relies on
 * JsonString for the escaping and on Hex for bytes that are not UTF-8. FileFields gives the file
 * events the same index, source and output, so a reader can match them by index. The two closing
 * events share EndedLine, and nothing is kept between calls.
 */
#include "ui/command_line/json_progress.h"

#include <array>
#include <charconv>

#include "core/batch/outcome_names.h"
#include "core/text/utf8.h"

namespace vantreo {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

std::string Hex(std::string_view bytes) {
  constexpr std::string_view kDigits = "0123456789abcdef";
  std::string hex;
  for (const char c : bytes) {
    // Plain char may be signed; a byte such as 0xE9 would then be negative and its shift no valid
    // index. As unsigned it gives "e9".
    const auto byte = static_cast<unsigned char>(c);
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 0x0F];
  }
  return hex;
}

// Seconds with two decimals, whatever the locale.
std::string Number(double value) {
  // The value must be finite, as to_chars writes "inf" or "nan" for others and JSON has no such
  // numbers. 65.5 becomes "65.50".
  std::array<char, 64> text{};
  const auto result = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed, 2);
  return std::string(text.data(), result.ptr);
}

// ,"name":"text" and, for a path that is not UTF-8, ,"name_hex":"bytes".
std::string PathFields(const std::string& name, const std::string& path) {
  // The result starts with a comma, so another field must come before it. The name is not escaped
  // and has to be a plain field name.
  std::string fields = ",\"" + name + "\":" + JsonString(path);
  if (!IsUtf8(path)) fields += ",\"" + name + "_hex\":\"" + Hex(path) + "\"";
  return fields;
}

std::string FileFields(const std::vector<Job>& jobs, std::size_t index) {
  // Unlike PathFields this starts without a comma, so the caller writes the one before it. The
  // index counts from 0, while the terminal's lines count from 1.
  return "\"index\":" + std::to_string(index) + PathFields("source", jobs[index].source) +
         PathFields("output", jobs[index].output);
}

std::size_t Count(const std::vector<Job>& jobs, JobOutcome outcome) {
  std::size_t count = 0;
  for (const Job& job : jobs) count += job.outcome == outcome ? 1 : 0;
  return count;
}

// The closing line of a batch or of a watch, the event named so.
std::string EndedLine(std::string_view event, const std::vector<Job>& jobs, int exitStatus,
                      const std::string& logPath) {
  // The file count covers all jobs, pending and removed ones too, so after a stop the three
  // outcome counts may add up to less.
  return "{\"event\":\"" + std::string(event) + "\",\"files\":" + std::to_string(jobs.size()) +
         ",\"converted\":" + std::to_string(Count(jobs, JobOutcome::Converted)) +
         ",\"failed\":" + std::to_string(Count(jobs, JobOutcome::Failed)) +
         ",\"skipped\":" + std::to_string(Count(jobs, JobOutcome::Skipped)) +
         ",\"exit_status\":" + std::to_string(exitStatus) + PathFields("log", logPath) + "}\n";
}

}  // namespace

std::string JsonString(std::string_view bytes) {
  constexpr std::string_view kDigits = "0123456789abcdef";
  std::string json = "\"";
  while (!bytes.empty()) {
    // A length of 0 means that no valid character starts here. Dropping a single byte lets
    // decoding resume at the next one: "a", 0xFF, "b" keeps both letters around one U+FFFD.
    const std::size_t length = DecodeFirst(bytes).length;
    if (length == 0) {
      json += kReplacement;
      bytes.remove_prefix(1);
      continue;
    }
    // The first byte is enough to decide: in valid UTF-8 a byte below 0x80 is a whole character,
    // so no longer sequence matches these tests.
    const char c = bytes[0];
    if (c == '"' || c == '\\') {
      json += '\\';
      json += c;
    } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
      json += "\\u00";
      json += kDigits[static_cast<unsigned char>(c) >> 4];
      json += kDigits[static_cast<unsigned char>(c) & 0x0F];
    } else {
      json.append(bytes.substr(0, length));
    }
    bytes.remove_prefix(length);
  }
  return json + "\"";
}

std::string BatchStartedLine(const std::vector<Job>& jobs, std::size_t encodersAtOnce) {
  std::string files;
  // The comma goes before each object but the first; no jobs give an empty array.
  for (std::size_t i = 0; i < jobs.size(); ++i) files += (i ? ",{" : "{") + FileFields(jobs, i) + "}";
  return "{\"event\":\"batch_started\",\"files\":[" + files + "],\"jobs\":" + std::to_string(encodersAtOnce) +
         "}\n";
}

std::string FileStartedLine(const std::vector<Job>& jobs, std::size_t index) {
  // A file whose media information is missing reports 0, so a reader must not divide by it
  // unchecked.
  const double duration = jobs[index].media ? jobs[index].media->durationSeconds : 0;
  return "{\"event\":\"file_started\"," + FileFields(jobs, index) + ",\"duration\":" + Number(duration) + "}\n";
}

std::string ProgressLine(const std::vector<Job>& jobs, std::size_t index, double seconds,
                         const BatchProgress& batch) {
  // Falls back to 0 as in FileStartedLine, so both events agree on a file's length.
  const double total = jobs[index].media ? jobs[index].media->durationSeconds : 0;
  return "{\"event\":\"progress\",\"index\":" + std::to_string(index) + ",\"seconds\":" + Number(seconds) +
         ",\"total\":" + Number(total) + ",\"batch_seconds\":" + Number(batch.Position()) +
         ",\"batch_total\":" + Number(batch.Total()) + "}\n";
}

// ["video", "audio"]: the streams of a converted file that are the source's
// own, unchanged.
std::string CopiedField(const Job& job) {
  // The outcome is tested along with the flags, so a failed or skipped file reports an empty list.
  // Audio alone gets no leading comma.
  std::string list;
  if (job.outcome == JobOutcome::Converted && job.copied.video) list += "\"video\"";
  if (job.outcome == JobOutcome::Converted && job.copied.audio) list += std::string(list.empty() ? "" : ",") + "\"audio\"";
  return ",\"copied\":[" + list + "]";
}

std::string FileFinishedLine(const std::vector<Job>& jobs, std::size_t index) {
  // The outcome name stands between bare quotes and must need no escaping. Reason and detail go
  // through JsonString, but unlike paths they get no "_hex" field for bytes that are not UTF-8.
  return "{\"event\":\"file_finished\"," + FileFields(jobs, index) + CopiedField(jobs[index]) + ",\"outcome\":\"" +
         OutcomeName(jobs[index].outcome) + "\",\"reason\":" + JsonString(ReasonName(jobs[index])) +
         ",\"detail\":" + JsonString(ReasonDetail(jobs[index])) + "}\n";
}

std::string BatchEndedLine(const std::vector<Job>& jobs, int exitStatus, const std::string& logPath) {
  // ConvertCommand sends this from Finish, so it can arrive without a batch_started before it, as
  // when the destination cannot be used.
  return EndedLine("batch_ended", jobs, exitStatus, logPath);
}

std::string WatchStartedLine(const std::string& folder, const std::string& destination, std::size_t encodersAtOnce) {
  // No comma follows the event name here, since PathFields brings its own.
  return "{\"event\":\"watch_started\"" + PathFields("folder", folder) + PathFields("destination", destination) +
         ",\"jobs\":" + std::to_string(encodersAtOnce) + "}\n";
}

std::string FileQueuedLine(const std::vector<Job>& jobs, std::size_t index) {
  // Carries no duration; that comes with file_started.
  return "{\"event\":\"file_queued\"," + FileFields(jobs, index) + "}\n";
}

std::string WatchEndedLine(const std::vector<Job>& jobs, int exitStatus, const std::string& logPath) {
  return EndedLine("watch_ended", jobs, exitStatus, logPath);
}

}  // namespace vantreo
