// Every caption of the main window from the language file, and the idle state
// that comes with it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/i18n/languages.h"
#include "ui/main_window/captions.h"
#include "ui_harness.h"

namespace vantreo::test {
namespace {

// Checks what ApplyCaptions writes into the main window model, in the delivered languages and with
// one record removed. CaptionRows pairs text keys with pointers to the captions they belong to,
// and Scribble uses the same rows to overwrite those captions first, so that a skipped one still
// reads "stale". The tests then load texts, apply them and compare the model with TextLookup.
// Other tests cover the selected tab, the version check controls and the split of the About text.
struct CaptionRow {
  const char* key;
  std::string* caption;
};

std::vector<CaptionRow> CaptionRows(MainWindowModel& f) {
  // The pointers lead into f and its tabCaptions, so rows are good only while the model lives and
  // that list keeps its storage. The tests build them anew after ApplyCaptions instead of keeping
  // them. A new caption needs a row here to be covered.
  return {
      {"frmCaption", &f.window.caption},
      {"tabMain_Convert", &f.tabMain.tabCaptions[MainWindowModel::kConvertTab]},
      {"tabMain_Options", &f.tabMain.tabCaptions[MainWindowModel::kOptionsTab]},
      {"tabMain_About", &f.tabMain.tabCaptions[MainWindowModel::kAboutTab]},
      {"cmdConvert", &f.cmdConvert.caption},
      {"cmdSourceFile", &f.cmdSourceFile.caption},
      {"cmdDestination", &f.cmdDestination.caption},
      {"chkSubtitles", &f.chkSubtitles.caption},
      {"cmdCancel", &f.cmdCancel.caption},
      {"lblTimeElapsed", &f.lblTimeElapsed.caption},
      {"lblTimeRemaining", &f.lblTimeRemaining.caption},
      {"lblLanguage", &f.lblLanguage.caption},
      {"chkOverwrite", &f.chkOverwrite.caption},
      {"chkShowVuzuDevod", &f.chkShowVuzuDevod.caption},
      {"cmdGetNewVersion", &f.cmdGetNewVersion.caption},
      {"cmdDonate", &f.cmdDonate.caption},
  };
}

// Marks every caption so that one left unwritten shows.
void Scribble(MainWindowModel& f) {
  for (const CaptionRow& row : CaptionRows(f)) *row.caption = "stale";
  // Not a row, because no key belongs to it: ApplyCaptions is expected to clear it.
  f.lblStatus.caption = "stale";
}

TEST(ApplyCaptions, WritesEveryCaptionInTheCurrentLanguage) {
  for (const Language& language : kLanguages) {
    SCOPED_TRACE(std::string(language.name));
    MainWindowModel form;
    TextLookup texts;
    LoadDeliveredTexts(texts, std::string(language.name));
    Scribble(form);
    ApplyCaptions(form, texts);
    for (const CaptionRow& row : CaptionRows(form)) {
      // Needed beside the comparison below: a key without a text gives an empty string on both
      // sides, which would compare equal.
      EXPECT_FALSE(row.caption->empty()) << row.key;
      EXPECT_EQ(*row.caption, texts.GetText(row.key)) << row.key;
    }
    EXPECT_EQ(form.lblStatus.caption, "");
  }
}

TEST(ApplyCaptions, ALanguageChangeShowsTheNewLanguageWithTheConvertTabSelected) {
  MainWindowModel form;
  TextLookup texts;
  LoadDeliveredTexts(texts, "English");
  ApplyCaptions(form, texts);
  EXPECT_EQ(form.window.caption, "Vantreo - video converter for iPhone");
  form.tabMain.tab = MainWindowModel::kOptionsTab;  // the language is picked on the Options page
  // This changes the lookup only; the form keeps its English strings until ApplyCaptions runs
  // again.
  texts.SetLanguage("Français");
  ApplyCaptions(form, texts);
  EXPECT_EQ(form.window.caption, "Vantreo - convertisseur vidéo pour iPhone");
  EXPECT_EQ(form.tabMain.tabCaptions, (std::vector<std::string>{"Conversion", "Options", "À propos"}));
  EXPECT_EQ(form.cmdConvert.caption, "Convertir");
  EXPECT_EQ(form.tabMain.tab, MainWindowModel::kConvertTab);
}

TEST(ApplyCaptions, AKeyMissingFromTheLanguageFileLeavesItsCaptionEmpty) {
  TextTable table = DeliveredTable();
  const size_t before = table.size();
  // The separator is part of the prefix, so a longer key that merely begins with cmdDonate would
  // stay. The size check then makes sure that exactly one record went.
  std::erase_if(table, [](const std::string& record) { return record.rfind("cmdDonate|", 0) == 0; });
  ASSERT_EQ(table.size(), before - 1);
  TextLookup texts;
  texts.SetTable(table);
  texts.SetLanguage("English");
  MainWindowModel form;
  Scribble(form);
  ApplyCaptions(form, texts);
  EXPECT_EQ(form.cmdDonate.caption, "");
  EXPECT_EQ(form.cmdConvert.caption, "Convert");
}

TEST(ApplyCaptions, ResetsTheVersionCheckControlsAndLeavesTheirOwnersParts) {
  TextLookup texts;
  LoadDeliveredTexts(texts);
  MainWindowModel f;
  // The fields start with values that differ from the expected reset, so a reset that does not
  // happen shows. The caption, the frame's visibility and cmdCancel are set to notice an unwanted
  // write.
  f.frameCheckVersion.top = 5160;
  f.lblCheckVersion.foreColour = kGreen;
  f.lblCheckVersion.caption = "checking";
  f.cmdGetNewVersion.visible = true;
  f.frameCheckVersion.visible = true;
  f.cmdCancel.visible = false;
  f.cmdCancel.enabled = false;
  ApplyCaptions(f, texts);
  EXPECT_EQ(f.frameCheckVersion.top, 0);
  EXPECT_EQ(f.lblCheckVersion.foreColour, Colour::ButtonText());
  EXPECT_FALSE(f.cmdGetNewVersion.visible);
  // Not ApplyCaptions' to change:
  EXPECT_EQ(f.lblCheckVersion.caption, "checking");
  EXPECT_TRUE(f.frameCheckVersion.visible);
  EXPECT_FALSE(f.cmdCancel.visible);
  EXPECT_FALSE(f.cmdCancel.enabled);
  EXPECT_EQ(f.lblSubtitlesTip.caption, " ?");
}

// The About text's last line is the contact link's; the text box shows the
// lines before it, so that no line shows twice or is lost.
TEST(ApplyCaptions, TheAboutTextsLastLineIsTheContactLink) {
  for (const Language& language : kLanguages) {
    SCOPED_TRACE(std::string(language.name));
    MainWindowModel f;
    TextLookup texts;
    LoadDeliveredTexts(texts, std::string(language.name));
    Scribble(f);
    // These two have no row in CaptionRows, so Scribble does not reach them.
    f.lblContact.caption = f.txtAbout.caption = "stale";
    ApplyCaptions(f, texts);
    const std::string about = texts.GetText("txtAbout");
    const std::string& line = f.lblContact.caption;
    ASSERT_FALSE(line.empty());
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    EXPECT_NE(line.front(), ' ');
    EXPECT_NE(line.back(), '\r');
    ASSERT_FALSE(f.txtAbout.caption.empty());
    EXPECT_EQ(f.txtAbout.caption.back(), '\n');
    // First and last occurrence at the same position means the line occurs exactly once in the
    // whole text.
    EXPECT_EQ(about.rfind(line), about.find(line)) << "the line shows once";
    EXPECT_EQ(about.compare(0, f.txtAbout.caption.size(), f.txtAbout.caption), 0) << "the box shows the text before it";
    // Only spaces and line breaks may lie between the two parts. For "A\r\n\r\n  B" with the box
    // showing "A\r\n", the search starts at 3 and finds B at 7, where the link's line must begin.
    EXPECT_EQ(about.find(line), about.find_first_not_of(" \r\n", f.txtAbout.caption.size()));
  }
}

}  // namespace
}  // namespace vantreo::test
