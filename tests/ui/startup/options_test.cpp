// What the window saves: the position and the destination when it unloads,
// the options and the language when the user changes one on the Options page.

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
  void SetUp() override {
    system.languageDisplayName = "Français (France)";
    Start();
    ASSERT_TRUE(settings.writes.empty());
  }
};

TEST_F(SavingWindow, UnloadWritesPositionAndDestinationOnly) {
  settings.values["Left"] = "0";  // from an earlier version that wrote "Left"
  session.form.window.top = 1234.5;
  session.form.window.left = -15;
  session.form.txtDestination.caption = "/home/ann/Vidéos/";
  events.Dispatch("Form1", Event::Unload);
  EXPECT_EQ(settings.writes, (Writes{{"Top", "1234.5"}, {"left", "-15"}, {"Destination", "/home/ann/Vidéos/"}}));
  EXPECT_EQ(settings.values.count("Left"), 0u);
}

TEST_F(SavingWindow, PositionsAreWrittenAsSinglePrecisionText) {
  const std::pair<double, std::string> cases[] = {
      {1500, "1500"}, {0, "0"}, {7200.25, "7200.25"}, {1e7, "10000000"}, {0.1, "0.1"}, {-600, "-600"}};
  for (const auto& [value, text] : cases) {
    SCOPED_TRACE(text);
    settings.writes.clear();
    session.form.window.top = value;
    session.form.window.left = value;
    events.Dispatch("Form1", Event::Unload);
    ASSERT_EQ(settings.writes.size(), 3u);
    EXPECT_EQ(settings.writes[0], std::make_pair(std::string("Top"), text));
    EXPECT_EQ(settings.writes[1], std::make_pair(std::string("left"), text));
  }
}

TEST_F(SavingWindow, TogglingOneOptionWritesEveryOptionKey) {
  session.form.chkShowVuzuDevod.value = 0;
  events.Dispatch("chkShowVuzuDevod", Event::Click);
  EXPECT_EQ(settings.writes, (Writes{{"optOverwrite", "1"},
                                     {"optShowVuzuDevod", "0"},
                                     {"optParallel", "0"},
                                     {"Language", "Français"}}));
  EXPECT_EQ(session.form.tabMain.tab, Form1Model::kOptionsTab);

  settings.writes.clear();
  session.form.chkOverwrite.value = 0;
  events.Dispatch("chkOverwrite", Event::Click);
  EXPECT_EQ(settings.writes, (Writes{{"optOverwrite", "0"},
                                     {"optShowVuzuDevod", "0"},
                                     {"optParallel", "0"},
                                     {"Language", "Français"}}));

  settings.writes.clear();
  session.form.chkParallel.value = 1;
  events.Dispatch("chkParallel", Event::Click);
  EXPECT_EQ(settings.writes, (Writes{{"optOverwrite", "0"},
                                     {"optShowVuzuDevod", "0"},
                                     {"optParallel", "1"},
                                     {"Language", "Français"}}));
  EXPECT_EQ(session.form.tabMain.tab, Form1Model::kOptionsTab);
}

TEST_F(SavingWindow, PickingTheCurrentLanguageSavesWithoutReapplyingCaptions) {
  session.form.lblTimeE.caption = "00:00:07";  // applying the captions would zero it
  session.form.comboLanguage.listIndex = 3;    // "Français", already current
  events.Dispatch("comboLanguage", Event::Click);
  EXPECT_EQ(settings.writes, (Writes{{"optOverwrite", "1"},
                                     {"optShowVuzuDevod", "1"},
                                     {"optParallel", "0"},
                                     {"Language", "Français"}}));
  EXPECT_EQ(session.form.lblTimeE.caption, "00:00:07");
  EXPECT_EQ(session.form.tabMain.tab, Form1Model::kOptionsTab);
  EXPECT_EQ(session.texts.Language(), "Français");
}

