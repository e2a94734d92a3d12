#pragma once
// A child process that holds an exclusive flock on a file, as another
// program stuck in the middle of its work would, until released or until
// the object goes.

#include <sys/types.h>

#include <filesystem>

namespace vantreo::test {

class LockHolder {
 public:
  // Creates the file (and its folder) when missing, and returns once the
  // child holds the lock or has failed to take it.
  explicit LockHolder(const std::filesystem::path& file);
  ~LockHolder();
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;

  bool held() const { return held_; }
  // Ends the child; the lock goes with it.
  void Release();

 private:
  pid_t pid_ = -1;
  int release_ = -1;  // closing it tells the child to end
  bool held_ = false;
};

// Whether the process has the file open (its descriptors, read from /proc).
bool ProcessHasOpen(pid_t pid, const std::filesystem::path& file);

}  // namespace vantreo::test
