#include "platform/files/rename_at.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace vantreo {
namespace {

int Result(int returned) { return returned == 0 ? 0 : errno; }

// The errors of a kernel or file system that lacks the operation itself.
bool Unsupported(int error) { return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP; }

}  // namespace

int RenameReplacing(int fromFolder, const std::string& from, int toFolder, const std::string& to) {
  return Result(renameat(fromFolder, from.c_str(), toFolder, to.c_str()));
}

int RenameKeeping(int fromFolder, const std::string& from, int toFolder, const std::string& to) {
  const int error = Result(renameat2(fromFolder, from.c_str(), toFolder, to.c_str(), RENAME_NOREPLACE));
  return Unsupported(error) ? LinkThenUnlink(fromFolder, from, toFolder, to) : error;
}

int LinkThenUnlink(int fromFolder, const std::string& from, int toFolder, const std::string& to) {
  const int error = Result(linkat(fromFolder, from.c_str(), toFolder, to.c_str(), 0));
  // FAT and its kind refuse hard links with EPERM.
  if (Unsupported(error) || error == EPERM || error == EMLINK) return LookThenRename(fromFolder, from, toFolder, to);
  if (error != 0) return error;
  // The file has its new name even where the old one cannot be removed.
  unlinkat(fromFolder, from.c_str(), 0);
  return 0;
}

int LookThenRename(int fromFolder, const std::string& from, int toFolder, const std::string& to) {
  struct stat status;
  if (fstatat(toFolder, to.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0) return EEXIST;
  if (errno != ENOENT) return errno;
  return RenameReplacing(fromFolder, from, toFolder, to);
}

}  // namespace vantreo
