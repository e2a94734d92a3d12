#pragma once
// The user-interface language of a first start, taken from the system's language.

#include <string>

namespace vantreo {

// Maps the display name of the system language (in the system's own display
// language, e.g. "Français (France)" or "Romanian") to one of the language
// names of the language file: the first name of kDetectionOrder that it
// contains (case-sensitive), else "English".
std::string DetectSystemLanguage(const std::string& displayName);

// How the system names its language and country.
struct LanguageNames {
  std::string code;             // ISO 639-1, "nl"
  std::string nativeLanguage;   // "Nederlands"
  std::string nativeCountry;    // "Nederland"
  std::string englishLanguage;  // "Dutch"
  std::string englishCountry;   // "Netherlands"
};

// The display name of the system's language: the language's own name with a
// capital initial, then " (", the country's own name, ")" — "Français
// (France)". For the languages whose column in the language file carries an
// English name (Dutch, Russian, Romanian) the English names are used —
// "Dutch (Netherlands)" — so that DetectSystemLanguage finds them. Without a
// country only the language name is given.
std::string SystemLanguageDisplayName(const LanguageNames& names);

}  // namespace vantreo
