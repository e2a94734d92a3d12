// Reading and writing the settings store: key names without regard to letter
// case, the window state on unload, and the options with the language.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "lang/text_lookup.h"
#include "program_folder.h"
#include "tests/support/fake_ports.h"
#include "window/form1_events.h"
#include "window/settings_store.h"

namespace vantreo {
namespace {

using Writes = std::vector<std::pair<std::string, std::string>>;

// ReadSetting compares the whole name without regard to case, so "left" in the store answers both
// "Left" and "left". A missing key reads as an empty string.
TEST(SettingsKeys, ReadFindsAKeyWhateverItsLetterCase) {
  Program p;
  testing::FakePorts ports;
  ports.Attach(p);
  ports.settings.values = {{"left", "30"}, {"DESTINATION", "/videos/"}};
  EXPECT_EQ(ReadSetting(p, "Left"), "30");
  EXPECT_EQ(ReadSetting(p, "left"), "30");
  EXPECT_EQ(ReadSetting(p, "Destination"), "/videos/");
  EXPECT_EQ(ReadSetting(p, "Top"), "");
  EXPECT_EQ(ReadSetting(p, "Lef"), "");  // a prefix is another key
}

// The stored variants "Left" and "LEFT" are removed and one entry remains, spelled as the caller
// wrote it. If a variant stayed behind, a later read could find its old value instead of the new
// one.
TEST(SettingsKeys, WriteReplacesEveryOtherCaseVariant) {
  Program p;
  testing::FakePorts ports;
  ports.Attach(p);
  ports.settings.values = {{"Left", "1"}, {"LEFT", "2"}, {"Top", "3"}};
  WriteSetting(p, "left", "45");
  EXPECT_EQ(ports.settings.values, (std::map<std::string, std::string>{{"left", "45"}, {"Top", "3"}}));
  EXPECT_EQ(ReadSetting(p, "Left"), "45");
  WriteSetting(p, "left", "60");  // the same name is simply rewritten
  EXPECT_EQ(ports.settings.values.at("left"), "60");
}

// Starts each test from a finished startup, because the option handlers do nothing before that.
class SavingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ports.Attach(p);
    ports.system.programFolder = folder.path();
    // The startup derives the current language from this name. With no stored language, it becomes
    // "Français", which the tests below rely on.
    ports.system.languageDisplayName = "Français (France)";
    // The startup reads the ports, the folder and the display name, so all of them must be set
    // before this.
    events.Dispatch("Form1", Event::Load);
    // Empties the log so that it holds only what the test itself causes.
    ports.settings.writes.clear();
  }

  test::ProgramFolder folder;
  Program p;
  testing::FakePorts ports;
  Form1Events events{p};
};

// The three keys are written in a fixed order, and a negative position is stored as it is. Writing
// "left" also removes the "Left" that was there, by the rule that WriteSetting follows.
TEST_F(SavingTest, UnloadWritesPositionAndDestinationOnly) {
  ports.settings.values["Left"] = "0";  // from an earlier version that wrote "Left"
  p.form.window.top = 1234.5;
  p.form.window.left = -15;
  p.form.txtDestination.caption = "/home/ann/Vidéos/";
  events.Dispatch("Form1", Event::Unload);
  EXPECT_EQ(ports.settings.writes, (Writes{{"Top", "1234.5"}, {"left", "-15"}, {"Destination", "/home/ann/Vidéos/"}}));
  EXPECT_EQ(ports.settings.values.count("Left"), 0u);
}

// The text has no needless digits and no exponent: 0.1 stays "0.1" although single precision
// cannot hold it exactly, and 1e7 is written out as "10000000".
TEST_F(SavingTest, PositionsAreWrittenAsSinglePrecisionText) {
  const std::pair<double, std::string> cases[] = {
      {1500, "1500"}, {0, "0"}, {7200.25, "7200.25"}, {1e7, "10000000"}, {0.1, "0.1"}};
  for (const auto& [value, text] : cases) {
    ports.settings.writes.clear();
    p.form.window.top = value;
    SaveWindowState(p);
    // Entry 0 is "Top", the first key that SaveWindowState writes.
    EXPECT_EQ(ports.settings.writes.at(0).second, text) << value;
  }
}

