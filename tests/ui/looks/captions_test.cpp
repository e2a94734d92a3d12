// Every caption of the main window from the language file: a function of the
// language alone, in every language, with every text the window shows filled.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "core/i18n/languages.h"
#include "core/media/output_profile.h"
#include "core/version_check/version_check.h"
#include "ui/main_window/captions.h"
#include "ui/options/option_table.h"
#include "ui_harness.h"

namespace vantreo::test {
namespace {

// Checks the captions that WindowTexts builds from a TextLookup against the texts the lookup
// itself gives. CaptionRows ties keys of the language file to the fields they must fill, and the
// first test walks these pairs in each language. The other tests change the lookup, by another
// language, a removed record or keys shown as texts, and build the captions again to see what
// follows. A lookup needs its table, or ShowKeys, and its language before WindowTexts is called.
struct CaptionRow {
  const char* key;
  const std::string* caption;
};

// The rows point into t and copy nothing, so t must outlive them: callers keep it in a named
// variable and do not pass a temporary.
std::vector<CaptionRow> CaptionRows(const MainWindowTexts& t) {
  std::vector<CaptionRow> rows = {
      {"frmCaption", &t.title},
      {"tabMain_Convert", &t.pages[kConvertPage]},
      {"tabMain_Options", &t.pages[kOptionsPage]},
      {"tabMain_About", &t.pages[kAboutPage]},
      {"cmdConvert", &t.convert},
      {"cmdSourceFile", &t.addSources},
      {"cmdDestination", &t.chooseDestination},
      {"chkSubtitles", &t.subtitles},
      {"cmdCancel", &t.cancel},
      {"lblTimeElapsed", &t.timeElapsed},
      {"lblTimeRemaining", &t.timeRemaining},
      {"lnkOpenDestination", &t.openDestination},
      {"lblLanguage", &t.language},
      {"lblProfile", &t.profile},
      {"cmdGetNewVersion", &t.getNewVersion},
      {"cmdPutAwayVersion", &t.putAwayVersion},
      {"cmdDonate", &t.donate},
      {"mnuRemove", &t.removeSources},
      {"mnuClear", &t.clearQueue},
      {"mnuOpenFolder", &t.openFolder},
      {"lstSource_name", &t.queueName},
      {"pBar_name", &t.progressName},
  };
  // Taken from the option table, so an option added there is checked without a change here. The
  // caption is found by OptionIndex, not by the row's position.
  for (const OptionRow& row : kOptionRows) rows.push_back({row.captionKey, &t.options[OptionIndex(row.option)]});
  for (const QueueColumn column : kQueueColumns)
    rows.push_back({QueueColumnKey(column), &t.columns[static_cast<std::size_t>(column)]});
  return rows;
}

TEST(WindowTexts, EveryCaptionInEveryLanguage) {
  for (const Language& language : kLanguages) {
    // Names the language in the message of a failure inside the loop.
    SCOPED_TRACE(std::string(language.name));
    TextLookup texts;
    LoadDeliveredTexts(texts, std::string(language.name));
    const MainWindowTexts t = WindowTexts(texts);
    for (const CaptionRow& row : CaptionRows(t)) {
      // Needed beside the comparison below: a key missing from the file leaves its caption empty,
      // and two empty texts would compare equal.
      EXPECT_FALSE(row.caption->empty()) << row.key;
      EXPECT_EQ(*row.caption, texts.GetText(row.key)) << row.key;
    }
    // Fatal, because the loop below indexes both lists by profile and would read past the end of a
    // shorter one.
    ASSERT_EQ(t.profileNames.size(), OutputProfiles().size());
    ASSERT_EQ(t.profileDescriptions.size(), OutputProfiles().size());
    for (std::size_t i = 0; i < OutputProfiles().size(); ++i) {
      EXPECT_FALSE(t.profileNames[i].empty()) << OutputProfiles()[i].id;
      EXPECT_FALSE(t.profileDescriptions[i].empty()) << OutputProfiles()[i].id;
    }
    // Every control says what it does.
    for (const auto& [control, tip] : t.tooltips) EXPECT_FALSE(tip.empty()) << control;
  }
}

TEST(WindowTexts, FollowTheLanguageAndNothingElse) {
  TextLookup texts;
  LoadDeliveredTexts(texts, "English");
  const MainWindowTexts english = WindowTexts(texts);
  EXPECT_EQ(english.title, "Vantreo - video converter for iPhone");
  EXPECT_EQ(english.profileNames[0], "iPhone (all models)");
  // The same lookup is switched, while the captions built before keep their English texts, as the
  // last check relies on.
  texts.SetLanguage("Français");
  const MainWindowTexts french = WindowTexts(texts);
  EXPECT_EQ(french.title, "Vantreo - convertisseur vidéo pour iPhone");
  EXPECT_EQ(french.pages, (std::array<std::string, kPageCount>{"Conversion", "Options", "À propos"}));
  EXPECT_EQ(french.convert, "Convertir");
  EXPECT_EQ(french.profileNames[0], "iPhone (tous les modèles)");
  texts.SetLanguage("English");
  EXPECT_EQ(WindowTexts(texts).title, english.title) << "the same language gives the same texts";
}

TEST(WindowTexts, AKeyMissingFromTheLanguageFileLeavesItsCaptionEmpty) {
  TextTable table = DeliveredTable();
  const size_t before = table.size();
  // The bar belongs to the prefix, so a longer key that merely begins with cmdDonate stays.
  // Searching backwards from position 0 can match at the start of the record alone.
  std::erase_if(table, [](const std::string& record) { return record.rfind("cmdDonate|", 0) == 0; });
  // Exactly one record must have gone; had the key not been there, the test would prove nothing.
  ASSERT_EQ(table.size(), before - 1);
  TextLookup texts;
  texts.SetTable(table);
  texts.SetLanguage("English");
  const MainWindowTexts t = WindowTexts(texts);
  EXPECT_EQ(t.donate, "");
  // The gap stays with its own caption and does not spread to others.
  EXPECT_EQ(t.convert, "Convert");
}

// Without a language file every caption is its key: the window still names
// each control.
TEST(WindowTexts, WithoutALanguageFileEachCaptionIsItsKey) {
  TextLookup texts;
  // Takes the place of a table: from here on a text is its own key.
  texts.ShowKeys();
  texts.SetLanguage("English");
  const MainWindowTexts t = WindowTexts(texts);
  EXPECT_EQ(t.convert, "cmdConvert");
  EXPECT_EQ(t.options[OptionIndex(WindowOption::Overwrite)], "chkOverwrite");
  EXPECT_EQ(t.title, "frmCaption");
}

// The About text's last line is the contact link's; the text box shows the
// lines before it, with the version and the chosen profile's description.
TEST(WindowTexts, TheAboutTextNamesTheVersionAndEachProfileAndEndsAtTheContactLink) {
  for (const Language& language : kLanguages) {
    SCOPED_TRACE(std::string(language.name));
    TextLookup texts;
    LoadDeliveredTexts(texts, std::string(language.name));
    const MainWindowTexts t = WindowTexts(texts);
    const std::string about = texts.GetText("txtAbout");
    const std::string& line = t.contact;
    // Fatal, since front() below needs at least one character.
    ASSERT_FALSE(line.empty());
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    EXPECT_NE(line.front(), ' ');
    // The first and the last place it is found must be the same, which rules out a second
    // occurrence.
    EXPECT_EQ(about.rfind(line), about.find(line)) << "the line shows once";
    // One About text for each profile, at the same index as its description.
    ASSERT_EQ(t.about.size(), OutputProfiles().size());
    for (std::size_t i = 0; i < t.about.size(); ++i) {
      const std::string& box = t.about[i];
      ASSERT_FALSE(box.empty());
      // The box keeps the line break before the contact line: a text "A\nB\nlink" would give the
      // box "A\nB\n" and the contact "link".
      EXPECT_EQ(box.back(), '\n');
      EXPECT_NE(box.find(std::string(kProgramVersion)), std::string::npos) << box;
      EXPECT_NE(box.find(t.profileDescriptions[i]), std::string::npos) << box;
      // A placeholder left standing would mean that a value was not filled in.
      EXPECT_EQ(box.find("%1"), std::string::npos);
      EXPECT_EQ(box.find(line), std::string::npos) << "the link's line is not in the box";
    }
  }
}

}  // namespace
}  // namespace vantreo::test
