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
    EXPECT_EQ(SystemLanguageDisplayName(c.language, c.country), c.expected) << c.language;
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
    EXPECT_EQ(SystemLanguageDisplayName(c.language, ""), c.language) << c.name;
  }
}

TEST(SystemLanguageDisplayName, FeedsTheDetectionAsTheSystemWouldNameIt) {
  EXPECT_EQ(DetectSystemLanguage(SystemLanguageDisplayName("français", "Canada")), "Français");
  EXPECT_EQ(DetectSystemLanguage(SystemLanguageDisplayName("português", "Portugal")), "Português");
  EXPECT_EQ(DetectSystemLanguage(SystemLanguageDisplayName("italiano", "Svizzera")), "Italiano");
  EXPECT_EQ(DetectSystemLanguage(SystemLanguageDisplayName("русский", "Россия")), "English");
}

}  // namespace
}  // namespace vantreo
