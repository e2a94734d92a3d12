// What the window saves: the position and the destination when it unloads,
// the options and the language when the user changes one on the Options page.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "startup_window.h"

namespace vantreo::test {
namespace {

using Writes = std::vector<std::pair<std::string, std::string>>;

// A window started on a French system with an empty store.
class SavingWindow : public StartUpWindow {
 protected:
  // The system's language is read during the start, so it has to be set before it. The start
  // itself must write nothing, because the tests compare the whole list of writes with what their
  // own actions cause.
  void SetUp() override {
    system.languageDisplayName = "Français (France)";
    Start();
    ASSERT_TRUE(settings.writes.empty());
  }
};

TEST_F(SavingWindow, UnloadWritesPositionAndDestinationOnly) {
  // The position is saved under "left". The old spelling has to disappear, or the store would hold
  // two keys that differ only in letter case, and key names are read whatever their case.
  settings.values["Left"] = "0";  // from an earlier version that wrote "Left"
  // The frame is given as left, top, width, height, while the store gets the top first: 1234.5
  // goes to "Top" and -15 to "left".
  controller.MainWindowFramed({-15, 1234.5, 11175, 5055});
  controller.EditDestination("/home/ann/Vidéos/");
  controller.Unload();
  EXPECT_EQ(settings.writes, (Writes{{"Top", "1234.5"}, {"left", "-15"}, {"Destination", "/home/ann/Vidéos/"}}));
  EXPECT_EQ(settings.values.count("Left"), 0u);
}

// Numbers are written in their shortest form: no ".0" after whole values, no exponent for 1e7, and
// 0.1 without the extra digits of a wider type.
TEST_F(SavingWindow, PositionsAreWrittenAsSinglePrecisionText) {
  const std::pair<double, std::string> cases[] = {
      {1500, "1500"}, {0, "0"}, {7200.25, "7200.25"}, {1e7, "10000000"}, {0.1, "0.1"}, {-600, "-600"}};
  for (const auto& [value, text] : cases) {
    SCOPED_TRACE(text);
    // Each unload adds three writes to the same log, so it is emptied for each value.
    settings.writes.clear();
    // The same value serves as left and top, so one text is right for both keys.
    controller.MainWindowFramed({value, value, 11175, 5055});
    controller.Unload();
    // Stops before the indexing below could reach past the end of a shorter log.
    ASSERT_EQ(settings.writes.size(), 3u);
    EXPECT_EQ(settings.writes[0], std::make_pair(std::string("Top"), text));
    EXPECT_EQ(settings.writes[1], std::make_pair(std::string("left"), text));
  }
}

TEST_F(SavingWindow, TogglingOneOptionWritesEveryOptionKey) {
  controller.SetOption(WindowOption::ShowHowTo, 0);
  EXPECT_EQ(settings.writes, (Writes{{"optOverwrite", "1"},
                                     {"optShowVuzuDevod", "0"},
                                     {"optParallel", "1"},
                                     {"optCheckVersion", "1"},
                                     {"Language", "Français"},
                                     {"Profile", "iphone"}}));
  EXPECT_EQ(state().page, kOptionsPage);

  settings.writes.clear();
  controller.SetOption(WindowOption::Overwrite, 0);
  EXPECT_EQ(settings.writes, (Writes{{"optOverwrite", "0"},
                                     {"optShowVuzuDevod", "0"},
                                     {"optParallel", "1"},
                                     {"optCheckVersion", "1"},
                                     {"Language", "Français"},
                                     {"Profile", "iphone"}}));

  settings.writes.clear();
  controller.SetOption(WindowOption::Parallel, 0);
  EXPECT_EQ(settings.writes, (Writes{{"optOverwrite", "0"},
                                     {"optShowVuzuDevod", "0"},
                                     {"optParallel", "0"},
                                     {"optCheckVersion", "1"},
                                     {"Language", "Français"},
                                     {"Profile", "iphone"}}));
  EXPECT_EQ(state().page, kOptionsPage);
}

// A newer version shows the panel with its download button, which a change
// of language keeps, in the new language.
void ShowNewerVersion(MainWindowController& controller) {
  controller.versionCheck().Connected();
  controller.versionCheck().DataArrived("CURRENT_VERSION=>9<=CURRENT_VERSION");
  ASSERT_TRUE(controller.state().versionPanel.offerDownload);
}

TEST_F(SavingWindow, PickingTheCurrentLanguageSavesWithoutReapplyingCaptions) {
  ShowNewerVersion(controller);
  controller.TakeChanges();
  controller.PickLanguage(3);  // "Français", already current
  const WindowParts changed = controller.TakeChanges();
  EXPECT_FALSE(changed.Has(WindowPart::Texts));
  EXPECT_TRUE(changed.Has(WindowPart::Page));
  EXPECT_EQ(settings.writes, (Writes{{"optOverwrite", "1"},
                                     {"optShowVuzuDevod", "1"},
                                     {"optParallel", "1"},
                                     {"optCheckVersion", "1"},
                                     {"Language", "Français"},
                                     {"Profile", "iphone"}}));
  EXPECT_TRUE(state().versionPanel.offerDownload);
  EXPECT_EQ(state().page, kOptionsPage);
  EXPECT_EQ(controller.texts().Language(), "Français");
}

TEST_F(SavingWindow, PickingAnotherLanguageReappliesCaptionsAndShowsTheOptionsPage) {
  ShowNewerVersion(controller);
  controller.TakeChanges();
  controller.PickLanguage(2);  // "Español"
  const WindowParts changed = controller.TakeChanges();
  EXPECT_TRUE(changed.Has(WindowPart::Texts));
  EXPECT_TRUE(changed.Has(WindowPart::Page));
  EXPECT_EQ(settings.values.at("Language"), "Español");
  EXPECT_EQ(controller.texts().Language(), "Español");
  EXPECT_EQ(WindowTitle(state()), controller.texts().GetText("frmCaption", "Español"));
  EXPECT_NE(WindowTitle(state()), controller.texts().GetText("frmCaption", "Français"));
  EXPECT_EQ(state().texts.convert, controller.texts().GetText("cmdConvert", "Español"));
  EXPECT_EQ(state().texts.pages[kOptionsPage], controller.texts().GetText("tabMain_Options", "Español"));
  EXPECT_TRUE(state().versionPanel.offerDownload);
  EXPECT_EQ(state().versionPanel.message, controller.texts().GetText("cmdCheckVersion_yes", "Español"));
  EXPECT_EQ(state().page, kOptionsPage);
}

TEST_F(SavingWindow, TheNewLanguageReachesTheNextBatchAndTheLinks) {
  controller.PickLanguage(0);  // "English"
  controller.OpenDonatePage();
  EXPECT_EQ(desktop.urls, std::vector<std::string>{controller.siteBaseUrl() + "Donate"});
}

TEST_F(SavingWindow, OptionsNeverWritePositionAndUnloadNeverWritesOptions) {
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"overwrite", [this] { controller.SetOption(WindowOption::Overwrite, false); }},
      {"how-to", [this] { controller.SetOption(WindowOption::ShowHowTo, false); }},
      {"several at once", [this] { controller.SetOption(WindowOption::Parallel, false); }},
      {"version check", [this] { controller.SetOption(WindowOption::CheckVersion, false); }},
      {"language", [this] { controller.PickLanguage(0); }},
      {"profile", [this] { controller.PickProfile(1); }},
  };
  for (const auto& [name, change] : changes) {
    SCOPED_TRACE(name);
    settings.writes.clear();
    change();
    ASSERT_FALSE(settings.writes.empty());
    for (const auto& [key, value] : settings.writes)
      EXPECT_TRUE(key == "optOverwrite" || key == "optShowVuzuDevod" || key == "optParallel" ||
                  key == "optCheckVersion" || key == "Language" || key == "Profile")
          << key;
  }
  settings.writes.clear();
  controller.Unload();
  ASSERT_FALSE(settings.writes.empty());
  for (const auto& [key, value] : settings.writes)
    EXPECT_TRUE(key == "Top" || key == "left" || key == "Destination") << key;
}

