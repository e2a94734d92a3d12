/*
 * Decides by the text of paths alone, without looking at the disk, what belongs to the watch.
 * TakesFile rests on TakesFolder, which checks each folder name below the root.
 */
#include "core/watch/watched_tree.h"

#include <utility>

#include "core/batch/temporary_output.h"
#include "core/files/paths.h"
#include "core/files/video_files.h"

namespace vantreo {

WatchedTree::WatchedTree(std::string root, const std::string& destination) : root_(std::move(root)) {
  // Both end with "/", so "/in/" is no prefix of "/input/".
  if (destination.starts_with(root_)) excluded_ = destination;
}

bool WatchedTree::TakesFolder(std::string_view folder) const {
  if (!folder.starts_with(root_) || !folder.ends_with('/')) return false;
  if (!excluded_.empty() && folder.starts_with(excluded_)) return false;
  std::string_view rest = folder.substr(root_.size());
  while (!rest.empty()) {
    const std::size_t slash = rest.find('/');
    const std::string_view name = rest.substr(0, slash);
    if (name.empty() || name == "." || name == ".." || IsTemporaryOutputName(name)) return false;
    // A slash is always found, since the folder ends with one: "trip/day/" gives "trip", then
    // "day", then nothing.
    rest.remove_prefix(slash + 1);
  }
  return true;
}

bool WatchedTree::TakesFile(std::string_view path) const {
  return !path.ends_with('/') && TakesFolder(PathFolder(path)) && IsVideoFileName(path);
}

std::string WatchedTree::Relative(std::string_view path) const {
  return path.starts_with(root_) ? std::string(path.substr(root_.size())) : std::string(path);
}

std::string WatchedTree::Subfolder(std::string_view path) const { return PathFolder(Relative(path)); }

}  // namespace vantreo
