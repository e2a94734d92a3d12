#pragma once
// Registration of the timer library at every start.

#include <cstdint>

#include "core/i18n/text_lookup.h"
#include "ui/ports.h"

namespace vantreo {

// The file name of the timer library in the program folder.
inline constexpr const char* kTimerLibraryFile = "libTicklet.so";
inline constexpr const char* kErrorTimerLibraryFind = "error_TLdll_find";
inline constexpr const char* kErrorTimerLibraryRegister = "error_TLdll_register";
inline constexpr const char* kErrorTimerLibraryRegistryBusy = "error_TLdll_registryBusy";

// The registration's status when another process held the registry's lock
// for longer than the library waits (the library's TICKLET_E_REGISTRY_BUSY).
inline constexpr std::int32_t kRegistryBusyStatus = static_cast<std::int32_t>(0x800700AAu);

// Calls the timer library's DllRegisterServer, which also takes out the
// registry entries of libraries that no longer exist (an uninstalled
// package's, for one). A library or entry point that
// cannot be found, or a refused registration (naming the registry file, and
// saying when another program holds the registry), is reported in a message
// box and gives false; the caller goes on either way.
bool RegisterTimerLibrary(System& system, Desktop& desktop, const TextLookup& texts);

}  // namespace vantreo
