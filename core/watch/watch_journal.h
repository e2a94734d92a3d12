#pragma once
// The journal of a watched folder: for each file a watch took, who took it
// and what became of it, kept in the state folder so that a watch that
// starts again, or a second watch of the same folder at the same time,
// converts nothing twice. A file is claimed under the journal's lock before
// it is converted; the claim of a watch that no longer runs (its own lock
// let go) counts no more, so that another watch takes the file. A failed file
// is taken again only once it has changed. The journal is rewritten, one
// record per file, when it has grown to twice that.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/batch/job.h"
#include "core/watch/journal_files.h"
#include "core/watch/journal_record.h"

namespace vantreo {

// A version of a file: its size and modification time.
struct FileStamp {
  std::uint64_t size = 0;
  std::int64_t modifiedNanoseconds = 0;
  bool operator==(const FileStamp&) const = default;
};

// A file of the watched folder (its path relative to the folder) as it is now.
struct FileVersion {
  std::string source;
  FileStamp stamp;
  bool operator==(const FileVersion&) const = default;
};

// What the journal says of a file.
struct JournalEntry {
  std::optional<JobOutcome> outcome;  // its latest outcome
  FileStamp outcomeStamp;             // of the version that outcome is of
  std::string claimedBy;              // the watch that took it after that; empty for none
  FileStamp claimStamp;
};

// Whether a watch may take a file whose version now is stamp, by what the
// journal says of it (null: nothing): unless a watch that runs has claimed
// it, or it has an outcome for this very version. runs tells whether the
// watch of an owner name runs.
bool MayTake(const JournalEntry* entry, const FileStamp& stamp, const std::function<bool(const std::string&)>& runs);

// "watch-" and 16 hex digits that name the journal (and the log) of a watch
// of folder into destination with the profile: another of the three,
// another journal.
std::string WatchName(const std::string& folder, const std::string& destination, const std::string& profileId);

// The journal's files of that name in folder (a path ending with "/").
JournalPaths WatchJournalPaths(const std::string& folder, const std::string& watchName);

// A new owner name for a watch: 12 random lower-case hex digits.
std::string NewOwnerName();

class WatchJournal {
 public:
  // The journal rewrites itself from this size on, and at twice the size of
  // its last rewrite.
  static constexpr std::size_t kLeastCompaction = 256 * 1024;

  WatchJournal(JournalFiles& files, JournalPaths paths, std::string owner);

  // Opens the journal, takes this watch's own lock, removes the lock files
  // of watches that ended and reads the records; false when the journal
  // cannot be opened.
  bool Open();

  // Of the files, those this watch takes (their places in the list): under
  // the journal's lock, after what other watches wrote, each claimed unless
  // MayTake says no.
  std::vector<std::size_t> Claim(const std::vector<FileVersion>& files);

  // What became of a file this watch took.
  void Record(const FileVersion& file, JobOutcome outcome);

  // Whether the journal, as last read, already has the file taken or done:
  // a watch need not wait for it to be whole. No claim: Claim decides.
  bool Settles(const FileVersion& file);

  const std::string& Owner() const { return owner_; }

 private:
  // Reads what was written since the last read; under the lock.
  void Read();
  void Apply(const JournalRecord& record);
  // Appends the records' lines in one write, on a line of their own.
  void Write(const std::string& lines);
  void CompactWhenLarge();
  void RemoveEndedOwners();
  bool Runs(const std::string& owner);
  // Holds the journal's lock for the length of a change.
  class Locked;

  JournalFiles& files_;
  JournalPaths paths_;
  std::string owner_;
  std::unordered_map<std::string, JournalEntry> entries_;
  std::size_t bytes_ = 0;  // the journal's size as this watch knows it
  std::size_t compactAt_ = kLeastCompaction;
  bool endsWithinLine_ = false;
};

}  // namespace vantreo
