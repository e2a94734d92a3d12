// The startup sequence over fake ports and the delivered language file: the
// restored state, the language, the captions, the version check, and that the
// settings store is only read.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "lang/text_lookup.h"
#include "program_folder.h"
#include "tests/support/fake_ports.h"
#include "window/form1_events.h"
#include "window/startup.h"

namespace vantreo {
namespace {

// Joins the fake ports, a temporary program folder and the event dispatcher around one Program.
// Tests that use it fill the settings and the system values first and then call Start.
class StartUpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ports.Attach(p);
    ports.system.programFolder = folder.path();
  }
  // Not part of SetUp, since the startup reads the settings once and each test has to fill them
  // beforehand.
  void Start() { events.Dispatch("Form1", Event::Load); }
  // To be called after Start, because the texts are looked up in p.shared, which the startup fills
  // from the language file.
  std::string French(const std::string& key) { return GetText(p.shared, key, "Français"); }

  test::ProgramFolder folder;
  Program p;
  testing::FakePorts ports;
  Form1Events events{p};
};

// The destination falls back to a folder below the program folder, which is only named and not
// created. Both options default to 1, and the language comes from the system's display name, where
// "Español (España)" gives "Español".
TEST_F(StartUpTest, EmptyStoreGivesTheDefaultsAndStaysEmpty) {
  ports.system.languageDisplayName = "Español (España)";
  Start();
  EXPECT_EQ(p.form.txtDestination.caption, folder.path() + "/Clipvault/");
  EXPECT_FALSE(std::filesystem::exists(folder.path() + "/Clipvault"));
  EXPECT_EQ(p.form.chkOverwrite.value, 1);
  EXPECT_EQ(p.form.chkShowVuzuDevod.value, 1);
  EXPECT_EQ(p.shared.CurrentLanguage, "Español");
  EXPECT_EQ(p.form.comboLanguage.Text(), "Español");
  EXPECT_TRUE(ports.settings.writes.empty());
  EXPECT_TRUE(ports.settings.values.empty());
  EXPECT_TRUE(ports.desktop.messages.empty());
}

TEST_F(StartUpTest, SetsTheSharedValuesSizesTheWindowAndStartsTheVersionCheck) {
  Start();
  EXPECT_EQ(p.shared.ProgramVersion, 0.74);
  EXPECT_EQ(p.shared.LayoutStep, 1200);
  EXPECT_EQ(p.form.window.height, 4695);
  // The startup makes the program folder the current one; ProgramFolder undoes this when the test
  // ends.
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(folder.path()));
  EXPECT_EQ(ports.system.registerCalls, std::vector<std::string>{folder.path() + "/libTicklet.so"});
  // The version-check panel covers the tab control and says it is checking.
  EXPECT_TRUE(p.form.frameCheckVersion.visible);
  EXPECT_EQ(p.form.frameCheckVersion.top, 0);
  EXPECT_EQ(p.form.lblCheckVersion.caption, GetText(p.shared, "cmdCheckVersion_ing"));
  // An empty text on both sides would satisfy the comparison above, so it is ruled out here.
  EXPECT_FALSE(p.form.lblCheckVersion.caption.empty());
  EXPECT_EQ(p.form.tabMain.tab, 0);
  // The built-in site address, with its trailing "/", and one connection to it.
  std::string builtIn = VANTREO_SITE_BASE_URL;
  // The address comes from the build and may lack the closing "/", which the startup adds.
  if (builtIn.back() != '/') builtIn += '/';
  EXPECT_EQ(p.shared.SiteBaseUrl, builtIn);
  ASSERT_EQ(ports.socket.connects.size(), 1u);
  // The path carries the version as text with a "b" at the end, while ProgramVersion holds just
  // the number.
  EXPECT_EQ(p.versionCheck.VersionCheckPath, "/current_version.php?version=0.74b");
}

