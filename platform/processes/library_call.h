#pragma once
// Calls the registration entry point of a shared library found by its path.

#include <optional>
#include <string>

#include "ui/ports.h"

namespace vantreo {

// Loads the library, calls its DllRegisterServer, asks its runtime for the
// registry file's path (TickletRegistryPath, when it has one) and unloads it
// again. Nothing when the library or the entry point cannot be found.
std::optional<Registration> CallRegisterServer(const std::string& libraryPath);

}  // namespace vantreo