TEST_F(SavingWindow, WhatOneRunSavesTheNextRunRestores) {
  controller.SetOption(WindowOption::Overwrite, 0);
  controller.PickLanguage(5);  // "Polski"
  controller.MainWindowFramed({4000, 2000, 11175, 5055});
  controller.EditDestination("/srv/out/");
  controller.Unload();

  StartedSession next(folder, settings.values);
  next.fake.system.languageDisplayName = "Français (France)";
  next.Start();
  const MainWindowState& f = next.fake.controller.state();
  EXPECT_FALSE(Checked(f.options, WindowOption::Overwrite));
  EXPECT_TRUE(Checked(f.options, WindowOption::ShowHowTo));
  EXPECT_EQ(next.fake.controller.texts().Language(), "Polski");
  EXPECT_EQ(LanguageShown(f), "Polski");
  EXPECT_EQ(f.destination, "/srv/out/");
  EXPECT_EQ(f.place.top, 2000);
  EXPECT_EQ(f.place.left, 4000);
}

// The profile is stored by its identifier, which no language changes; the
// selector shows its name in the interface language.
TEST_F(SavingWindow, PickingAProfileWritesEveryOptionKeyAndTheProfileById) {
  controller.PickProfile(1);
  EXPECT_EQ(settings.writes, (Writes{{"optOverwrite", "1"},
                                     {"optShowVuzuDevod", "1"},
                                     {"optParallel", "1"},
                                     {"optCheckVersion", "1"},
                                     {"Language", "Français"},
                                     {"Profile", "iphone-hd"}}));
  EXPECT_EQ(ProfileShown(state()), "iPhone et iPad HD");
  EXPECT_EQ(state().page, kOptionsPage);
  // Another option saves the chosen profile again, not the default.
  settings.writes.clear();
  controller.SetOption(WindowOption::Parallel, false);
  EXPECT_EQ(settings.values.at("Profile"), "iphone-hd");
}

