#pragma once
// A file that did not exist before, created by the program itself.

#include <cstddef>
#include <cstdio>
#include <functional>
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

// A file or folder that a creation made, or why it made none.
struct NewEntry {
  std::string path;  // empty when none was made
  int error = 0;     // the errno of the attempt that failed; 0 when made
};

// Makes a new entry named "." + stem + "." + kNewFileRandomCharacters random
// letters and digits + suffix, the stem cut short between whole characters
// where the name would be too long: create makes the entry of the name it is
// given, never opening or following what is there, and returns 0 or the
// errno; names are tried until one is new. The path is the name alone.
NewEntry CreateNewEntry(std::string_view stem, std::string_view suffix,
                        const std::function<int(const std::string& name)>& create);

// Creates a new, empty file so named in folder (a path ending with "/", or
// empty for the current folder). The creation fails rather than open an
// existing file or follow a symbolic link. Its path, or the errno when no
// such file can be created (the folder is missing or not writable, the disk
// is full).
NewEntry CreateNewFile(const std::string& folder, std::string_view stem, std::string_view suffix);

}  // namespace vantreo
