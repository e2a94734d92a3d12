/*
 * Reads and writes single settings by name and, on top of that, saves two groups of values: window
 * position and destination on unload, options and language on a change. Lookups ignore ASCII
 * letter case, and each write leaves one spelling of its key, so a later read cannot meet an older
 * duplicate.
 */
#include "window/settings_store.h"

#include <algorithm>
#include <charconv>

#include "lang/captions.h"

namespace vantreo {
namespace {

constexpr int kOptionsTab = 1;

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Key names are ASCII; letters outside ASCII are compared as they stand.
bool SameKey(const std::string& a, const std::string& b) {
  // With both ends given, names of different length are unequal and neither is read past its end.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

// Positions are kept in single precision, written in the shortest plain
// decimal form that reads back as the same number (1500, -15, 1234.5).
std::string SingleText(double value) {
  char buffer[64];
  // The cast makes the shortest form that of a float: 333.3333333 becomes 333.33334. The output
  // has a decimal point in every locale.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(value), std::chars_format::fixed);
  return std::string(buffer, result.ptr);
}

}  // namespace

std::string ReadSetting(Program& p, const std::string& key) {
  for (const std::string& stored : p.ports.settings->Keys())
    if (SameKey(stored, key)) return p.ports.settings->Value(stored);
  return {};
}

void WriteSetting(Program& p, const std::string& key, const std::string& value) {
  // Writing "left" removes a stored "Left"; an exact match is kept and simply overwritten below.
  for (const std::string& stored : p.ports.settings->Keys())
    if (stored != key && SameKey(stored, key)) p.ports.settings->Remove(stored);
  p.ports.settings->SetValue(key, value);
}

void SaveWindowState(Program& p) {
  WriteSetting(p, kKeyTop, SingleText(p.form.window.top));
  WriteSetting(p, kKeyLeftWritten, SingleText(p.form.window.left));
  WriteSetting(p, kKeyDestination, p.form.txtDestination.caption);
}

void SaveOptions(Program& p) {
  const int overwrite = p.form.chkOverwrite.value;
  const int showHowTo = p.form.chkShowVuzuDevod.value;
  WriteSetting(p, kKeyOverwrite, std::to_string(overwrite));
  WriteSetting(p, kKeyShowHowTo, std::to_string(showHowTo));
  const std::string selected = p.form.comboLanguage.Text();
  WriteSetting(p, kKeyLanguage, selected);

  // The old language is kept for the comparison, and the new one is set before ApplyCaptions runs.
  // A click on a check box alone leaves both equal and the captions untouched.
  const std::string previous = p.shared.CurrentLanguage;
  p.shared.CurrentLanguage = selected;
  if (p.shared.CurrentLanguage != previous) ApplyCaptions(p);
  p.form.tabMain.tab = kOptionsTab;
}

}  // namespace vantreo
