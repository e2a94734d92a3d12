#pragma once
// Opens a page of the project site in the user's browser.

#include <string>

#include "model/program.h"

namespace vantreo {

inline constexpr int kShowNormal = 1;

// Asks the desktop to open an address; returns its result code (above 32 on
// success), which every caller ignores.
int OpenUrl(Program& p, const std::string& url, int showMode);

}  // namespace vantreo
