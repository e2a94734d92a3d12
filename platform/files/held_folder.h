#pragma once
// Folders the program holds open and works in through their descriptors
// (openat, unlinkat): what a name there means is looked up in the folder
// that was opened, wherever it has been moved and whatever its path names
// now.

#include <string>
#include <vector>

#include "platform/files/file_descriptor.h"

namespace vantreo {

// Opens the folder at path (empty: the current folder); not valid when it
// cannot, errno saying why.
FileDescriptor OpenFolder(const std::string& path);

// Opens the entry name of folder as a folder, never following a symbolic
// link; not valid unless it is a folder owned by the program's user.
FileDescriptor OpenOwnFolder(int folder, const std::string& name);

// The names in the folder, "." and ".." left out.
std::vector<std::string> FolderEntries(int folder);

// True when the entry name of folder is the very file or folder open as held
// (not a link to it, nor another put in its place).
bool NamesHeld(int folder, const std::string& name, int held);

// True when path (links followed) names the folder open as held.
bool PathNamesHeld(const std::string& path, int held);

}  // namespace vantreo
