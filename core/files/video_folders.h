#pragma once
// Folders given as sources: each stands for the video files under it, found
// in name order, folder by folder, each with the folder it lies in relative
// to where the given folder lies ("Holidays/2024/"), so that the outputs
// keep the tree. Links to folders are not followed (a link may lead back up
// the tree); links to files are files.

#include <cstddef>
#include <string>
#include <vector>

namespace vantreo {

struct FoundSource {
  std::string path;
  std::string subfolder;  // "" for a file given itself, else "Folder/Sub/"
  bool operator==(const FoundSource&) const = default;
};

struct FoundSources {
  std::vector<FoundSource> sources;     // in the order given, a folder's files in its place
  std::size_t leftOut = 0;              // files under the folders that are no video
  std::vector<std::string> emptyFolders;  // folders given that hold no video file
  bool operator==(const FoundSources&) const = default;
};

// The paths given, each folder among them replaced by its video files; any
// other path stays as it is, for the batch to judge.
FoundSources FindSources(const std::vector<std::string>& paths);

}  // namespace vantreo