// The stored address gains its closing "/" in memory only; the store is not rewritten. Its host
// and port are split and passed to the socket separately.
TEST_F(StartUpTest, StoredSiteAddressOverridesTheBuiltInOne) {
  ports.settings.values["SiteBaseUrl"] = "http://127.0.0.1:8123";
  Start();
  EXPECT_EQ(p.shared.SiteBaseUrl, "http://127.0.0.1:8123/");
  ASSERT_EQ(ports.socket.connects.size(), 1u);
  EXPECT_EQ(ports.socket.connects[0], std::make_pair(std::string("127.0.0.1"), 8123));
  EXPECT_TRUE(ports.settings.writes.empty());
}

// The first argument is the stored address and wins unless it is empty; the second is the built-in
// one. A "/" is added only where none is present, so it is not doubled.
TEST(SiteBaseAddress, AlwaysEndsWithASlash) {
  EXPECT_EQ(SiteBaseAddress("", "http://a.example/"), "http://a.example/");
  EXPECT_EQ(SiteBaseAddress("", "http://a.example"), "http://a.example/");
  EXPECT_EQ(SiteBaseAddress("http://b.example/x/", "http://a.example/"), "http://b.example/x/");
  EXPECT_EQ(SiteBaseAddress("http://b.example/x", "http://a.example/"), "http://b.example/x/");
}

TEST_F(StartUpTest, FullStoreIsRestoredAndNothingIsWritten) {
  ports.settings.values = {{"Top", "1500"}, {"left", "3000"}, {"Destination", "/srv/films/"},
                           {"optOverwrite", "0"}, {"optShowVuzuDevod", "0"}, {"Language", "Italiano"}};
  // The copy also reveals a change to the values that left no trace in the list of writes.
  const auto before = ports.settings.values;
  Start();
  EXPECT_EQ(p.form.txtDestination.caption, "/srv/films/");
  EXPECT_EQ(p.form.chkOverwrite.value, 0);
  EXPECT_EQ(p.form.chkShowVuzuDevod.value, 0);
  EXPECT_EQ(p.form.comboLanguage.Text(), "Italiano");
  EXPECT_EQ(p.form.window.top, 1500);
  EXPECT_EQ(p.form.window.left, 3000);
  EXPECT_TRUE(ports.settings.writes.empty());
  EXPECT_EQ(ports.settings.values, before);
}

// The destination is restored only when both position keys hold a value, so each of these stores
// leads to the default folder and an unmoved window. A key that is present but empty, as in the
// last store, counts as missing.
TEST_F(StartUpTest, DestinationNeedsBothTopAndLeft) {
  const std::map<std::string, std::string> stores[] = {
      {{"Top", "1500"}, {"Destination", "/srv/films/"}},
      {{"Left", "1500"}, {"Destination", "/srv/films/"}},
      {{"Top", "1500"}, {"Left", ""}, {"Destination", "/srv/films/"}},
  };
  for (const auto& store : stores) {
    // Each store needs its own Program and fakes, because the startup leaves its results in them.
    Program q;
    testing::FakePorts fakes;
    fakes.Attach(q);
    fakes.system.programFolder = folder.path();
    fakes.settings.values = store;
    Form1Events qEvents(q);
    qEvents.Dispatch("Form1", Event::Load);
    EXPECT_EQ(q.form.txtDestination.caption, folder.path() + "/Clipvault/");
    EXPECT_EQ(q.form.window.top, 0);
    EXPECT_EQ(q.form.window.left, 0);
  }
}

// A stored position is used only if more than 1000 twips remain to the bottom and right edges.
// 16200 - 15195 = 1005 passes, while 16200 - 15200 = 1000 and 28800 - 27800 = 1000 do not. One bad
// coordinate discards both.
TEST_F(StartUpTest, PositionIsRestoredOnlyWellInsideTheScreen) {
  struct Case {
    const char* name;
    const char* top;
    const char* left;
    bool moved;
  };
  // Screen: 1920 x 1080 pixels = 28800 x 16200 twips.
  const Case cases[] = {
      {"inside", "1500", "3000", true},
      {"bottom margin just over 1000", "15195", "3000", true},
      {"bottom margin exactly 1000", "15200", "3000", false},
      {"right margin exactly 1000", "1500", "27800", false},
      {"below the screen", "20000", "3000", false},
      {"above the screen", "-600", "3000", false},
      {"left of the screen", "1500", "-600", false},
      {"fractional", "1500.5", "3000.25", true},
  };
  for (const Case& c : cases) {
    Program q;
    testing::FakePorts fakes;
    fakes.Attach(q);
    fakes.system.programFolder = folder.path();
    fakes.settings.values = {{"Top", c.top}, {"Left", c.left}, {"Destination", "/d/"}};
    Form1Events qEvents(q);
    qEvents.Dispatch("Form1", Event::Load);
    // The destination is restored in every row, since it depends on the two keys having values and
    // not on whether the position fits.
    EXPECT_EQ(q.form.txtDestination.caption, "/d/") << c.name;
    EXPECT_EQ(q.form.window.top, c.moved ? std::stod(c.top) : 0) << c.name;
    EXPECT_EQ(q.form.window.left, c.moved ? std::stod(c.left) : 0) << c.name;
  }
}

