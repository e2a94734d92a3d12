/*
 * Walks the tree with one list that is both result and queue: each folder read appends the
 * subfolders the tree takes, until none is left unread.
 */
#include "core/watch/folder_scan.h"

#include <filesystem>
#include <system_error>

namespace vantreo {

FolderScan ScanFolder(const WatchedTree& tree, const std::string& folder,
                      const std::function<void(const std::string&)>& opening) {
  namespace fs = std::filesystem;
  FolderScan scan;
  if (!tree.TakesFolder(folder)) return scan;
  scan.folders.push_back(folder);
  // Folder after folder, so that one that goes away meanwhile leaves out
  // only itself.
  for (std::size_t next = 0; next < scan.folders.size(); ++next) {
    if (opening) opening(scan.folders[next]);
    // Fresh for each folder; an error while reading ends that folder's loop and keeps what was
    // found so far.
    std::error_code error;
    for (fs::directory_iterator it(scan.folders[next], error), end; !error && it != end; it.increment(error)) {
      std::error_code ignored;
      const std::string path = it->path().string();
      const bool link = it->is_symlink(ignored);
      // The link test is needed because is_directory looks through links.
      if (!link && it->is_directory(ignored)) {
        if (tree.TakesFolder(path + "/")) scan.folders.push_back(path + "/");
      } else if (it->is_regular_file(ignored) && tree.TakesFile(path)) {
        scan.files.push_back(path);
      }
    }
  }
  return scan;
}

}  // namespace vantreo
