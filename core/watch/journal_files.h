#pragma once
// What the journal of a watched folder needs of the file system, which the
// platform provides: the journal file, a lock file whose lock lets one watch
// at a time read and write the journal, and each running watch's own lock
// file, whose lock says that watch still runs. The locks belong to an
// opening of a file (see core/files/file_lock.h), so the system lets go of a
// watch's locks however it ends, SIGKILL included, and they hold between
// machines that share the folder over NFSv4.

#include <optional>
#include <string>
#include <string_view>

namespace vantreo {

struct JournalPaths {
  std::string journal;      // the records
  std::string lock;         // the lock file of the journal
  std::string ownerPrefix;  // + a watch's owner name: that watch's own lock file
  bool operator==(const JournalPaths&) const = default;
};

struct JournalRead {
  // The journal was new or replaced (compacted) since the last read: the
  // bytes are the whole of it, not what was added to what was read.
  bool fromStart = false;
  std::string bytes;
};

class JournalFiles {
 public:
  virtual ~JournalFiles() = default;
  // Opens the lock file and the journal, creating them (and their folders,
  // for the user alone) when missing; false when it cannot.
  virtual bool Open(const JournalPaths& paths) = 0;
  // Waits for the journal's lock, which one opening holds at a time; false
  // when the file system keeps no such locks.
  virtual bool Lock() = 0;
  virtual void Unlock() = 0;
  // The bytes appended since the last read or append; the whole journal the
  // first time and after it was replaced. Nothing when it cannot be read.
  virtual std::optional<JournalRead> ReadNew() = 0;
  // Appends the bytes with one write; from then on they count as read.
  // False when not all of them were written.
  virtual bool Append(std::string_view bytes) = 0;
  // The journal becomes the bytes: a new file, written whole, takes its
  // name. The bytes count as read.
  virtual bool Replace(std::string_view bytes) = 0;
  // Creates the file at path and holds its lock from now on, as long as
  // this object lives.
  virtual bool HoldOwnLock(const std::string& path) = 0;
  // Whether an opening holds a lock on the file at path; false when there is
  // no such file.
  virtual bool LockHeld(const std::string& path) = 0;
};

}  // namespace vantreo
