// Real starts on the offscreen platform with the real settings file: what a
// start shows, what it restores, and that it writes nothing.

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "core/files/default_destination.h"
#include "started_program.h"
#include "test_home.h"

namespace vantreo {
namespace {

using test::ReadSettingsFile;
using test::StartedProgram;
using test::WriteSettingsFile;

// The given lines land inside [Config], directly before SiteBaseUrl, so each must end with its own
// newline; an empty argument leaves a file that sets nothing but the site address.
QByteArray Settings(const QByteArray& lines) {
  return "[Config]\n" + lines + "SiteBaseUrl=" + test::RefusingSiteAddress() + "\n";
}

QString DefaultDestinationText() { return QString::fromStdString(DefaultDestination()); }

// Gives null when the widget found is not a W. The tests use the result unchecked, so the type
// asked for must match the widget's real class.
template <typename W>
W* Get(StartedProgram& s, const char* name) {
  return qobject_cast<W*>(s.qt.window().Widget(name));
}

TEST(RealStart, StoredFrenchShowsAFrenchWindowAndWritesNothing) {
  // The literal is split because a hex escape takes in every hex digit that follows: unsplit, the
  // "a" of "ais" would join \xA7. The bytes C3 A7 are "ç" in UTF-8.
  const QByteArray stored = Settings("Language=Fran\xC3\xA7" "ais\n");
  WriteSettingsFile(stored);
  StartedProgram s;
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&s.qt.window()));
  const TextLookup& texts = s.qt.controller().texts();
  // Names the language in each lookup, so the expected texts stay French even if the window came
  // up in another language.
  auto french = [&](const char* key) { return QString::fromStdString(texts.GetText(key, "Français")); };
  EXPECT_EQ(texts.Language(), "Français");
  EXPECT_EQ(s.qt.window().windowTitle(), QStringLiteral("Vantreo - convertisseur vidéo pour iPhone"));
  EXPECT_EQ(Get<QPushButton>(s, "cmdConvert")->text(), french("cmdConvert"));
  EXPECT_EQ(Get<QCheckBox>(s, "chkOverwrite")->text(), french("chkOverwrite"));
  EXPECT_EQ(Get<QComboBox>(s, "comboLanguage")->currentText(), QStringLiteral("Français"));
  // The stored file holds neither of these options nor a destination, so the next three checks see
  // the defaults.
  EXPECT_TRUE(Get<QCheckBox>(s, "chkOverwrite")->isChecked());
  EXPECT_TRUE(Get<QCheckBox>(s, "chkShowVuzuDevod")->isChecked());
  EXPECT_EQ(Get<QLineEdit>(s, "txtDestination")->text(), DefaultDestinationText());
  // The version check covers nothing while it runs: Convert is there at once.
  EXPECT_FALSE(s.versionPanelShownAtStart);
  EXPECT_TRUE(Get<QPushButton>(s, "cmdConvert")->isVisible());
  EXPECT_TRUE(Get<QPushButton>(s, "cmdConvert")->isEnabled());
  // The streamed message is evaluated only when the check fails, so front() is never called on an
  // empty list.
  EXPECT_TRUE(s.watcher.texts.empty()) << s.watcher.texts.front();
  // Compares the whole file, so a key added, dropped or moved by the start would show.
  EXPECT_EQ(ReadSettingsFile(), stored);
}

TEST(RealStart, ClosingSavesTheStateThatTheNextStartRestores) {
  WriteSettingsFile(Settings(""));
  {
    // The inner block destroys the first program before the file is read and the second start
    // begins.
    StartedProgram s;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&s.qt.window()));
    // A place where the whole window lies on the offscreen platform's screen.
    s.qt.window().move(50, 60);
    s.qt.controller().EditDestination("/srv/films/");
    s.qt.window().close();
    EXPECT_TRUE(s.qt.window().Closed());
  }
  const QByteArray saved = ReadSettingsFile();
  // Positions are stored as 15 times the pixel coordinate: y 60 gives Top=900 and x 50 gives
  // left=750.
  EXPECT_TRUE(saved.contains("Top=900\n")) << saved.constData();
  EXPECT_TRUE(saved.contains("left=750\n")) << saved.constData();
  EXPECT_TRUE(saved.contains("Destination=/srv/films/\n")) << saved.constData();
  // Closing writes the position and destination but leaves out an option that nobody changed.
  EXPECT_FALSE(saved.contains("optOverwrite")) << saved.constData();

  StartedProgram again;
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&again.qt.window()));
  EXPECT_EQ(Get<QLineEdit>(again, "txtDestination")->text(), QStringLiteral("/srv/films/"));
  // Compares the frame's corner, not the content's, because move() places a window by its frame.
  EXPECT_EQ(again.qt.window().frameGeometry().topLeft(), QPoint(50, 60));
}