// The stored language takes precedence over the system's, which is English here.
TEST_F(StartUpTest, StoredFrenchShowsFrenchEverywhere) {
  ports.settings.values["Language"] = "Français";
  ports.system.languageDisplayName = "English (United States)";
  Start();
  EXPECT_EQ(p.form.comboLanguage.Text(), "Français");
  // Written out in full, so that a wrong lookup cannot agree with itself as it could in the
  // comparisons below.
  EXPECT_EQ(p.form.window.caption, "Vantreo - convertisseur vidéo pour iPhone");
  // Each of these controls has the same name as its text key, so one string finds both.
  for (const char* key : {"cmdConvert", "cmdSourceFile", "cmdDestination", "chkOverwrite", "lblLanguage", "cmdDonate"})
    EXPECT_EQ(p.form.Find(key)->caption, French(key)) << key;
  EXPECT_EQ(p.form.tabMain.tabCaptions[1], French("tabMain_Options"));
  EXPECT_EQ(p.form.lblCheckVersion.caption, French("cmdCheckVersion_ing"));
}

// A name the language file does not have stays current, and each lookup then returns the key
// itself as the caption. The selector cannot show the name and falls back to "Roman" at index 7,
// but this is not saved, so the stored name survives.
TEST_F(StartUpTest, UnknownStoredLanguageKeepsItsNameAndShowsKeys) {
  ports.settings.values["Language"] = "Deutsch";
  Start();
  EXPECT_EQ(p.shared.CurrentLanguage, "Deutsch");
  EXPECT_EQ(p.form.comboLanguage.Text(), "Roman");
  EXPECT_EQ(p.form.comboLanguage.listIndex, 7);
  EXPECT_EQ(p.form.window.caption, "frmCaption");
  EXPECT_EQ(p.form.cmdConvert.caption, "cmdConvert");
  EXPECT_TRUE(ports.settings.writes.empty());
}

// The current language and the selector may disagree: the file has Russian texts, but the selector
// shows its fallback. Captions follow CurrentLanguage, so the selector's text must not be used to
// look them up.
TEST_F(StartUpTest, RussianSystemGivesRussianCaptionsWhileTheSelectorShowsRoman) {
  ports.system.languageDisplayName = "Russian (Russia)";
  Start();
  EXPECT_EQ(p.shared.CurrentLanguage, "Russian");
  EXPECT_EQ(p.form.comboLanguage.Text(), "Roman");
  EXPECT_EQ(p.form.cmdConvert.caption, GetText(p.shared, "cmdConvert", "Russian"));
  // Shows that real Russian text was found and not the English one.
  EXPECT_NE(p.form.cmdConvert.caption, GetText(p.shared, "cmdConvert", "English"));
}

// Language names are compared exactly, unlike the setting keys, so a lower-case "f" is enough to
// reach the fallback.
TEST_F(StartUpTest, LanguageSelectionIsCaseSensitive) {
  ports.settings.values["Language"] = "français";
  Start();
  EXPECT_EQ(p.shared.CurrentLanguage, "français");
  EXPECT_EQ(p.form.comboLanguage.Text(), "Roman");
}

