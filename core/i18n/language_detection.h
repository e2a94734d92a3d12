#pragma once
// The user-interface language of a first start, taken from the system's language.

#include <string>

namespace vantreo {

// Maps the display name of the system language (in the system's own display
// language, e.g. "Français (France)" or "Romanian") to one of the language
// names of the language file: the first name of kDetectionOrder that it
// contains (case-sensitive), else "English".
std::string DetectSystemLanguage(const std::string& displayName);

// The display name of a language as the system names it: the language's own
// name with a capital initial, then " (", the country's own name, ")".
// Without a country only the language name is returned.
std::string SystemLanguageDisplayName(const std::string& languageNativeName, const std::string& countryNativeName);

}  // namespace vantreo
