/*
 * Builds a FileIdentity from a single stat call, which follows links, so a link gets its target's
 * identity; a failed call gives nullopt.
 */
#include "platform/files/posix_file_identities.h"

#include <sys/stat.h>

namespace vantreo {

std::optional<FileIdentity> PosixFileIdentities::Identify(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return std::nullopt;
  FileIdentity identity;
  identity.device = static_cast<std::uint64_t>(status.st_dev);
  identity.inode = static_cast<std::uint64_t>(status.st_ino);
  identity.size = static_cast<std::uint64_t>(status.st_size);
  // Seconds are widened to 64 bits before multiplying: 2 s and 5 ns become 2000000005.
  identity.modifiedNanoseconds =
      static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + static_cast<std::int64_t>(status.st_mtim.tv_nsec);
  return identity;
}

}  // namespace vantreo
