#pragma once
// A file that did not exist before, created by the program itself.

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace vantreo {

// True when a file system takes a file of this name (at most 255 bytes).
bool FileNameFits(std::string_view name);

// How many random letters and digits make a new file's name new.
inline constexpr std::size_t kNewFileRandomCharacters = 8;

// Opens a file of that path for writing, created by this call: nothing when
// anything, a symbolic link included, already has the name, or it cannot be
// created.
std::FILE* OpenNewFile(const std::string& path);

// The program's process id as the process table names it, for names that
// say which program wrote a file; empty when there is no process table.
std::string OwnProcessId();

// Creates a new, empty file in folder (a path ending with "/", or empty for
// the current folder) named "." + stem + "." + kNewFileRandomCharacters
// random letters and digits + suffix, the stem cut short between whole
// characters where the name would be too long. The creation fails rather
// than open an existing file or follow a symbolic link. Returns its path;
// nothing when no such file can be created (the folder is missing or not
// writable).
std::optional<std::string> CreateNewFile(const std::string& folder, std::string_view stem, std::string_view suffix);

}  // namespace vantreo
