/*
 * Closes the descriptor and resets it to -1, so a repeated Close does nothing.
 */
#include "platform/file_descriptor.h"

#include <unistd.h>

namespace vantreo {

void FileDescriptor::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

}  // namespace vantreo
