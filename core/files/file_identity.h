#pragma once
// Which file a path names, and whether it has changed: its device and inode,
// size and modification time. The platform reads them.

#include <cstdint>
#include <optional>
#include <string>

namespace vantreo {

struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t size = 0;
  std::int64_t modifiedNanoseconds = 0;
  bool operator==(const FileIdentity&) const = default;
};

class FileIdentities {
 public:
  virtual ~FileIdentities() = default;
  // The identity of what path names (a symbolic link followed); nothing when
  // nothing is there.
  virtual std::optional<FileIdentity> Identify(const std::string& path) = 0;
};

}  // namespace vantreo
