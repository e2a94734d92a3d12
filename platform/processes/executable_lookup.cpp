/*
 * Turns a program name into a path by testing candidates against the file system in order and
 * stopping at the first match.
 */
#include "platform/processes/executable_lookup.h"

#include <sys/stat.h>
#include <unistd.h>

namespace vantreo {

namespace {

// The regular file test matters because a folder can pass the X_OK check too.
bool IsExecutableFile(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::optional<std::string> FindInFolder(const std::string& folder, const std::string& name) {
  if (folder.empty()) return std::nullopt;
  std::string candidate = folder;
  if (candidate.back() != '/') candidate += '/';
  candidate += name;
  if (IsExecutableFile(candidate)) return candidate;
  return std::nullopt;
}

}  // namespace

std::optional<std::string> FindExecutable(const std::string& name, const std::string& programFolder,
                                          const std::string& searchPath) {
  if (name.empty()) return std::nullopt;
  if (name.find('/') != std::string::npos) {
    // Mere existence is enough for a path; whether it can be executed is not checked here.
    struct stat info {};
    if (stat(name.c_str(), &info) == 0) return name;
    return std::nullopt;
  }
  if (auto found = FindInFolder(programFolder, name)) return found;
  std::string::size_type begin = 0;
  // For "/a::/b" the entries are "/a", an empty one and "/b"; begin then becomes 7, past the size
  // of 6, which ends the loop.
  while (begin <= searchPath.size()) {
    std::string::size_type end = searchPath.find(':', begin);
    if (end == std::string::npos) end = searchPath.size();
    if (auto found = FindInFolder(searchPath.substr(begin, end - begin), name)) return found;
    begin = end + 1;
  }
  return std::nullopt;
}

}  // namespace vantreo
