#pragma once
// Registration of the components the program depends on, at every start.

#include "model/program.h"

namespace vantreo {

// The file name of the timer library in the program folder.
inline constexpr const char* kTimerLibraryFile = "libTicklet.so";
inline constexpr const char* kErrorTimerLibraryFind = "error_TLdll_find";
inline constexpr const char* kErrorTimerLibraryRegister = "error_TLdll_register";

// Calls the timer library's DllRegisterServer. A library or entry point that
// cannot be found, or a refused registration, is reported in a message box
// and gives false; the caller goes on either way.
bool RegisterTimerLibrary(Program& p);

}  // namespace vantreo
