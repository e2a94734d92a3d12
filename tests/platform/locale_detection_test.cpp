// The language of a first start, from real locales as Qt describes them: the
// system port forms each locale's own language and country names into the
// display name the detection reads, and gives the decimal point the program
// version is written with.

#include <QLocale>
#include <gtest/gtest.h>

#include "core/i18n/language_detection.h"
#include "core/version_check/version_check.h"
#include "platform/desktop/qt_system.h"

namespace vantreo {
namespace {

struct LocaleCase {
  const char* locale;
  const char* displayName;  // as formed from Qt's locale data
  const char* language;     // what the detection makes of it
  const char* version;      // the program version as the locale writes it
};

const LocaleCase kLocales[] = {
    {"fr_FR", "Français (France)", "Français", "0,74"},
    {"fr_CA", "Français canadien (Canada)", "Français", "0,74"},
    {"es_ES", "Español de España (España)", "Español", "0,74"},
    {"it_IT", "Italiano (Italia)", "Italiano", "0,74"},
    {"pl_PL", "Polski (Polska)", "Polski", "0,74"},
    {"pt_BR", "Português (Brasil)", "Português", "0,74"},
    {"pt_PT", "Português europeu (Portugal)", "Português", "0,74"},
    // The language file names these three in English, so the session's names
    // are taken in English too.
    {"nl_NL", "Dutch (Netherlands)", "Dutch", "0,74"},
    {"nl_BE", "Dutch (Belgium)", "Dutch", "0,74"},
    {"ru_RU", "Russian (Russia)", "Russian", "0,74"},
    {"ro_RO", "Romanian (Romania)", "Roman", "0,74"},
    {"de_DE", "Deutsch (Deutschland)", "English", "0,74"},
    {"en_US", "American English (United States)", "English", "0.74"},
};

// Makes a locale the session's for the scope, as the system's would be.
class SessionLocale {
 public:
  explicit SessionLocale(const QLocale& locale) { QLocale::setDefault(locale); }
  ~SessionLocale() { QLocale::setDefault(saved_); }
  SessionLocale(const SessionLocale&) = delete;
  SessionLocale& operator=(const SessionLocale&) = delete;

 private:
  QLocale saved_;
};

TEST(RealLocales, DisplayNameDetectedLanguageAndNumbers) {
  for (const LocaleCase& c : kLocales) {
    SCOPED_TRACE(c.locale);
    SessionLocale session{QLocale(QString::fromLatin1(c.locale))};
    QtSystem system;
    const std::string displayName = system.SystemLanguageDisplayName();
    EXPECT_EQ(displayName, c.displayName);
    EXPECT_EQ(DetectSystemLanguage(displayName), c.language);
    EXPECT_EQ(VersionText("0.74", system.LocaleDecimalPoint()), c.version);
  }
}

TEST(RealLocales, TheCLocaleGivesEnglish) {
  SessionLocale session{QLocale::c()};
  QtSystem system;
  const std::string displayName = system.SystemLanguageDisplayName();
  EXPECT_EQ(DetectSystemLanguage(displayName), "English") << displayName;
  EXPECT_EQ(VersionText("0.74", system.LocaleDecimalPoint()), "0.74");
}

}  // namespace
}  // namespace vantreo
