#include "support/lock_holder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace vantreo::test {

LockHolder::LockHolder(const std::filesystem::path& file) {
  std::error_code ignored;
  std::filesystem::create_directories(file.parent_path(), ignored);
  int ready[2];
  int release[2];
  if (pipe2(ready, O_CLOEXEC) != 0) return;
  if (pipe2(release, O_CLOEXEC) != 0) {
    close(ready[0]);
    close(ready[1]);
    return;
  }
  const std::string path = file.string();
  pid_ = fork();
  if (pid_ == 0) {
    // Only calls that are safe after a fork of a program with threads. Its
    // own copy of the release end must go, or the read below never ends.
    close(release[1]);
    close(ready[0]);
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    const char held = fd >= 0 && flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
    [[maybe_unused]] ssize_t io = write(ready[1], &held, 1);
    char ignoredByte;
    io = read(release[0], &ignoredByte, 1);  // returns when the parent closes its end or ends
    _exit(0);
  }
  close(ready[1]);
  close(release[0]);
  release_ = release[1];
  char held = 'n';
  held_ = pid_ > 0 && read(ready[0], &held, 1) == 1 && held == 'y';
  close(ready[0]);
}

LockHolder::~LockHolder() { Release(); }

void LockHolder::Release() {
  if (release_ >= 0) close(release_);
  release_ = -1;
  if (pid_ > 0) waitpid(pid_, nullptr, 0);
  pid_ = -1;
  held_ = false;
}

bool ProcessHasOpen(pid_t pid, const std::filesystem::path& file) {
  std::error_code error;
  const std::filesystem::path wanted = std::filesystem::weakly_canonical(file, error);
  for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
    std::error_code ignored;
    if (std::filesystem::read_symlink(entry.path(), ignored) == wanted) return true;
  }
  return false;
}

}  // namespace vantreo::test
