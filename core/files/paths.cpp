/*
 * Splits and joins paths as plain text, asks the file system what a path names, and drops repeated
 * files from a list. OutputPathFor rests on PathBaseName, and that on PathFileName; none of them
 * looks at the disk. DistinctFiles learns which file a path reaches only through the
 * FileIdentities passed in.
 */
#include "core/files/paths.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <system_error>
#include <unordered_set>
#include <utility>

namespace vantreo {

std::string PathFolder(std::string_view path) {
  const auto slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

std::string PathFileName(std::string_view path) {
  const auto slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string PathBaseName(std::string_view path) {
  const std::string fileName = PathFileName(path);
  const auto dot = fileName.rfind('.');
  // Only the last extension goes: "film.part1.avi" gives "film.part1", while ".hidden" has its dot
  // at 0 and stays whole.
  return dot == std::string::npos || dot == 0 ? fileName : fileName.substr(0, dot);
}

bool IsFile(const std::string& path) {
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  // Pipes and devices pass here too; IsRegularFile turns them away.
  return !error && std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

bool IsRegularFile(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error) && !error;
}

std::string RelativeFolder(std::string_view folder) {
  if (folder.starts_with('/')) return {};
  std::string relative;
  while (!folder.empty()) {
    const std::size_t slash = folder.find('/');
    const std::string_view name = folder.substr(0, slash);
    folder = slash == std::string_view::npos ? std::string_view() : folder.substr(slash + 1);
    if (name.empty() || name == ".") continue;
    // One ".." empties the whole result, even in "a/../b", while "a//./b" comes out as "a/b/".
    if (name == "..") return {};
    relative.append(name).push_back('/');
  }
  return relative;
}

std::string AbsolutePath(const std::string& path, const std::string& workingFolder) {
  if (path.empty() || path.front() == '/') return path;
  return workingFolder + (!workingFolder.empty() && workingFolder.back() == '/' ? "" : "/") + path;
}

std::string OutputPathFor(std::string_view destination, std::string_view source) {
  // The destination is joined as it stands, so it must bring its final "/": "out/" and
  // "in/clip.avi" give "out/clip.mp4". Sources that differ only in folder or extension get the
  // same path.
  return std::string(destination) + PathBaseName(source) + ".mp4";
}

std::vector<std::string> DistinctFiles(const std::vector<std::string>& paths, FileIdentities& identities) {
  // One look at each path: a file that exists is known by its device and
  // inode, whatever the spelling or link that reaches it; a path that names
  // nothing by its text, without "." and ".." steps.
  std::set<std::pair<std::uint64_t, std::uint64_t>> files;
  std::unordered_set<std::string> names;
  std::vector<std::string> distinct;
  for (const std::string& path : paths) {
    const std::optional<FileIdentity> identity = identities.Identify(path);
    // second is true only when the set did not hold the entry yet, so the first spelling is the
    // one kept.
    const bool first = identity ? files.emplace(identity->device, identity->inode).second
                                : names.insert(std::filesystem::path(path).lexically_normal().string()).second;
    if (first) distinct.push_back(path);
  }
  return distinct;
}

}  // namespace vantreo
