#pragma once
// The files of a watch's journal over POSIX calls: open file description
// locks (fcntl F_OFD_*), appends with O_APPEND in one write, and a rename
// over the journal to replace it.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/files/file_descriptor.h"
#include "core/watch/journal_files.h"

namespace vantreo {

class PosixJournalFiles : public JournalFiles {
 public:
  PosixJournalFiles() = default;
  // Removes this watch's own lock files: it runs no more.
  ~PosixJournalFiles() override;
  PosixJournalFiles(const PosixJournalFiles&) = delete;
  PosixJournalFiles& operator=(const PosixJournalFiles&) = delete;

  bool Open(const JournalPaths& paths) override;
  bool Lock() override;
  void Unlock() override;
  std::optional<JournalRead> ReadNew() override;
  bool Append(std::string_view bytes) override;
  bool Replace(std::string_view bytes) override;
  bool HoldOwnLock(const std::string& path) override;
  bool LockHeld(const std::string& path) override;

 private:
  // Opens the journal at its path again when that names another file than
  // the one open (another watch replaced it); true when it did.
  bool Reopen();

  JournalPaths paths_;
  FileDescriptor lock_;
  FileDescriptor journal_;
  bool read_ = false;  // something of the journal open has been read
  std::uint64_t offset_ = 0;  // how far the journal open has been read
  std::vector<std::pair<std::string, FileDescriptor>> ownLocks_;  // by path
};

}  // namespace vantreo