// The chosen profile outlives the run; a stored name this version does not
// know, or none, starts with the default.
TEST(StoredProfile, TheChosenProfileIsRestoredAndAnUnknownOneGivesTheDefault) {
  ProgramFolder folder;
  StartedSession first(folder);
  first.Start();
  EXPECT_EQ(ProfileShown(first.fake.controller.state()), "iPhone (all models)");
  first.fake.controller.PickProfile(2);
  first.fake.controller.Unload();

  StartedSession next(folder, first.fake.settings.values);
  next.Start();
  EXPECT_EQ(ProfileShown(next.fake.controller.state()), "iPhone HEVC 4K");
  EXPECT_TRUE(next.fake.settings.writes.empty());

  const std::pair<const char*, const char*> stored[] = {
      {"iPhone and iPad HD", "iPhone and iPad HD"},
      {"IPHONE AND IPAD HD", "iPhone and iPad HD"},
      {"iphone-hevc-4k", "iPhone HEVC 4K"},
      {"", "iPhone (all models)"},
      {"iPhone 27 Ultra", "iPhone (all models)"},
      {"\x01\xff", "iPhone (all models)"},
  };
  for (const auto& [value, shown] : stored) {
    SCOPED_TRACE(value);
    StartedSession s(folder, {{"Profile", value}});
    s.Start();
    EXPECT_EQ(ProfileShown(s.fake.controller.state()), shown);
  }
}

TEST(SavingBeforeStartUp, OptionHandlersDoNothingUntilTheStartUpHasFinished) {
  FakeWindow fake;
  fake.controller.PickLanguage(2);
  fake.controller.SetOption(WindowOption::Overwrite, false);
  fake.controller.SetOption(WindowOption::ShowHowTo, false);
  fake.controller.PickProfile(2);
  EXPECT_TRUE(fake.settings.writes.empty());
  EXPECT_EQ(fake.controller.state().page, kConvertPage);
  EXPECT_EQ(fake.controller.texts().Language(), "");
  EXPECT_EQ(WindowTitle(fake.controller.state()), "");
  // The boxes show what was chosen; nothing else changes.
  EXPECT_EQ(fake.controller.TakeChanges(), WindowParts(WindowPart::Options));
}

}  // namespace
}  // namespace vantreo::test
