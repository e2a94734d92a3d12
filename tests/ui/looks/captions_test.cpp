// Every caption of the main window from the language file, and the idle state
// that comes with it.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "core/i18n/languages.h"
#include "ui/main_window/captions.h"
#include "ui_harness.h"

namespace vantreo::test {
namespace {

struct CaptionRow {
  const char* key;
  std::string* caption;
};

std::vector<CaptionRow> CaptionRows(MainWindowTexts& t) {
  return {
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
      {"chkOverwrite", &t.overwrite},
      {"chkShowVuzuDevod", &t.showHowTo},
      {"chkParallel", &t.parallel},
      {"lblProfile", &t.profile},
      {"cmdGetNewVersion", &t.getNewVersion},
      {"cmdDonate", &t.donate},
  };
}

// Marks every caption so that one left unwritten shows.
void Scribble(MainWindowState& state) {
  for (const CaptionRow& row : CaptionRows(state.texts)) *row.caption = "stale";
  state.texts.about = state.texts.contact = "stale";
  state.run.status = "stale";
}

TEST(ApplyCaptions, WritesEveryCaptionInTheCurrentLanguage) {
  for (const Language& language : kLanguages) {
    SCOPED_TRACE(std::string(language.name));
    MainWindowState state;
    TextLookup texts;
    LoadDeliveredTexts(texts, std::string(language.name));
    Scribble(state);
    ApplyCaptions(state, texts);
    for (const CaptionRow& row : CaptionRows(state.texts)) {
      EXPECT_FALSE(row.caption->empty()) << row.key;
      EXPECT_EQ(*row.caption, texts.GetText(row.key)) << row.key;
    }
    EXPECT_EQ(state.run.status, "");
  }
}

TEST(ApplyCaptions, ALanguageChangeShowsTheNewLanguageWithTheConvertPageSelected) {
  MainWindowState state;
  TextLookup texts;
  LoadDeliveredTexts(texts, "English");
  ApplyCaptions(state, texts);
  EXPECT_EQ(state.texts.title, "Vantreo - video converter for iPhone");
  state.page = kOptionsPage;  // the language is picked on the Options page
  texts.SetLanguage("Français");
  const WindowParts changed = ApplyCaptions(state, texts);
  EXPECT_EQ(state.texts.title, "Vantreo - convertisseur vidéo pour iPhone");
  EXPECT_EQ(WindowTitle(state), "Vantreo - convertisseur vidéo pour iPhone");
  EXPECT_EQ(state.texts.pages, (std::array<std::string, kPageCount>{"Conversion", "Options", "À propos"}));
  EXPECT_EQ(state.texts.convert, "Convertir");
  EXPECT_EQ(state.page, kConvertPage);
  // The Qt layer redraws only what it is told changed.
  for (WindowPart part :
       {WindowPart::Texts, WindowPart::Run, WindowPart::Progress, WindowPart::VersionPanel, WindowPart::Page})
    EXPECT_TRUE(changed.Has(part)) << static_cast<int>(part);
}

TEST(ApplyCaptions, AKeyMissingFromTheLanguageFileLeavesItsCaptionEmpty) {
  TextTable table = DeliveredTable();
  const size_t before = table.size();
  std::erase_if(table, [](const std::string& record) { return record.rfind("cmdDonate|", 0) == 0; });
  ASSERT_EQ(table.size(), before - 1);
  TextLookup texts;
  texts.SetTable(table);
  texts.SetLanguage("English");
  MainWindowState state;
  Scribble(state);
  ApplyCaptions(state, texts);
  EXPECT_EQ(state.texts.donate, "");
  EXPECT_EQ(state.texts.convert, "Convert");
}

TEST(ApplyCaptions, ResetsTheVersionPanelsLooksAndLeavesTheRestOfTheWindow) {
  TextLookup texts;
  LoadDeliveredTexts(texts);
  MainWindowState state;
  state.versionPanel = {true, "checking", Tone::Success, true, true};
  state.queue.rows = {{"/clips/a.avi", "", true}, {"/clips/b.avi", "", false}};
  state.queue.current = 1;
  state.destination = "/srv/out/";
  state.subtitles = true;
  state.options = {true, false, true, 3, 1};
  state.place = {1500, 3000, 11175, 5055};
  state.enabled = false;
  const std::vector<std::string> before = WindowLines(state);
  ApplyCaptions(state, texts);
  EXPECT_EQ(state.versionPanel.tone, Tone::Normal);
  EXPECT_FALSE(state.versionPanel.offerDownload);
  // Not ApplyCaptions' to change: the panel's message and whether it is shown
  // belong to the version check, the rest to their own operations.
  EXPECT_TRUE(state.versionPanel.shown);
  EXPECT_EQ(state.versionPanel.message, "checking");
  EXPECT_TRUE(state.versionPanel.waiting);
  const std::vector<std::string> after = WindowLines(state);
  ASSERT_EQ(after.size(), before.size());
  for (const char* kept : {"queue:", "destination:", "options:", "place:"}) {
    SCOPED_TRACE(kept);
    for (std::size_t i = 0; i < before.size(); ++i) {
      if (before[i].rfind(kept, 0) == 0) {
        EXPECT_EQ(after[i], before[i]);
      }
    }
  }
}

// The About text's last line is the contact link's; the text box shows the
// lines before it, so that no line shows twice or is lost.
TEST(ApplyCaptions, TheAboutTextsLastLineIsTheContactLink) {
  for (const Language& language : kLanguages) {
    SCOPED_TRACE(std::string(language.name));
    MainWindowState state;
    TextLookup texts;
    LoadDeliveredTexts(texts, std::string(language.name));
    Scribble(state);
    ApplyCaptions(state, texts);
    const std::string about = texts.GetText("txtAbout");
    const std::string& line = state.texts.contact;
    const std::string& box = state.texts.about;
    ASSERT_FALSE(line.empty());
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    EXPECT_NE(line.front(), ' ');
    EXPECT_NE(line.back(), '\r');
    ASSERT_FALSE(box.empty());
    EXPECT_EQ(box.back(), '\n');
    EXPECT_EQ(about.rfind(line), about.find(line)) << "the line shows once";
    EXPECT_EQ(about.compare(0, box.size(), box), 0) << "the box shows the text before it";
    EXPECT_EQ(about.find(line), about.find_first_not_of(" \r\n", box.size()));
  }
}

}  // namespace
}  // namespace vantreo::test
