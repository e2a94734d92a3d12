#pragma once
// A file's modification time carried over to another file: a film's output
// keeps the date its source shows in a file manager. Nothing else of the
// source's file (owner, permissions, other times) is carried over.

#include <string>

namespace vantreo {

// Gives the file at to the modification time of source; true when it could
// be set.
bool CopyModificationTime(const std::string& source, const std::string& to);

}  // namespace vantreo
