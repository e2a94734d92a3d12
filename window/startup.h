#pragma once
// The startup sequence, run once by the load event of the main window before the
// window is first shown.

#include <string>

#include "model/program.h"

namespace vantreo {

// The program's own version, as the version check reports it to the site.
inline constexpr double kProgramVersion = 0.74;

// The outer height of the main window at start, and the height step between
// its small and large layouts (twips).
inline constexpr double kStartOuterHeight = 4695;
inline constexpr int16_t kLayoutStep = 1200;

// How far (twips) a stored position must lie from the right and bottom edges of
// the screen for the window to be moved back there.
inline constexpr double kRestoreMargin = 1000;

// The name of the language file in the program folder and of the folder the
// destination defaults to.
inline constexpr const char* kLanguageFileName = "Languages";
inline constexpr const char* kDefaultDestinationFolder = "Clipvault/";

// Restores the stored state (options, destination, language, position), loads
// the language file, registers the timer library, sizes the window, writes all
// captions, shows the version-check panel and starts the version check. Writes
// nothing to the settings store.
void StartUp(Program& p);

// The value of a stored option: the text read as the number 0 or 1 gives that
// number; anything else, the empty text included, gives 1.
int OptionValue(const std::string& stored);

// The site's base address: the stored override when there is one, else the
// built-in address; always ending in "/".
std::string SiteBaseAddress(const std::string& stored, const std::string& builtIn);

}  // namespace vantreo
