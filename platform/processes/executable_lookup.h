#pragma once
// Finds the program of a command line the way the runner starts it: a bare name
// is looked for in the program folder first, then in the folders of PATH.

#include <optional>
#include <string>

namespace vantreo {

// A name holding a "/" is a path and is returned as it is when something lies
// there. A bare name gives the first executable regular file of that name in
// programFolder, then in the folders of searchPath (":"-separated; empty
// entries are skipped, so the working folder is never searched by accident).
std::optional<std::string> FindExecutable(const std::string& name, const std::string& programFolder,
                                          const std::string& searchPath);

}  // namespace vantreo
