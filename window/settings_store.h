#pragma once
// The values that outlive a run, in the per-user settings store (section
// "Config"): window position, destination, the two options and the language.

#include <string>

#include "model/program.h"

namespace vantreo {

// Keys of the settings store. The left position is read as "Left" and written
// as "left"; the store compares key names without regard to letter case.
inline constexpr const char* kKeyTop = "Top";
inline constexpr const char* kKeyLeftRead = "Left";
inline constexpr const char* kKeyLeftWritten = "left";
inline constexpr const char* kKeyDestination = "Destination";
inline constexpr const char* kKeyOverwrite = "optOverwrite";
inline constexpr const char* kKeyShowHowTo = "optShowVuzuDevod";
inline constexpr const char* kKeyLanguage = "Language";
inline constexpr const char* kKeySiteBaseUrl = "SiteBaseUrl";

// The value of a key whose name equals key without regard to letter case;
// empty when there is none.
std::string ReadSetting(Program& p, const std::string& key);

// Stores value under exactly the name key, replacing any key that differs from
// it only in letter case.
void WriteSetting(Program& p, const std::string& key, const std::string& value);

// Called when the main window unloads: "Top", "left" (frame position in twips,
// as decimal text of a single-precision number) and "Destination".
void SaveWindowState(Program& p);

// Called when an option changes once the startup has finished: writes both
// options and the selected language, re-applies the captions when the language
// changed, and shows the Options page.
void SaveOptions(Program& p);

}  // namespace vantreo