TEST_F(SavingWindow, PickingAnotherLanguageReappliesCaptionsAndShowsTheOptionsPage) {
  session.form.lblTimeE.caption = "00:00:07";
  session.form.comboLanguage.listIndex = 2;  // "Español"
  events.Dispatch("comboLanguage", Event::Click);
  EXPECT_EQ(settings.values.at("Language"), "Español");
  EXPECT_EQ(session.texts.Language(), "Español");
  EXPECT_EQ(session.form.window.caption, session.texts.GetText("frmCaption", "Español"));
  EXPECT_NE(session.form.window.caption, session.texts.GetText("frmCaption", "Français"));
  EXPECT_EQ(session.form.cmdConvert.caption, session.texts.GetText("cmdConvert", "Español"));
  EXPECT_EQ(session.form.tabMain.tabCaptions[Form1Model::kOptionsTab],
            session.texts.GetText("tabMain_Options", "Español"));
  EXPECT_EQ(session.form.lblTimeE.caption, "00:00:00");
  EXPECT_EQ(session.form.tabMain.tab, Form1Model::kOptionsTab);
}

TEST_F(SavingWindow, TheNewLanguageReachesTheNextBatchAndTheLinks) {
  session.form.comboLanguage.listIndex = 0;  // "English"
  events.Dispatch("comboLanguage", Event::Click);
  events.Dispatch("cmdDonate", Event::Click);
  EXPECT_EQ(desktop.urls, std::vector<std::string>{session.siteBaseUrl + "Donate"});
}

TEST_F(SavingWindow, OptionsNeverWritePositionAndUnloadNeverWritesOptions) {
  for (const char* control : {"chkOverwrite", "chkShowVuzuDevod", "chkParallel", "comboLanguage"}) {
    SCOPED_TRACE(control);
    settings.writes.clear();
    events.Dispatch(control, Event::Click);
    ASSERT_FALSE(settings.writes.empty());
    for (const auto& [key, value] : settings.writes)
      EXPECT_TRUE(key == "optOverwrite" || key == "optShowVuzuDevod" || key == "optParallel" || key == "Language")
          << key;
  }
  settings.writes.clear();
  events.Dispatch("Form1", Event::Unload);
  ASSERT_FALSE(settings.writes.empty());
  for (const auto& [key, value] : settings.writes)
    EXPECT_TRUE(key == "Top" || key == "left" || key == "Destination") << key;
}

TEST_F(SavingWindow, WhatOneRunSavesTheNextRunRestores) {
  session.form.chkOverwrite.value = 0;
  events.Dispatch("chkOverwrite", Event::Click);
  session.form.comboLanguage.listIndex = 5;  // "Polski"
  events.Dispatch("comboLanguage", Event::Click);
  session.form.window.top = 2000;
  session.form.window.left = 4000;
  session.form.txtDestination.caption = "/srv/out/";
  events.Dispatch("Form1", Event::Unload);

  StartedSession next(folder, settings.values);
  next.fake.system.languageDisplayName = "Français (France)";
  next.Start();
  const Form1Model& f = next.fake.session.form;
  EXPECT_EQ(f.chkOverwrite.value, 0);
  EXPECT_EQ(f.chkShowVuzuDevod.value, 1);
  EXPECT_EQ(next.fake.session.texts.Language(), "Polski");
  EXPECT_EQ(f.comboLanguage.Text(), "Polski");
  EXPECT_EQ(f.txtDestination.caption, "/srv/out/");
  EXPECT_EQ(f.window.top, 2000);
  EXPECT_EQ(f.window.left, 4000);
}

TEST(SavingBeforeStartUp, OptionHandlersDoNothingUntilTheStartUpHasFinished) {
  FakeSession fake;
  Form1Events events(fake.session);
  fake.session.form.comboLanguage.listIndex = 2;
  for (const char* control : {"comboLanguage", "chkOverwrite", "chkShowVuzuDevod"}) events.Dispatch(control, Event::Click);
  EXPECT_TRUE(fake.settings.writes.empty());
  EXPECT_EQ(fake.session.form.tabMain.tab, Form1Model::kConvertTab);
  EXPECT_EQ(fake.session.texts.Language(), "");
  EXPECT_EQ(fake.session.form.window.caption, "");
}

}  // namespace
}  // namespace vantreo::test
