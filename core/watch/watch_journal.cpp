/*
 * Keeps one watch's picture of the shared journal in step with the file and decides from it which
 * files the watch takes. Claim and Record hold the journal's lock while they read what others
 * appended, change the entries, append their own lines and compact when the journal has grown
 * large. Open does the same after taking the watch's own lock, but appends nothing. Entries are
 * built by applying records in file order, so reading before writing matters.
 */
#include "core/watch/watch_journal.h"

#include <algorithm>
#include <filesystem>
#include <random>
#include <system_error>
#include <utility>

#include "core/files/paths.h"
#include "core/text/checksums.h"

namespace vantreo {
namespace {

constexpr std::string_view kHexDigits = "0123456789abcdef";
constexpr std::size_t kOwnerDigits = 12;

// Fills the digits from the last one back, so only the low 4 * digits bits count: Hex(0x1F, 4)
// gives "001f".
std::string Hex(std::uint64_t value, std::size_t digits) {
  std::string text(digits, '0');
  for (std::size_t i = digits; i-- > 0; value >>= 4) text[i] = kHexDigits[value & 0x0F];
  return text;
}

// A record of kind about one version of a file.
JournalRecord RecordOf(JournalRecord::Kind kind, const FileVersion& file) {
  JournalRecord record;
  record.kind = kind;
  record.source = file.source;
  record.size = file.stamp.size;
  record.modifiedNanoseconds = file.stamp.modifiedNanoseconds;
  return record;
}

JournalRecord ClaimRecord(const FileVersion& file, const std::string& owner) {
  JournalRecord record = RecordOf(JournalRecord::Kind::Claim, file);
  record.owner = owner;
  return record;
}

JournalRecord OutcomeRecord(const FileVersion& file, JobOutcome outcome) {
  JournalRecord record = RecordOf(JournalRecord::Kind::Outcome, file);
  record.outcome = outcome;
  return record;
}

}  // namespace

bool MayTake(const JournalEntry* entry, const FileStamp& stamp, const std::function<bool(const std::string&)>& runs) {
  if (!entry) return true;
  // The claim is asked about first: while its watch runs, even a changed file is refused.
  if (!entry->claimedBy.empty() && runs(entry->claimedBy)) return false;
  // An outcome for size 100 does not hold back the same file at size 120.
  return !(entry->outcome && entry->outcomeStamp == stamp);
}

std::string WatchName(const std::string& folder, const std::string& destination, const std::string& profileId) {
  std::string key = folder;
  // The NUL bytes keep the three parts apart: without them "/a/" with "b/" would give the same key
  // as "/a/b/" with "".
  key += '\0';
  key += destination;
  key += '\0';
  key += profileId;
  return "watch-" + Hex(Fnv1a64(key), 16);
}

JournalPaths WatchJournalPaths(const std::string& folder, const std::string& watchName) {
  const std::string stem = folder + watchName;
  return JournalPaths{stem + ".journal", stem + ".lock", stem + ".owner-"};
}

std::string NewOwnerName() {
  std::random_device random;
  const std::uint64_t value = (static_cast<std::uint64_t>(random()) << 32) ^ random();
  return Hex(value, kOwnerDigits);
}

// Lets go only of a lock it got. It cannot be copied, as a copy would unlock a second time.
class WatchJournal::Locked {
 public:
  explicit Locked(JournalFiles& files) : files_(files), held_(files.Lock()) {}
  ~Locked() {
    if (held_) files_.Unlock();
  }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;

