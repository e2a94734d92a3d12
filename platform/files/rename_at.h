#pragma once
// Giving a file a new name through folders held open (descriptors), so that
// a folder renamed or replaced by its path meanwhile changes nothing: the
// file moves from the folder it was made in to the folder that was opened.
// Each returns 0, or the errno of the failed call.

#include <string>

namespace vantreo {

// Whatever has the new name is replaced, a symbolic link included (never
// written through).
int RenameReplacing(int fromFolder, const std::string& from, int toFolder, const std::string& to);

// Only where nothing has the new name: EEXIST when something has, which
// then stays as it was. The rename that refuses to replace where the file
// system has it; else LinkThenUnlink.
int RenameKeeping(int fromFolder, const std::string& from, int toFolder, const std::string& to);

// A hard link under the new name, which no existing entry lets be made,
// then the old name removed; where the file system has no hard links,
// LookThenRename.
int LinkThenUnlink(int fromFolder, const std::string& from, int toFolder, const std::string& to);

// The last resort of a file system with neither: EEXIST when the name is
// taken, else a plain rename. A name that appears between the look and the
// rename is replaced.
int LookThenRename(int fromFolder, const std::string& from, int toFolder, const std::string& to);

}  // namespace vantreo
