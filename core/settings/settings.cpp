/*
 * Reads and writes named text values in a SettingsStore, treating key names that differ in ASCII
 * letter case as one key. Loading and saving pass through ReadSetting and WriteSetting, which walk
 * the key list themselves, so the store need not ignore case. OptionValue and SiteBaseAddress work
 * on text already read.
 */
#include "core/settings/settings.h"

#include <charconv>

#include "core/text/fields.h"

namespace vantreo {
namespace {

// Positions are kept in single precision, written in the shortest plain
// decimal form that reads back as the same number (1500, -15, 1234.5).
std::string SingleText(double value) {
  char buffer[64];
  // Fixed form fits the buffer: the largest float has 39 digits before the point.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(value), std::chars_format::fixed);
  return std::string(buffer, result.ptr);
}

}  // namespace

std::string ReadSetting(SettingsStore& store, std::string_view key) {
  // The first match in the store's order wins; a key stored with an empty value reads like a
  // missing one.
  for (const std::string& stored : store.Keys())
    if (EqualsIgnoringAsciiCase(stored, key)) return store.Value(stored);
  return {};
}

void WriteSetting(SettingsStore& store, const std::string& key, const std::string& value) {
  // The loop runs over a returned list of names, so Remove does not disturb it.
  for (const std::string& stored : store.Keys())
    if (stored != key && EqualsIgnoringAsciiCase(stored, key)) store.Remove(stored);
  store.SetValue(key, value);
}

int OptionValue(std::string_view stored, int fallback) {
  std::string text = Trimmed(stored);
  // from_chars takes a minus but no plus. "+1" and "1.0" give 1, while "1x" stops early and gives
  // fallback.
  if (!text.empty() && text.front() == '+') text.erase(0, 1);
  double number = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), number);
  const bool wholeNumber = !text.empty() && result.ec == std::errc() && result.ptr == text.data() + text.size();
  if (wholeNumber && number == 0) return 0;
  if (wholeNumber && number == 1) return 1;
  return fallback;
}

StoredSettings ReadStoredSettings(SettingsStore& store) {
  StoredSettings settings;
  settings.top = ReadSetting(store, kKeyTop);
  settings.left = ReadSetting(store, kKeyLeftRead);
  settings.destination = ReadSetting(store, kKeyDestination);
  settings.language = ReadSetting(store, kKeyLanguage);
  settings.profile = ReadSetting(store, kKeyProfile);
  settings.siteBaseUrl = ReadSetting(store, kKeySiteBaseUrl);
  return settings;
}

void SaveWindowState(SettingsStore& store, double top, double left, const std::string& destination) {
  WriteSetting(store, kKeyTop, SingleText(top));
  // Removes a stored "Left"; the next ReadSetting for that key finds "left" instead.
  WriteSetting(store, kKeyLeftWritten, SingleText(left));
  WriteSetting(store, kKeyDestination, destination);
}

void SaveChoices(SettingsStore& store, const std::string& language, const std::string& profileId) {
  WriteSetting(store, kKeyLanguage, language);
  WriteSetting(store, kKeyProfile, profileId);
}

std::string SiteBaseAddress(const std::string& stored, const std::string& builtIn) {
  std::string base = stored.empty() ? builtIn : stored;
  if (base.empty() || base.back() != '/') base += '/';
  return base;
}

}  // namespace vantreo
