// The language of a first start, from real locales as Qt describes them: each
// locale's own language and country names, formed into the display name the
// detection reads.

#include <QLocale>
#include <gtest/gtest.h>

#include "lang/language_detection.h"

namespace vantreo {
namespace {

struct LocaleCase {
  const char* locale;
  const char* displayName;  // as formed from Qt's locale data
  const char* language;     // what the detection makes of it
};

const LocaleCase kLocales[] = {
    {"fr_FR", "Français (France)", "Français"},
    {"fr_CA", "Français canadien (Canada)", "Français"},
    {"es_ES", "Español de España (España)", "Español"},
    {"it_IT", "Italiano (Italia)", "Italiano"},
    {"pl_PL", "Polski (Polska)", "Polski"},
    {"pt_BR", "Português (Brasil)", "Português"},
    {"pt_PT", "Português europeu (Portugal)", "Português"},
    // Names that the detection does not know in their own language.
    {"nl_NL", "Nederlands (Nederland)", "English"},
    {"ru_RU", "Русский (Россия)", "English"},
    {"ro_RO", "Română (România)", "English"},
    {"de_DE", "Deutsch (Deutschland)", "English"},
    {"en_US", "American English (United States)", "English"},
};

TEST(RealLocales, DisplayNameAndDetectedLanguage) {
  for (const LocaleCase& c : kLocales) {
    const QLocale locale(QString::fromLatin1(c.locale));
    const std::string displayName = SystemLanguageDisplayName(locale.nativeLanguageName().toStdString(),
                                                              locale.nativeTerritoryName().toStdString());
    EXPECT_EQ(displayName, c.displayName) << c.locale;
    EXPECT_EQ(DetectSystemLanguage(displayName), c.language) << c.locale;
  }
}

TEST(RealLocales, TheCLocaleGivesEnglish) {
  const QLocale locale = QLocale::c();
  const std::string displayName = SystemLanguageDisplayName(locale.nativeLanguageName().toStdString(),
                                                            locale.nativeTerritoryName().toStdString());
  EXPECT_EQ(DetectSystemLanguage(displayName), "English") << displayName;
}

}  // namespace
}  // namespace vantreo
