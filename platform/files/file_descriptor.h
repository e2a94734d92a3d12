#pragma once
// An open file or folder of the system, held by one owner and closed when it
// goes: the way to keep working on the same file or folder whatever its name
// comes to mean meanwhile.

#include <string_view>
#include <utility>

namespace vantreo {

class FileDescriptor {
 public:
  FileDescriptor() = default;
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() { Close(); }
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
      Close();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Closes it now; a lock of this opening goes with it.
  void Close();

 private:
  int fd_ = -1;
};

// Writes all of bytes to fd, again after an interruption or a short write;
// false when a write fails.
bool WriteAll(int fd, std::string_view bytes);

}  // namespace vantreo
