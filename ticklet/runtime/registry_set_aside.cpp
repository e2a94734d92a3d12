#include "registry_set_aside.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

#include <cerrno>

namespace ticklet {
namespace {

// Two files set aside within one second get different names; past this many
// the folder is left alone.
constexpr int kMaxAttempts = 1000;

// Renames without ever replacing an existing file.
bool RenameNoReplace(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without that rename: check first, then rename.
  struct stat existing {};
  if (lstat(to.c_str(), &existing) == 0) {
    errno = EEXIST;
    return false;
  }
  return rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace

std::string SetAsideName(std::time_t when, int attempt) {
  std::tm local{};
  localtime_r(&when, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::string name = std::string("registry.broken-") + stamp;
  if (attempt > 1) name += "-" + std::to_string(attempt);
  return name + ".ini";
}

std::optional<std::string> SetAside(const std::string& path) {
  const std::string folder = path.substr(0, path.rfind('/') + 1);
  const std::time_t now = std::time(nullptr);
  for (int attempt = 1; attempt <= kMaxAttempts; ++attempt) {
    const std::string target = folder + SetAsideName(now, attempt);
    if (RenameNoReplace(path, target)) return target;
    if (errno != EEXIST) return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace ticklet
