#include "platform/files/posix_journal_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace vantreo {
namespace {

// The journal names the user's files: for the user alone.
constexpr mode_t kFileMode = 0600;

// A write lock on the whole file, taken or let go, waiting or not.
int SetLock(int fd, short type, bool wait) {
  struct flock lock = {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;
  int result = 0;
  while ((result = fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock)) != 0 && errno == EINTR) {
  }
  return result;
}

// Makes the folders of path that are missing, each for the user alone.
bool MakeFolders(const std::filesystem::path& folder) {
  std::error_code error;
  if (std::filesystem::is_directory(folder, error)) return true;
  if (!folder.has_relative_path() || !MakeFolders(folder.parent_path())) return false;
  // Another watch may make it at the same time.
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
  return std::filesystem::is_directory(folder, error);
}

FileDescriptor OpenFile(const std::string& path, int flags) {
  int fd = -1;
  while ((fd = open(path.c_str(), flags | O_CLOEXEC | O_NOFOLLOW, kFileMode)) < 0 && errno == EINTR) {
  }
  return FileDescriptor(fd);
}

}  // namespace

PosixJournalFiles::~PosixJournalFiles() {
  // Still locked as it goes: no other watch takes it for one that ended before.
  for (const auto& [path, file] : ownLocks_) unlink(path.c_str());
}

bool PosixJournalFiles::Open(const JournalPaths& paths) {
  paths_ = paths;
  if (!MakeFolders(std::filesystem::path(paths_.journal).parent_path()) ||
      !MakeFolders(std::filesystem::path(paths_.lock).parent_path()))
    return false;
  lock_ = OpenFile(paths_.lock, O_RDWR | O_CREAT);
  journal_ = OpenFile(paths_.journal, O_RDWR | O_CREAT | O_APPEND);
  read_ = false;
  offset_ = 0;
  return lock_.valid() && journal_.valid();
}

bool PosixJournalFiles::Lock() { return lock_.valid() && SetLock(lock_.get(), F_WRLCK, true) == 0; }

void PosixJournalFiles::Unlock() {
  if (lock_.valid()) SetLock(lock_.get(), F_UNLCK, false);
}

bool PosixJournalFiles::Reopen() {
  struct stat open {}, named {};
  const bool same = journal_.valid() && fstat(journal_.get(), &open) == 0 &&
                    stat(paths_.journal.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
                    open.st_ino == named.st_ino;
  if (same) return false;
  journal_ = OpenFile(paths_.journal, O_RDWR | O_CREAT | O_APPEND);
  offset_ = 0;
  return true;
}

std::optional<JournalRead> PosixJournalFiles::ReadNew() {
  JournalRead read;
  read.fromStart = Reopen() || !read_;
  read_ = true;
  if (!journal_.valid()) return std::nullopt;
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t got = pread(journal_.get(), buffer, sizeof buffer, static_cast<off_t>(offset_));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) break;
    read.bytes.append(buffer, static_cast<std::size_t>(got));
    offset_ += static_cast<std::uint64_t>(got);
  }
  return read;
}

bool PosixJournalFiles::Append(std::string_view bytes) {
  if (!journal_.valid()) return false;
  ssize_t written = -1;
  while ((written = write(journal_.get(), bytes.data(), bytes.size())) < 0 && errno == EINTR) {
  }
  if (written > 0) offset_ += static_cast<std::uint64_t>(written);
  return written == static_cast<ssize_t>(bytes.size());
}

bool PosixJournalFiles::Replace(std::string_view bytes) {
  const std::string next = paths_.journal + ".new";
  FileDescriptor file = OpenFile(next, O_WRONLY | O_CREAT | O_TRUNC);
  if (!file.valid()) return false;
  // Whole on the disk before it takes the name, so that a crash leaves one journal or the other.
  if (!WriteAll(file.get(), bytes) || fsync(file.get()) != 0 || rename(next.c_str(), paths_.journal.c_str()) != 0) {
    unlink(next.c_str());
    return false;
  }
  journal_ = OpenFile(paths_.journal, O_RDWR | O_APPEND);
  offset_ = bytes.size();
  read_ = true;
  return journal_.valid();
}

bool PosixJournalFiles::HoldOwnLock(const std::string& path) {
  FileDescriptor file = OpenFile(path, O_RDWR | O_CREAT);
  if (!file.valid() || SetLock(file.get(), F_WRLCK, true) != 0) return false;
  ownLocks_.emplace_back(path, std::move(file));
  return true;
}

bool PosixJournalFiles::LockHeld(const std::string& path) {
  const FileDescriptor file = OpenFile(path, O_RDONLY);
  if (!file.valid()) return false;
  struct flock lock = {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  // Asks whether a write lock could be taken, without taking one.
  return fcntl(file.get(), F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
}

}  // namespace vantreo
