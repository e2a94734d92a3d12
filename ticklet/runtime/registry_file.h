#pragma once
// The registry file on disk: $XDG_DATA_HOME/ticklet/registry.ini, or
// ~/.local/share/ticklet/registry.ini when XDG_DATA_HOME is unset, empty or
// not an absolute path.

#include <functional>
#include <optional>
#include <string>

#include "registry_text.h"
#include "ticklet/ticklet.h"

namespace ticklet {

// Nothing when neither XDG_DATA_HOME nor a home folder is known.
std::optional<std::string> RegistryFilePath();

// The registry as stored; a missing file is an empty registry. Nothing when
// the file cannot be read or is malformed.
std::optional<Registry> ReadRegistryFile(const std::string& path);

// Reads the registry, applies edit and writes the result to a temporary file
// that then replaces the registry file, all under an exclusive lock so that
// two registrations at once do not lose each other's entries. The lock is
// waited for a few seconds at most (TICKLET_E_REGISTRY_BUSY). A file that
// cannot be read is set aside first (registry_set_aside.h) and edit starts
// from an empty registry.
TickletResult UpdateRegistryFile(const std::function<void(Registry&)>& edit);

}  // namespace ticklet
