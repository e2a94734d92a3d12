#pragma once
// Whether a file system has room left: an encoder that meets a full disk
// may exit with status 0 and say nothing, so the failure is named from here.

#include <string>

namespace vantreo {

// True when the file system holding folder has almost no space left for the
// program (less than the little that a failed write may leave behind).
bool FileSystemFull(const std::string& folder);

}  // namespace vantreo
