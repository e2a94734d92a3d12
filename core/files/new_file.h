#pragma once
// A file that did not exist before, created by the program itself.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vantreo {

// True when a file system takes a file of this name (at most 255 bytes).
bool FileNameFits(std::string_view name);

// How many random letters and digits make a new file's name new.
inline constexpr std::size_t kNewFileRandomCharacters = 8;

// Creates a new, empty file in folder (a path ending with "/", or empty for
// the current folder) named "." + stem + "." + kNewFileRandomCharacters
// random letters and digits + suffix, the stem cut short between whole
// characters where the name would be too long. The creation fails rather
// than open an existing file or follow a symbolic link. Returns its path;
// nothing when no such file can be created (the folder is missing or not
// writable).
std::optional<std::string> CreateNewFile(const std::string& folder, std::string_view stem, std::string_view suffix);

}  // namespace vantreo
