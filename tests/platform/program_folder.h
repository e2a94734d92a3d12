#pragma once
// The program folder of a test program that runs the real start-up: the
// folder of the test executable itself, which QtSystem names. It gets the
// delivered language file and the timer library (linked in from the build's
// program folder), as an installation has them beside the executable. Each
// such test program is built into a folder of its own.

#include <optional>
#include <string>

namespace vantreo::test {

// Lays out the program folder and returns it. With languageFile, the
// language file gets these bytes instead of the delivered ones.
std::string PrepareProgramFolder(const std::optional<std::string>& languageFile = std::nullopt);

}  // namespace vantreo::test
