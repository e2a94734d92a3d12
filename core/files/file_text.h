#pragma once
// Reading a whole text file (UTF-8, every byte kept).

#include <optional>
#include <string>

namespace vantreo {

// The whole content of a regular file; nothing when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& path);

// The whole content of a file; empty when it is empty or cannot be read.
std::string ReadFileText(const std::string& path);

}  // namespace vantreo
