#pragma once
// Registration of the timer library at every start.

#include "core/i18n/text_lookup.h"
#include "ui/ports.h"

namespace vantreo {

// The file name of the timer library in the program folder.
inline constexpr const char* kTimerLibraryFile = "libTicklet.so";
inline constexpr const char* kErrorTimerLibraryFind = "error_TLdll_find";
inline constexpr const char* kErrorTimerLibraryRegister = "error_TLdll_register";

// Calls the timer library's DllRegisterServer, which also takes out the
// registry entries of libraries that no longer exist (an uninstalled
// package's, for one). A library or entry point that
// cannot be found, or a refused registration (naming the registry file), is
// reported in a message box and gives false; the caller goes on either way.
bool RegisterTimerLibrary(System& system, Desktop& desktop, const TextLookup& texts);

}  // namespace vantreo
