#include "platform/files/file_lock.h"

#include <fcntl.h>

#include <cerrno>

namespace vantreo {

FileLock TryLockFile(int fd) {
  struct flock lock = {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;  // to the end, however far the file grows
  if (fcntl(fd, F_OFD_SETLK, &lock) == 0) return FileLock::Taken;
  return errno == EAGAIN || errno == EACCES ? FileLock::HeldElsewhere : FileLock::Unsupported;
}

}  // namespace vantreo
