#pragma once
// The journal of a watched folder as text: a record per line, each written
// whole by one write, so that a program killed at any moment leaves at most
// its last record torn. A line reads
//
//   claim OWNER SIZE MTIME PATH CRC     a watch took the file to convert it
//   done OUTCOME SIZE MTIME PATH CRC    what became of it
//
// with the file's size in bytes and modification time in nanoseconds as it
// was taken, its path relative to the watched folder with every byte outside
// "!".."~" and "%" itself written "%XX" (so that a name may hold spaces, line
// feeds or bytes that are no UTF-8), and last the CRC-32 of the line up to
// the space before it, in eight lower-case hex digits. A line that does not
// end with a line feed, or whose checksum does not match, is no record. A
// writer that finds the journal ending inside a line (its last record torn)
// ends that line with kTornLineEnd before its own records: the torn record,
// even one cut just before its line feed, never reads as one.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/batch/job.h"

namespace vantreo {

inline constexpr std::string_view kTornLineEnd = " torn\n";

struct JournalRecord {
  enum class Kind { Claim, Outcome };
  Kind kind = Kind::Claim;
  std::string owner;                         // Claim: the watch that took the file
  JobOutcome outcome = JobOutcome::Pending;  // Outcome: converted, failed or skipped
  std::string source;                        // relative to the watched folder
  std::uint64_t size = 0;
  std::int64_t modifiedNanoseconds = 0;
  bool operator==(const JournalRecord&) const = default;
};

// The record's line, with its line feed.
std::string RecordLine(const JournalRecord& record);

// The record a line holds (without its line feed); nothing for a line that
// is damaged, torn or of a kind this program does not know.
std::optional<JournalRecord> ReadRecordLine(std::string_view line);

struct JournalText {
  std::vector<JournalRecord> records;  // in the order written
  std::size_t damaged = 0;             // lines that are no record
  // The text ends inside a line: the last record was torn (its writer was
  // killed), and the next one must begin on a line of its own.
  bool endsWithinLine = false;
};

// The records of a journal's text (or of the text appended since a read).
JournalText ReadJournalText(std::string_view text);

}  // namespace vantreo
