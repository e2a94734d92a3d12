// Qt's own texts follow the interface language: the standard buttons of a
// message box appear in French once French is the language, and in English
// again after the user picks English.

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/desktop/qt_translations.h"
#include "started_program.h"
#include "support/qt_event_loop.h"
#include "test_home.h"

namespace vantreo {
namespace {

QString QtTranslationsFolder() { return QLibraryInfo::path(QLibraryInfo::TranslationsPath); }

bool QtTranslationInstalled(const QString& name) { return QDir(QtTranslationsFolder()).exists(name + ".qm"); }

TEST(QtTranslationNamesTest, EachLanguageNamesItsTranslationThenItsInstalledRegions) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  for (const char* file : {"qtbase_fr.qm", "qtbase_pt_BR.qm", "qtbase_pt_PT.qm", "qtbase_nl_BE.ts",
                           "qtbase_ptx.qm", "qt_ru_RU.qm", "qtbase_en_GB.qm"}) {
    QFile made(folder.filePath(file));
    ASSERT_TRUE(made.open(QIODevice::WriteOnly));
  }
  const struct {
    const char* language;
    QStringList names;
  } cases[] = {
      {"Français", {"qtbase_fr"}},
      {"Dutch", {"qtbase_nl"}},
      {"Russian", {"qtbase_ru"}},
      {"Português", {"qtbase_pt", "qtbase_pt_BR", "qtbase_pt_PT"}},
      {"Roman", {"qtbase_ro"}},
      {"Español", {"qtbase_es"}},
      {"Polski", {"qtbase_pl"}},
      {"Italiano", {"qtbase_it"}},
      // English is Qt's own; the others are no language of the program.
      {"English", {}},
      {"Deutsch", {}},
      {"français", {}},
      {"", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(QtTranslationNames(c.language, folder.path()), c.names) << c.language;
  }
}

TEST(QtTranslationsTest, FollowingALanguageLoadsItsInstalledTranslation) {
  QtTranslations translations;
  translations.Follow("Français");
  EXPECT_EQ(translations.LoadedName(), QtTranslationInstalled("qtbase_fr") ? QStringLiteral("qtbase_fr") : QString());
  translations.Follow("English");
  EXPECT_EQ(translations.LoadedName(), QString());
  translations.Follow("Português");
  const QString portuguese = translations.LoadedName();
  EXPECT_TRUE(portuguese.isEmpty() || portuguese == QStringLiteral("qtbase_pt") ||
              portuguese == QStringLiteral("qtbase_pt_BR"))
      << portuguese.toStdString();
  if (QtTranslationInstalled("qtbase_pt_BR")) {
    EXPECT_FALSE(portuguese.isEmpty());
  }
  translations.Follow("Roman");  // loads Qt's Romanian only where it is installed
  EXPECT_EQ(translations.LoadedName(), QtTranslationInstalled("qtbase_ro") ? QStringLiteral("qtbase_ro") : QString());
  translations.Follow("Deutsch");
  EXPECT_EQ(translations.LoadedName(), QString());
}

// The texts of the Yes and No buttons of the next Yes/No box, as the watcher
// saw them.
QStringList YesNoButtonTexts(test::StartedProgram& s) {
  const std::size_t before = s.watcher.buttonTexts.size();
  s.qt.desktop().MessageBox("?", MessageButtons::YesNo);
  return s.watcher.buttonTexts.size() > before ? s.watcher.buttonTexts.back() : QStringList{};
}

TEST(QtTranslationsTest, MessageBoxButtonsFollowTheLanguage) {
  if (!QtTranslationInstalled("qtbase_fr")) GTEST_SKIP() << "Qt's French translation is not installed";
  test::WriteSettingsFile("[Config]\nLanguage=Fran\xC3\xA7" "ais\nSiteBaseUrl=" + test::RefusingSiteAddress() + "\n");
  test::StartedProgram s;
  EXPECT_EQ(s.qt.window().translations().LoadedName(), QStringLiteral("qtbase_fr"));
  EXPECT_EQ(YesNoButtonTexts(s), (QStringList{"&Oui", "&Non"}));

  auto* combo = qobject_cast<QComboBox*>(s.qt.window().Widget("comboLanguage"));
  ASSERT_NE(combo, nullptr);
  combo->activated(0);  // the user picks "English"
  ASSERT_EQ(s.qt.controller().texts().Language(), "English");
  EXPECT_EQ(s.qt.window().translations().LoadedName(), QString());
  EXPECT_EQ(YesNoButtonTexts(s), (QStringList{"&Yes", "&No"}));
}

}  // namespace
}  // namespace vantreo
