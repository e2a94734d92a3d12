#pragma once
// A look at a watched folder's tree as it stands: the folders the watch
// takes and the files in them that may be videos to convert. Symbolic links
// to folders are not followed (a link may lead back up the tree); a link to
// a file is a file.

#include <functional>
#include <string>
#include <vector>

#include "core/watch/watched_tree.h"

namespace vantreo {

struct FolderScan {
  std::vector<std::string> folders;  // each ending with "/", the scanned one first
  std::vector<std::string> files;    // the files the tree takes (TakesFile)
};

// The folder (ending with "/") and everything under it that the tree
// takes; nothing of a folder the tree does not take. Entries that cannot be
// read are left out. Each folder is handed to opening before its entries
// are read, so that a watch set there misses nothing that comes after.
FolderScan ScanFolder(const WatchedTree& tree, const std::string& folder,
                      const std::function<void(const std::string&)>& opening = {});

}  // namespace vantreo
