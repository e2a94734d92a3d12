#pragma once
// The destination folder, as the folder chooser and a drop on the destination
// box give it. Output names are formed by appending to it, so it ends with "/".

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantreo {

// A chosen folder as a destination: the folder with a trailing "/".
std::string DestinationFromFolder(std::string_view folder);

// The folder that holds the first dropped path (a dropped folder gives its
// parent, as a file manager names a folder without a trailing "/"); nothing
// for a drop without paths.
std::optional<std::string> DestinationFromDrop(const std::vector<std::string>& paths);

}  // namespace vantreo
