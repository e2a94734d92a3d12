// Qt's own texts follow the interface language: the standard buttons of a
// message box appear in French once French is the language, and in English
// again after the user picks English.

#include <QComboBox>
#include <QDir>
#include <QLibraryInfo>
#include <QPushButton>
#include <gtest/gtest.h>

#include "platform/qt_translations.h"
#include "started_program.h"
#include "test_home.h"

namespace vantreo {
namespace {

bool QtTranslationInstalled(const QString& suffix) {
  return QDir(QLibraryInfo::path(QLibraryInfo::TranslationsPath)).exists(QStringLiteral("qtbase_%1.qm").arg(suffix));
}

TEST(QtTranslations, EachLanguageNamesItsTranslation) {
  EXPECT_EQ(QtTranslationSuffixes("Français"), QStringList{"fr"});
  EXPECT_EQ(QtTranslationSuffixes("Dutch"), QStringList{"nl"});
  EXPECT_EQ(QtTranslationSuffixes("Russian"), QStringList{"ru"});
  EXPECT_EQ(QtTranslationSuffixes("Português"), (QStringList{"pt", "pt_BR"}));
  EXPECT_EQ(QtTranslationSuffixes("Roman"), QStringList{"ro"});
  EXPECT_TRUE(QtTranslationSuffixes("English").isEmpty());
  EXPECT_TRUE(QtTranslationSuffixes("Deutsch").isEmpty());
  EXPECT_TRUE(QtTranslationSuffixes("français").isEmpty());
}

TEST(QtTranslations, TheTranslatorLoadsTheFileOfTheCurrentLanguage) {
  std::string language = "Français";
  LanguageTranslator translator(language);
  EXPECT_EQ(translator.LoadedFile(), QtTranslationInstalled(QStringLiteral("fr")) ? QStringLiteral("qtbase_fr") : QString());
  language = "English";
  EXPECT_EQ(translator.LoadedFile(), QString());
  language = "Português";
  const QString portuguese = translator.LoadedFile();
  EXPECT_TRUE(portuguese.isEmpty() || portuguese == QStringLiteral("qtbase_pt") || portuguese == QStringLiteral("qtbase_pt_BR"))
      << portuguese.toStdString();
  language = "Roman";  // loads Qt's Romanian only where it is installed
  EXPECT_EQ(translator.LoadedFile(), QtTranslationInstalled(QStringLiteral("ro")) ? QStringLiteral("qtbase_ro") : QString());
}

// The texts of the Yes and No buttons of the next Yes/No box.
QStringList YesNoButtonTexts(Program& p) {
  QStringList texts;
  QTimer::singleShot(0, [&texts] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    texts << box->button(QMessageBox::Yes)->text() << box->button(QMessageBox::No)->text();
    box->button(QMessageBox::No)->click();
  });
  p.ports.desktop->MessageBox("?", MessageButtons::YesNo);
  return texts;
}

TEST(QtTranslations, MessageBoxButtonsFollowTheLanguage) {
  if (!QtTranslationInstalled(QStringLiteral("fr"))) GTEST_SKIP() << "Qt's French translation is not installed";
  test::WriteSettingsFile("[Config]\nLanguage=Fran\xC3\xA7" "ais\nSiteBaseUrl=" + test::RefusingSiteAddress() + "\n");
  test::StartedProgram s;
  Program& p = s.qt.program();
  EXPECT_EQ(YesNoButtonTexts(p), (QStringList{"&Oui", "&Non"}));

  auto* combo = qobject_cast<QComboBox*>(s.qt.window().Widget("comboLanguage"));
  emit combo->activated(0);  // the user picks "English"
  ASSERT_EQ(p.shared.CurrentLanguage, "English");
  EXPECT_EQ(YesNoButtonTexts(p), (QStringList{"&Yes", "&No"}));
}

}  // namespace
}  // namespace vantreo
