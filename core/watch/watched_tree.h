#pragma once
// Which entries of a watched folder the watch takes: the video files of the
// folder and of the folders under it, and nothing of the program's own: no
// run's temporary folder (".NAME.XXXXXXXX.part"), and nothing of the
// destination when it lies inside the watched folder, so that an output
// never comes back as a source.

#include <string>
#include <string_view>

namespace vantreo {

class WatchedTree {
 public:
  // root, the watched folder, and destination, where the outputs go, as
  // absolute paths without links, each ending with "/".
  WatchedTree(std::string root, const std::string& destination);

  const std::string& Root() const { return root_; }

  // folder (ending with "/") is the root or lies under it, is not the
  // destination nor under it, and neither it nor a folder on the way there
  // is a run's temporary folder.
  bool TakesFolder(std::string_view folder) const;
  // path lies in a folder the watch takes and has a video file's name.
  bool TakesFile(std::string_view path) const;

  // A path of the tree relative to the root ("trip/a.mkv").
  std::string Relative(std::string_view path) const;
  // The folder of a file of the tree relative to the root ("trip/", "" in
  // the root itself): its output keeps that folder under the destination.
  std::string Subfolder(std::string_view path) const;

 private:
  std::string root_;
  std::string excluded_;  // the destination when it lies inside the root
};

}  // namespace vantreo
