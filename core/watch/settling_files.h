#pragma once
// The files of a watched folder on their way to being whole. A file is
// taken only once it was written and closed, moved in, or found by a scan,
// and then its size and modification time (and the file its path names)
// have stayed the same for the stability wait: a copy from a network share
// or a camera may close its file and open it again, or pause, before it is
// done. A file being written (written to, not yet closed) waits for its
// close; a scan does not take it meanwhile.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/files/file_identity.h"

namespace vantreo {

class SettlingFiles {
 public:
  using Clock = std::chrono::steady_clock;

  explicit SettlingFiles(std::chrono::milliseconds wait) : wait_(wait) {}

  // The file was closed after writing, or moved in, and is as identity says
  // now: its wait begins (again).
  void Closed(const std::string& path, const FileIdentity& identity, Clock::time_point now);
  // A scan found the file as identity says: its wait begins, unless it
  // waits already or is being written.
  void Found(const std::string& path, const FileIdentity& identity, Clock::time_point now);
  // The file is being written: it waits for its close.
  void Writing(const std::string& path);
  // The file has gone; a folder's path (ending with "/"): every file under it.
  void Gone(const std::string& path);

  struct Settled {
    std::string path;
    FileIdentity identity;
  };
  // The files whose wait has ended by now and which are, read again, as
  // their wait began: they are whole, and leave. A file that has changed
  // begins its wait again; one that has gone leaves.
  std::vector<Settled> Settle(Clock::time_point now, FileIdentities& identities);

  // When the next wait ends; nothing when no file waits.
  std::optional<Clock::time_point> NextEnd();
  // Whether the file waits, or is being written.
  bool Holds(const std::string& path) const { return entries_.count(path) > 0; }
  // No file waits (files being written aside).
  bool Idle() const { return waiting_ == 0; }

 private:
  struct Entry {
    FileIdentity identity;
    std::uint64_t turn = 0;  // of its latest wait
    bool writing = false;
  };
  struct End {
    Clock::time_point at;
    std::string path;
    std::uint64_t turn = 0;
  };
  void BeginWait(const std::string& path, Entry& entry, Clock::time_point now);
  void Erase(std::map<std::string, Entry>::iterator entry);

  std::chrono::milliseconds wait_;
  std::map<std::string, Entry> entries_;
  // The ends of the waits in the order they come (each wait lasts as long);
  // an end whose turn is no longer its file's is stale.
  std::deque<End> ends_;
  std::uint64_t turns_ = 0;
  std::size_t waiting_ = 0;  // entries that are not being written
};

}  // namespace vantreo
