#pragma once
// The nine user-interface languages: the one list every other part reads.

#include <array>
#include <cstddef>
#include <string_view>

namespace vantreo {

struct Language {
  // The language's name as the language file's column, the stored "Language"
  // setting and the selector write it.
  std::string_view name;
  // Its ISO 639-1 code, by which the system and other programs' translations
  // name it.
  std::string_view code;
  // The usual 8-bit character set of its subtitle files.
  std::string_view subtitleCharacterSet;
  // The column carries the language's English name rather than its own, so
  // the system's name of it is taken in English (see language_detection.h).
  bool namedInEnglish;
  // The language's own name, as the selector shows it to whoever looks for it.
  std::string_view ownName;
  // Its ISO 639-2 codes, by which a film's tracks name their language: the
  // bibliographic one (Matroska's) and the terminology one (the same for
  // most languages).
  std::string_view trackCode;
  std::string_view otherTrackCode;
};

// In the order of the language file's columns; column 0 is the key itself.
inline constexpr std::array<Language, 9> kLanguages = {{
    {"English", "en", "CP1252", false, "English", "eng", "eng"},
    {"Français", "fr", "CP1252", false, "Français", "fre", "fra"},
    {"Español", "es", "CP1252", false, "Español", "spa", "spa"},
    {"Dutch", "nl", "CP1252", true, "Nederlands", "dut", "nld"},
    {"Russian", "ru", "CP1251", true, "Русский", "rus", "rus"},
    {"Polski", "pl", "CP1250", false, "Polski", "pol", "pol"},
    {"Português", "pt", "CP1252", false, "Português", "por", "por"},
    {"Roman", "ro", "CP1250", true, "Română", "rum", "ron"},
    {"Italiano", "it", "CP1252", false, "Italiano", "ita", "ita"},
}};

inline constexpr std::string_view kEnglish = "English";
inline constexpr std::string_view kFrench = "Français";

// The entries of the language selector, in its order. The last entry is what
// the selector shows for a language it does not list.
inline constexpr std::array<std::string_view, 9> kSelectorLanguages = {
    "English", "Dutch", "Español", "Français", "Italiano", "Polski", "Português", "Russian", "Roman"};

// Tested in this order against the system language's display name; the first
// one it contains is the language of a first start.
inline constexpr std::array<std::string_view, 8> kDetectionOrder = {
    "Français", "Español", "Dutch", "Russian", "Polski", "Português", "Roman", "Italiano"};

// The language of that name (exact, case-sensitive); nothing for other names.
const Language* FindLanguage(std::string_view name);

}  // namespace vantreo
