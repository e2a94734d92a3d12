#pragma once
// A registry file that cannot be read is not deleted: it is renamed, with the
// time it was found, so that the user can look at it and a fresh file can take
// its place.

#include <ctime>
#include <optional>
#include <string>

namespace ticklet {

// "registry.broken-YYYYMMDD-HHMMSS.ini" in local time; from the second attempt
// on "-2", "-3", ... is added before ".ini".
std::string SetAsideName(std::time_t when, int attempt);

// Renames the file at path to the first SetAsideName in its folder that is not
// taken yet and returns the new path; nothing when it cannot be renamed.
std::optional<std::string> SetAside(const std::string& path);

}  // namespace ticklet