// The options are saved as a group, so the two untouched ones are written with their current
// values. The click also leaves the options page, tab 1, in front.
TEST_F(SavingTest, TogglingOneOptionWritesAllThreeOptionKeys) {
  p.form.chkShowVuzuDevod.value = 0;
  events.Dispatch("chkShowVuzuDevod", Event::Click);
  EXPECT_EQ(ports.settings.writes,
            (Writes{{"optOverwrite", "1"}, {"optShowVuzuDevod", "0"}, {"Language", "Français"}}));
  EXPECT_EQ(p.form.tabMain.tab, 1);
}

// The click still saves all three options, but the captions are applied only when the language
// really changes. The time label serves as a marker: it would go back to zero if they were applied
// again.
TEST_F(SavingTest, PickingTheCurrentLanguageSavesWithoutReapplyingCaptions) {
  p.form.lblTimeE.caption = "00:00:07";  // ApplyCaptions would zero it
  p.form.comboLanguage.listIndex = 3;    // "Français", already current
  events.Dispatch("comboLanguage", Event::Click);
  EXPECT_EQ(ports.settings.writes.size(), 3u);
  EXPECT_EQ(p.form.lblTimeE.caption, "00:00:07");
  EXPECT_EQ(p.form.tabMain.tab, 1);
  EXPECT_EQ(p.shared.CurrentLanguage, "Français");
}

// CurrentLanguage changes along with the stored value, and applying the captions also resets the
// time label.
TEST_F(SavingTest, PickingAnotherLanguageReappliesCaptionsAndShowsTheOptionsPage) {
  p.form.lblTimeE.caption = "00:00:07";
  p.form.comboLanguage.listIndex = 2;  // "Español"
  events.Dispatch("comboLanguage", Event::Click);
  EXPECT_EQ(ports.settings.values.at("Language"), "Español");
  EXPECT_EQ(p.shared.CurrentLanguage, "Español");
  EXPECT_EQ(p.form.window.caption, GetText(p.shared, "frmCaption", "Español"));
  // The two languages must give different texts here, or the check above would pass even if the
  // caption had stayed French.
  EXPECT_NE(p.form.window.caption, GetText(p.shared, "frmCaption", "Français"));
  EXPECT_EQ(p.form.lblTimeE.caption, "00:00:00");
  EXPECT_EQ(p.form.tabMain.tab, 1);
}

// The two sets of keys do not overlap, so saving the options cannot disturb the window position,
// nor unloading the options.
TEST_F(SavingTest, OptionsNeverWritePositionAndUnloadNeverWritesOptions) {
  events.Dispatch("chkOverwrite", Event::Click);
  for (const auto& [key, value] : ports.settings.writes)
    EXPECT_TRUE(key == "optOverwrite" || key == "optShowVuzuDevod" || key == "Language") << key;
  ports.settings.writes.clear();
  events.Dispatch("Form1", Event::Unload);
  for (const auto& [key, value] : ports.settings.writes)
    EXPECT_TRUE(key == "Top" || key == "left" || key == "Destination") << key;
}

// No Load is dispatched here. If the handlers saved this early, they could overwrite stored
// options with the form's initial values before those options were read. The tab also stays at 0,
// so the handlers do not switch pages either.
TEST(SavingBeforeStartup, OptionHandlersDoNothingUntilTheStartupHasFinished) {
  Program p;
  testing::FakePorts ports;
  ports.Attach(p);
  Form1Events events(p);
  for (const char* control : {"comboLanguage", "chkOverwrite", "chkShowVuzuDevod"}) events.Dispatch(control, Event::Click);
  EXPECT_TRUE(ports.settings.writes.empty());
  EXPECT_EQ(p.form.tabMain.tab, 0);
}

}  // namespace
}  // namespace vantreo
