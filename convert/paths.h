#pragma once
// Splitting of POSIX paths, file tests and the naming of output files.

#include <string>

namespace vantreo {

// Path up to and including its last "/"; empty when it holds none.
std::string PathFolder(const std::string& path);

// The part of path after its last "/"; the whole path when it holds none.
std::string PathFileName(const std::string& path);

// PathFileName up to, not including, its last "."; empty when it holds no ".".
std::string PathBaseName(const std::string& path);

// True when path exists and is not a folder. Never throws.
bool IsFile(const std::string& path);

// Creates or empties the file and writes text to it. Errors are swallowed.
void WriteTextFile(const std::string& path, const std::string& text);

inline constexpr const char* kBadDestinationKey = "error_badDestination";
inline constexpr const char* kOkKey = "ok";

// kBadDestinationKey unless destinationText ends with "/" and names an
// existing folder; kOkKey otherwise.
std::string CheckDestination(const std::string& destinationText);

// destinationText + PathBaseName(source) + ".mp4".
std::string OutputPathFor(const std::string& destinationText, const std::string& source);

}  // namespace vantreo