// Goes through the selector's own items, so a language added there is covered without changing the
// test. Each name must lead back to its own index.
TEST_F(StartUpTest, EachListedLanguageSelectsItself) {
  for (int i = 0; i < static_cast<int>(p.form.comboLanguage.items.size()); ++i) {
    Program q;
    testing::FakePorts fakes;
    fakes.Attach(q);
    fakes.system.programFolder = folder.path();
    fakes.settings.values["Language"] = q.form.comboLanguage.items[i];
    Form1Events qEvents(q);
    qEvents.Dispatch("Form1", Event::Load);
    EXPECT_EQ(q.form.comboLanguage.listIndex, i) << q.form.comboLanguage.items[i];
  }
}

// The text is read as a number, with spaces around it allowed, and only zero gives 0. So " 0 ",
// "0.0" and "+0" give 0. "0.5" is a number but not zero, and "0abc" is not a number as a whole, so
// both give 1, as does an empty text.
TEST(OptionValue, OnlyZeroAndOneAreTakenAsTheyStand) {
  const std::pair<const char*, int> cases[] = {
      {"", 1}, {"0", 0}, {"1", 1}, {"2", 1}, {"-1", 1}, {"yes", 1}, {"no", 1},
      {" 0 ", 0}, {"0.0", 0}, {"1.0", 1}, {"0abc", 1}, {"0.5", 1}, {"+0", 0}, {"nan", 1}};
  for (const auto& [stored, expected] : cases) EXPECT_EQ(OptionValue(stored), expected) << '"' << stored << '"';
}

// Checks the same rule through the whole startup and for both boxes, since each is restored from
// its own key.
TEST_F(StartUpTest, StoredOptionsThatAreNotZeroOrOneCheckTheBoxes) {
  for (const char* stored : {"2", "word", "0"}) {
    Program q;
    testing::FakePorts fakes;
    fakes.Attach(q);
    fakes.system.programFolder = folder.path();
    fakes.settings.values = {{"optOverwrite", stored}, {"optShowVuzuDevod", stored}};
    Form1Events qEvents(q);
    qEvents.Dispatch("Form1", Event::Load);
    const int expected = std::string(stored) == "0" ? 0 : 1;
    EXPECT_EQ(q.form.chkOverwrite.value, expected) << stored;
    EXPECT_EQ(q.form.chkShowVuzuDevod.value, expected) << stored;
  }
}

TEST(StartUpWithoutLanguageFile, SaysSoOnceInEnglishAndGoesOn) {
  // The false argument leaves the folder without its language file.
  test::ProgramFolder folder(false);
  Program p;
  testing::FakePorts ports;
  ports.Attach(p);
  ports.system.programFolder = folder.path();
  // The system language is French, yet the message has to be in English, because no translated
  // text could be loaded.
  ports.system.languageDisplayName = "Français (France)";
  Form1Events events(p);
  events.Dispatch("Form1", Event::Load);
  // The checks below read the first message, so the test ends here if there is none.
  ASSERT_EQ(ports.desktop.messages.size(), 1u);
  EXPECT_NE(ports.desktop.messages[0].text.find(folder.path() + "/Languages"), std::string::npos);
  EXPECT_NE(ports.desktop.messages[0].text.find("could not be read"), std::string::npos);
  EXPECT_EQ(ports.desktop.messages[0].buttons, MessageButtons::Ok);
  // The rest of the startup still runs.
  EXPECT_EQ(p.form.window.height, 4695);
  EXPECT_EQ(ports.system.registerCalls.size(), 1u);
  EXPECT_EQ(ports.socket.connects.size(), 1u);
  EXPECT_FALSE(p.shared.SiteBaseUrl.empty());
}

// The message text comes from the language file, so the file must be read and the language chosen
// before the library is registered. A failed registration does not end the startup: the version
// check still connects.
TEST_F(StartUpTest, MissingTimerLibraryIsReportedInTheCurrentLanguage) {
  ports.settings.values["Language"] = "Français";
  // An empty result is how the fake reports that the library could not be found.
  ports.system.registerResult = std::nullopt;
  Start();
  ASSERT_EQ(ports.desktop.messages.size(), 1u);
  EXPECT_EQ(ports.desktop.messages[0].text, French("error_TLdll_find"));
  EXPECT_EQ(ports.socket.connects.size(), 1u);
}

}  // namespace
}  // namespace vantreo