// The profiles by their names in the interface language, in the core's
// order, each described under the selector; a keyboard choice reaches the
// controller, which the window shows again after the program's own change.
TEST(RealStart, TheProfileSelectorOffersTheProfilesAndTakesTheUsersChoice) {
  // The language is fixed because the profile names below are compared as literal English texts.
  WriteSettingsFile(Settings("Language=English\n"));
  StartedProgram s;
  auto* combo = Get<QComboBox>(s, "comboProfile");
  QStringList names;
  for (int i = 0; i < combo->count(); ++i) names << combo->itemText(i);
  EXPECT_EQ(names, QStringList({"iPhone (all models)", "iPhone and iPad HD", "iPhone HEVC 4K"}));
  EXPECT_EQ(Get<QLabel>(s, "lblProfile")->buddy(), combo);

  MainWindow& window = s.qt.window();
  // A reference, so the checks below read the state as it is after each change.
  const MainWindowState& state = s.qt.controller().state();
  window.Run(&MainWindowController::ShowPage, kOptionsPage);
  // Starts from the first entry, so that one Down key must lead to index 1 whatever was selected
  // before.
  window.Run(&MainWindowController::PickProfile, 0);
  combo->setFocus();
  QTest::keyClick(combo, Qt::Key_Down);
  EXPECT_EQ(state.options.profile, 1);
  EXPECT_EQ(Get<QLabel>(s, "lblProfileDescription")->text().toStdString(), state.texts.profileDescriptions.at(1));
  // The other direction: the controller changes the profile and the combo box has to follow.
  window.Run(&MainWindowController::PickProfile, 2);
  EXPECT_EQ(combo->currentText().toStdString(), "iPhone HEVC 4K");
  // The pick is in the file while the program still runs, and it stands there once.
  EXPECT_EQ(ReadSettingsFile().count("Profile=iphone-hevc-4k\n"), 1);
}

TEST(RealStart, ChangingAnOptionSavesAllThree) {
  WriteSettingsFile(Settings("Language=Italiano\n"));
  StartedProgram s;
  // The box starts checked by default, so one click clears it and 0 is saved. The untouched second
  // option is written too, with its default 1, and the stored language stays.
  Get<QCheckBox>(s, "chkOverwrite")->click();
  const QByteArray saved = ReadSettingsFile();
  EXPECT_TRUE(saved.contains("optOverwrite=0\n")) << saved.constData();
  EXPECT_TRUE(saved.contains("optShowVuzuDevod=1\n")) << saved.constData();
  EXPECT_TRUE(saved.contains("Language=Italiano\n")) << saved.constData();
}

TEST(RealStart, AGarbledSettingsFileStartsWithDefaults) {
  // The data begins with a zero byte, so a length has to be passed: built from the bare literal,
  // the QByteArray would end there and be empty.
  QByteArray garbage("\x00\xFF\xFE[Conf\n=\n[Config]\nTop=\x01\x02\nLeft=\nLanguage=@Variant(\x00\x00\x7F)\n"
                     "optOverwrite=a, b, c\noptShowVuzuDevod=@ByteArray(\xFF)\n\\\\\\\n[[[\n",
                     96);
  WriteSettingsFile(garbage + Settings(""));
  StartedProgram s;
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&s.qt.window()));
  // The value "a, b, c" is no usable setting for this option, and the box still shows its checked
  // default.
  EXPECT_TRUE(Get<QCheckBox>(s, "chkOverwrite")->isChecked());
  EXPECT_TRUE(Get<QCheckBox>(s, "chkShowVuzuDevod")->isChecked());
  EXPECT_EQ(Get<QLineEdit>(s, "txtDestination")->text(), DefaultDestinationText());
  EXPECT_TRUE(s.watcher.texts.empty()) << s.watcher.texts.front();
}

}  // namespace
}  // namespace vantreo
