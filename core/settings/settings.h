#pragma once
// The values that outlive a run: window position, destination, the language
// and the output profile (the window's check boxes are stored by their own
// table). Key names are compared without regard to letter case.

#include <string>
#include <string_view>

#include "core/settings/settings_store.h"

namespace vantreo {

// Keys of the settings store. The left position is read as "Left" and written
// as "left"; both name the same value.
inline constexpr const char* kKeyTop = "Top";
inline constexpr const char* kKeyLeftRead = "Left";
inline constexpr const char* kKeyLeftWritten = "left";
inline constexpr const char* kKeyDestination = "Destination";
inline constexpr const char* kKeyLanguage = "Language";
inline constexpr const char* kKeyProfile = "Profile";
inline constexpr const char* kKeySiteBaseUrl = "SiteBaseUrl";

// The value of a key whose name equals key without regard to letter case;
// empty when there is none.
std::string ReadSetting(SettingsStore& store, std::string_view key);

// Stores value under exactly the name key, replacing any key that differs from
// it only in letter case.
void WriteSetting(SettingsStore& store, const std::string& key, const std::string& value);

// The value of a stored option: the text read as the number 0 or 1 gives that
// number; anything else, the empty text included, gives fallback.
int OptionValue(std::string_view stored, int fallback = 1);

// What a start reads.
struct StoredSettings {
  std::string top;
  std::string left;
  std::string destination;
  std::string language;
  std::string profile;  // the output profile's id (or, as earlier versions stored it, its name)
  std::string siteBaseUrl;

  // A stored position is the sign that an earlier run saved its state; only
  // then is the stored destination used.
  bool HasWindowState() const { return !top.empty() && !left.empty(); }
};

// Reads "Top", "Left", "Destination", "Language", "Profile" and the site
// address override, in this order. Writes nothing.
StoredSettings ReadStoredSettings(SettingsStore& store);

// "Top", "left" (as decimal text of single-precision numbers) and "Destination".
void SaveWindowState(SettingsStore& store, double top, double left, const std::string& destination);

// The language and the output profile's id, which stays when a profile is renamed.
void SaveChoices(SettingsStore& store, const std::string& language, const std::string& profileId);

// The site's base address: the stored override when there is one, else the
// built-in address; always ending in "/".
std::string SiteBaseAddress(const std::string& stored, const std::string& builtIn);

}  // namespace vantreo
