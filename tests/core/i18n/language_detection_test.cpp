// The language of a first start, from the display name of the system language.

#include "core/i18n/language_detection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vantreo {
namespace {

TEST(DetectSystemLanguage, MapsDisplayNamesByTheFirstContainedName) {
  struct Case {
    std::string displayName;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"Français (France)", "Français"},
      {"Français (Canada)", "Français"},
      {"Español (España)", "Español"},
      {"Dutch (Netherlands)", "Dutch"},
      {"Russian", "Russian"},  // a column of the file, though the selector has no such entry
      {"Polski (Polska)", "Polski"},
      {"Português (Brasil)", "Português"},
      {"Romanian", "Roman"},  // substring match
      {"Italiano (Italia)", "Italiano"},
      // English names other than Dutch, Russian and Romanian match nothing.
      {"French (France)", "English"},
      {"Italian (Italy)", "English"},
      {"English (United States)", "English"},
      // Native names match only where they are listed.
      {"Nederlands (Nederland)", "English"},
      {"Русский (Россия)", "English"},
      {"Română (România)", "English"},
      {"Deutsch (Deutschland)", "English"},
      // Case-sensitive.
      {"français (France)", "English"},
      {"POLSKI", "English"},
      // Two names: the one tested first wins, whatever their places in the text.
      {"Roman Dutch", "Dutch"},
      {"Italiano, Français", "Français"},
      {"", "English"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DetectSystemLanguage(c.displayName), c.expected) << c.displayName;
  }
}

TEST(SystemLanguageDisplayName, CapitalisesTheLanguageAndAddsTheCountry) {
  struct Case {
    std::string language;
    std::string country;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"français", "France", "Français (France)"},
      {"español", "España", "Español (España)"},
      {"polski", "Polska", "Polski (Polska)"},
      {"English", "United States", "English (United States)"},
      {"русский", "Россия", "Русский (Россия)"},
      {"українська", "Україна", "Українська (Україна)"},
      {"ελληνικά", "Ελλάδα", "Ελληνικά (Ελλάδα)"},
      {"íslenska", "Ísland", "Íslenska (Ísland)"},
      {"čeština", "Česko", "Čeština (Česko)"},
      {"ślůnski", "Polska", "Ślůnski (Polska)"},
      {"ёлка", "", "Ёлка"},  // Cyrillic letters past я
      {"ÿ", "", "Ÿ"},
      {"ā ĺ ŋ ž", "", "Ā ĺ ŋ ž"},  // only the initial changes
      {"ĺ", "", "Ĺ"},
      {"ŋ", "", "Ŋ"},
      {"ž", "", "Ž"},
      {"ı", "", "I"},
      {"ĸ", "", "ĸ"},  // no upper case form
      {"÷x", "", "÷x"},
      {"日本語", "日本", "日本語 (日本)"},
      {"9x", "", "9x"},
      {"deutsch", "", "Deutsch"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    // A language without a code of the nine, or of the nine with its own name
    // in the language file, is named in its own words.
    EXPECT_EQ(SystemLanguageDisplayName(LanguageNames{"", c.language, c.country, "Other", "Elsewhere"}), c.expected)
        << c.language;
  }
}

// The language file's columns of Dutch, Russian and Romanian carry English
// names: the session's own names ("Nederlands", "Русский", "Română") would
// find none of them, so these three are named in English.
TEST(SystemLanguageDisplayName, DutchRussianAndRomanianAreNamedInEnglish) {
  const struct {
    LanguageNames names;
    const char* displayName;
    const char* detected;
  } cases[] = {
      {{"nl", "Nederlands", "Nederland", "Dutch", "Netherlands"}, "Dutch (Netherlands)", "Dutch"},
      {{"nl", "Nederlands", "België", "Dutch", "Belgium"}, "Dutch (Belgium)", "Dutch"},
      {{"ru", "русский", "Россия", "Russian", "Russia"}, "Russian (Russia)", "Russian"},
      {{"ro", "română", "România", "Romanian", "Romania"}, "Romanian (Romania)", "Roman"},
      {{"ro", "română", "Moldova", "Romanian", "Moldova"}, "Romanian (Moldova)", "Roman"},
      {{"fr", "français", "France", "French", "France"}, "Français (France)", "Français"},
      {{"pt", "português", "Brasil", "Portuguese", "Brazil"}, "Português (Brasil)", "Português"},
      {{"es", "español de España", "España", "Spanish", "Spain"}, "Español de España (España)", "Español"},
      {{"pl", "polski", "Polska", "Polish", "Poland"}, "Polski (Polska)", "Polski"},
      {{"it", "italiano", "Italia", "Italian", "Italy"}, "Italiano (Italia)", "Italiano"},
      {{"en", "American English", "United States", "English", "United States"},
       "American English (United States)",
       "English"},
      {{"de", "Deutsch", "Deutschland", "German", "Germany"}, "Deutsch (Deutschland)", "English"},
  };
  for (const auto& c : cases) {
    const std::string name = SystemLanguageDisplayName(c.names);
    EXPECT_EQ(name, c.displayName) << c.names.code;
    EXPECT_EQ(DetectSystemLanguage(name), c.detected) << name;
  }
}

TEST(SystemLanguageDisplayName, LeavesANameThatIsNotUtf8AsItIs) {
  const struct {
    const char* name;
    std::string language;
  } cases[] = {
      {"Latin-1", "\xE9t\xE9"},
      {"cut-off sequence", "\xD0"},
      {"'a' written in two bytes", "\xC1\xA1" "bc"},
      {"surrogate", "\xED\xA0\x80" "x"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SystemLanguageDisplayName(LanguageNames{"", c.language, "", "", ""}), c.language) << c.name;
  }
}

TEST(SystemLanguageDisplayName, FeedsTheDetectionAsTheSystemWouldNameIt) {
  const auto name = [](const char* code, const char* language, const char* country) {
    return SystemLanguageDisplayName(LanguageNames{code, language, country, "", ""});
  };
  EXPECT_EQ(DetectSystemLanguage(name("fr", "français", "Canada")), "Français");
  EXPECT_EQ(DetectSystemLanguage(name("pt", "português", "Portugal")), "Português");
  EXPECT_EQ(DetectSystemLanguage(name("it", "italiano", "Svizzera")), "Italiano");
  // Without its code a Russian name in Russian finds no column.
  EXPECT_EQ(DetectSystemLanguage(name("", "русский", "Россия")), "English");
}

}  // namespace
}  // namespace vantreo
