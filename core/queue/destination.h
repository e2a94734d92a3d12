#pragma once
// The destination folder, as the folder chooser and a drop on the destination
// box give it, and as the user types it. Output names are formed by appending
// to it, so it ends with "/".

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantreo {

// A chosen folder as a destination: the folder with a trailing "/".
std::string DestinationFromFolder(std::string_view folder);

// A folder as typed in the destination box or after --to: without the spaces
// (and tabs or line breaks) around it, which a paste or a quoted argument
// brings along and no one means as part of a folder's name; text of spaces
// alone is empty. A chosen or dropped folder is taken as it is.
std::string TypedDestination(std::string_view typed);

// A typed destination as the batch takes it: trimmed (TypedDestination),
// "~" and "~/..." meaning the home folder home; empty for an empty text;
// nothing for any other relative path, which names no folder the user can
// know: the program's own working folder is no place of the user's.
std::optional<std::string> DestinationAsTyped(std::string_view typed, const std::string& home);

// The folder that holds the first dropped path (a dropped folder gives its
// parent, as a file manager names a folder without a trailing "/"); nothing
// for a drop without paths.
std::optional<std::string> DestinationFromDrop(const std::vector<std::string>& paths);

}  // namespace vantreo