 private:
  JournalFiles& files_;
  bool held_;
};

WatchJournal::WatchJournal(JournalFiles& files, JournalPaths paths, std::string owner)
    : files_(files), paths_(std::move(paths)), owner_(std::move(owner)) {}

bool WatchJournal::Open() {
  if (!files_.Open(paths_)) return false;
  // Under the lock, so that no watch takes this one's lock file for that of
  // one that ended before the lock is held.
  const Locked locked(files_);
  if (!files_.HoldOwnLock(paths_.ownerPrefix + owner_)) return false;
  RemoveEndedOwners();
  Read();
  CompactWhenLarge();
  return true;
}

void WatchJournal::RemoveEndedOwners() {
  const std::filesystem::path prefix(paths_.ownerPrefix);
  const std::string start = prefix.filename().string();
  std::error_code error;
  for (std::filesystem::directory_iterator it(prefix.parent_path(), error), end; !error && it != end;
       it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (!name.starts_with(start) || name == start + owner_) continue;
    if (!files_.LockHeld(it->path().string())) {
      // An error code of its own, since a failed removal put in error would end the loop.
      std::error_code ignored;
      std::filesystem::remove(it->path(), ignored);
    }
  }
}

bool WatchJournal::Runs(const std::string& owner) {
  return owner == owner_ || files_.LockHeld(paths_.ownerPrefix + owner);
}

void WatchJournal::Read() {
  std::optional<JournalRead> read = files_.ReadNew();
  if (!read) return;
  // The bytes are the whole journal again, so what was gathered before is dropped; otherwise the
  // size would be counted twice.
  if (read->fromStart) {
    entries_.clear();
    bytes_ = 0;
    endsWithinLine_ = false;
  }
  // With nothing new, the last line is as it was, so endsWithinLine_ must stay.
  if (read->bytes.empty()) return;
  bytes_ += read->bytes.size();
  const JournalText text = ReadJournalText(read->bytes);
  for (const JournalRecord& record : text.records) Apply(record);
  endsWithinLine_ = text.endsWithinLine;
}

// Later records override earlier ones. A claim leaves the earlier outcome standing, while an
// outcome ends the claim.
void WatchJournal::Apply(const JournalRecord& record) {
  JournalEntry& entry = entries_[record.source];
  const FileStamp stamp{record.size, record.modifiedNanoseconds};
  if (record.kind == JournalRecord::Kind::Claim) {
    entry.claimedBy = record.owner;
    entry.claimStamp = stamp;
  } else {
    entry.outcome = record.outcome;
    entry.outcomeStamp = stamp;
    entry.claimedBy.clear();
  }
}

void WatchJournal::Write(const std::string& lines) {
  if (lines.empty()) return;
  // The torn line is ended first, so that the first new record does not run into it.
  const std::string text = endsWithinLine_ ? std::string(kTornLineEnd) + lines : lines;
  // A write cut short leaves a torn line, which the next write must not continue.
  endsWithinLine_ = !files_.Append(text);
  if (!endsWithinLine_) bytes_ += text.size();
}

std::vector<std::size_t> WatchJournal::Claim(const std::vector<FileVersion>& files) {
  const Locked locked(files_);
  Read();
  std::vector<std::size_t> taken;
  std::string lines;
  const auto runs = [this](const std::string& owner) { return Runs(owner); };
  for (std::size_t i = 0; i < files.size(); ++i) {
    const auto found = entries_.find(files[i].source);
    if (!MayTake(found == entries_.end() ? nullptr : &found->second, files[i].stamp, runs)) continue;
    const JournalRecord record = ClaimRecord(files[i], owner_);
    lines += RecordLine(record);
    // Applied at once, so that a file listed twice is taken once: its second place finds this
    // watch's own claim, and Runs says yes to its own name.
    Apply(record);
    taken.push_back(i);
  }
  Write(lines);
  CompactWhenLarge();
  return taken;
}

void WatchJournal::Record(const FileVersion& file, JobOutcome outcome) {
  const Locked locked(files_);
  Read();
  const JournalRecord record = OutcomeRecord(file, outcome);
  Write(RecordLine(record));
  Apply(record);
  CompactWhenLarge();
}

// Neither locks nor reads, so records can be out of date, but whether the claiming watch runs is
// asked afresh.
bool WatchJournal::Settles(const FileVersion& file) {
  const auto found = entries_.find(file.source);
  if (found == entries_.end()) return false;
  return !MayTake(&found->second, file.stamp, [this](const std::string& owner) { return Runs(owner); });
}

// Called with the lock held and right after a Read or Write, as the entries replace the whole
// journal.
void WatchJournal::CompactWhenLarge() {
  if (bytes_ < compactAt_) return;
  std::string text;
  std::unordered_map<std::string, bool> running;  // asked once for each watch
  for (auto it = entries_.begin(); it != entries_.end();) {
    JournalEntry& entry = it->second;
    // The outcome goes before the claim: read back the other way round, Apply would clear the
    // claim.
    if (entry.outcome) text += RecordLine(OutcomeRecord({it->first, entry.outcomeStamp}, *entry.outcome));
    // The claims of watches that ended count no more.
    if (!entry.claimedBy.empty()) {
      // The insertion succeeds only the first time an owner is met, and only then is its lock
      // asked about.
      const auto known = running.try_emplace(entry.claimedBy, false);
      if (known.second) known.first->second = Runs(entry.claimedBy);
      if (!known.first->second) entry.claimedBy.clear();
    }
    if (!entry.claimedBy.empty()) text += RecordLine(ClaimRecord({it->first, entry.claimStamp}, entry.claimedBy));
    // An entry left with neither outcome nor claim says nothing and is dropped.
    it = entry.outcome || !entry.claimedBy.empty() ? std::next(it) : entries_.erase(it);
  }
  if (files_.Replace(text)) {
    bytes_ = text.size();
    endsWithinLine_ = false;
  }
  // A rewrite to 200 KiB sets the next at 400 KiB, one to 100 KiB at the least, 256 KiB. After a
  // failed rewrite bytes_ still has the old size, so the next try waits until that has doubled.
  compactAt_ = std::max(kLeastCompaction, 2 * bytes_);
}

}  // namespace vantreo
