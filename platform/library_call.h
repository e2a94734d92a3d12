#pragma once
// Calls the registration entry point of a shared library found by its path.

#include <cstdint>
#include <optional>
#include <string>

namespace vantreo {

// Loads the library, calls its DllRegisterServer and unloads it again. Nothing
// when the library or the entry point cannot be found.
std::optional<int32_t> CallRegisterServer(const std::string& libraryPath);

}  // namespace vantreo
