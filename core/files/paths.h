#pragma once
// Splitting POSIX paths, testing what a path names, and naming output files.

#include <string>
#include <string_view>
#include <vector>

#include "core/files/file_identity.h"

namespace vantreo {

// Path up to and including its last "/"; empty when it holds none.
std::string PathFolder(std::string_view path);

// The part of path after its last "/"; the whole path when it holds none.
std::string PathFileName(std::string_view path);

// PathFileName up to, not including, its last "."; the whole file name when
// it holds no "." or only a leading one (a hidden file without extension).
std::string PathBaseName(std::string_view path);

// True when path exists and is not a folder. Never throws.
bool IsFile(const std::string& path);

// True when path names a regular file, after following symbolic links: not a
// folder, a pipe, a device or a socket. Never throws.
bool IsRegularFile(const std::string& path);

// A folder path relative to another, as output names are formed under it:
// its names joined by "/" with a final "/", empty names and "." left out;
// empty for none, and for one that is absolute or climbs out with "..".
std::string RelativeFolder(std::string_view folder);

// path when it is absolute, else workingFolder + "/" + path.
std::string AbsolutePath(const std::string& path, const std::string& workingFolder);

// paths without the ones that name a file met earlier in the list under
// another spelling ("clip.avi" and "./clip.avi", a link and its target), in
// their order: one file given twice is one file. A file that exists is
// known by its device and inode, as identities tell them.
std::vector<std::string> DistinctFiles(const std::vector<std::string>& paths, FileIdentities& identities);

// The output of a source: destination + PathBaseName(source) + ".mp4".
std::string OutputPathFor(std::string_view destination, std::string_view source);

}  // namespace vantreo
