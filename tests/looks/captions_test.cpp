// Every caption of the main window from the language file, and the idle state
// that comes with it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lang/captions.h"
#include "looks_program.h"

namespace vantreo {
namespace {

using testing::LooksProgram;

// Pairs a language file key with the caption it fills. The pointer leads into a form and is valid
// only while that form and its tab captions stay in place.
struct CaptionRow {
  const char* key;
  std::string* caption;
};

// One table serves both Scribble and the checks, so a caption added here is marked and verified
// together. The form must already have three tab captions, since their elements are addressed
// directly.
std::vector<CaptionRow> CaptionRows(Form1Model& f) {
  return {
      {"frmCaption", &f.window.caption},
      {"tabMain_Convert", &f.tabMain.tabCaptions[0]},
      {"tabMain_Options", &f.tabMain.tabCaptions[1]},
      {"tabMain_About", &f.tabMain.tabCaptions[2]},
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
      {"txtAbout", &f.txtAbout.caption},
      {"cmdDonate", &f.cmdDonate.caption},
  };
}

// Marks every caption so that one left unwritten shows.
void Scribble(Form1Model& f) {
  for (const CaptionRow& row : CaptionRows(f)) *row.caption = "stale";
  // The status label has no row because it takes no text from the language file; it is expected to
  // end up empty.
  f.lblStatus.caption = "stale";
}

TEST(ApplyCaptions, WritesEveryCaptionInTheCurrentLanguage) {
  for (const char* language : {"English", "Français", "Russian", "Italiano"}) {
    LooksProgram lp(language);
    Scribble(lp.p.form);
    ApplyCaptions(lp.p);
    // The rows are built again after ApplyCaptions, since pointers to the tab captions would
    // dangle if it replaced the list.
    for (const CaptionRow& row : CaptionRows(lp.p.form)) {
      // The comparison alone would not do: for a missing key the lookup is empty too, and two
      // empty strings are equal.
      EXPECT_FALSE(row.caption->empty()) << language << " " << row.key;
      EXPECT_EQ(*row.caption, lp.Text(row.key)) << language << " " << row.key;
    }
    EXPECT_EQ(lp.p.form.lblStatus.caption, "") << language;
  }
}

TEST(ApplyCaptions, ALanguageChangeShowsTheNewLanguageWithTheConvertTabSelected) {
  LooksProgram lp("English");
  ApplyCaptions(lp.p);
  lp.p.form.tabMain.tab = 1;  // the language is picked on the Options page
  // Only the language changes between the two calls, so the French texts below must come from the
  // second one.
  lp.p.shared.CurrentLanguage = "Français";
  ApplyCaptions(lp.p);
  EXPECT_EQ(lp.p.form.window.caption, "Vantreo - convertisseur vidéo pour iPhone");
  EXPECT_EQ(lp.p.form.tabMain.tabCaptions, (std::vector<std::string>{"Conversion", "Options", "À propos"}));
  EXPECT_EQ(lp.p.form.cmdConvert.caption, "Convertir");
  EXPECT_EQ(lp.p.form.tabMain.tab, 0);
}

TEST(ApplyCaptions, AKeyMissingFromTheLanguageFileLeavesItsCaptionEmpty) {
  LooksProgram lp;
  auto& table = lp.p.shared.TextTable;
  const size_t before = table.size();
  // The bar in the prefix keeps a longer key with the same beginning from being removed.
  std::erase_if(table, [](const std::string& record) { return record.rfind("cmdDonate|", 0) == 0; });
  // Shows that exactly one record went; otherwise the test could run against an unchanged table.
  ASSERT_EQ(table.size(), before - 1);
  // After this, an empty caption can only come from a write by ApplyCaptions, not from the form's
  // starting state.
  Scribble(lp.p.form);
  ApplyCaptions(lp.p);
  EXPECT_EQ(lp.p.form.cmdDonate.caption, "");
  EXPECT_EQ(lp.p.form.cmdConvert.caption, "Convert");
}

TEST(ApplyCaptions, ResetsTheVersionCheckControlsAndLeavesTheirOwnersParts) {
  LooksProgram lp;
  Form1Model& f = lp.p.form;
  // The values set here differ from the ones expected after the call, so a control that is not
  // reset shows up. The cancel button is hidden and disabled for the opposite reason: a call that
  // switched it back on would be noticed.
  f.lblCheckVersion.foreColour = kGreen;
  f.lblCheckVersion.caption = "checking";
  f.cmdGetNewVersion.visible = true;
  f.frameCheckVersion.visible = true;
  f.cmdCancel.visible = false;
  f.cmdCancel.enabled = false;
  ApplyCaptions(lp.p);
  EXPECT_EQ(f.frameCheckVersion.top, 0);
  EXPECT_EQ(f.lblCheckVersion.foreColour, Colour::ButtonText());
  EXPECT_FALSE(f.cmdGetNewVersion.visible);
  // Not ApplyCaptions' to change:
  EXPECT_EQ(f.lblCheckVersion.caption, "checking");
  EXPECT_TRUE(f.frameCheckVersion.visible);
  EXPECT_FALSE(f.cmdCancel.visible);
  EXPECT_FALSE(f.cmdCancel.enabled);
  // The test does not set this caption, so it checks that the text the form came with survives.
  EXPECT_EQ(f.lblSubtitlesTip.caption, " ?");
}

}  // namespace
}  // namespace vantreo
