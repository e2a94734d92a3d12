// The five looks of the main window, control by control.

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ui/main_window/captions.h"
#include "ui/main_window/run_looks.h"
#include "ui_harness.h"

namespace vantreo::test {
namespace {

// Checks what each look writes into the main window and what it leaves alone. LooksTable pairs a
// reader for each property with its expected text per look, and the table test scrambles a window,
// notes the values, applies one look through Show and compares every row. The enumerators double
// as indexes into kLookNames and into the values of a row, so their order has to match both. The
// remaining tests apply looks one after another, where the outcome depends on what the previous
// look or a running file left behind.
enum Look { kIdle, kConverting, kFinished, kCancelled, kStopped };
constexpr const char* kLookNames[] = {"idle", "converting", "finished", "cancelled", "stopped"};
// Differs from the zero time, so the finished look can't pass by resetting the clock like the idle
// one.
const std::string kElapsedPassed = "00:04:07";

// The idle look has no function of its own: applying the captions produces it. Only the finished
// look takes the elapsed time, since it has to show the final value.
void Show(Look look, MainWindowModel& form, const TextLookup& texts) {
  switch (look) {
    case kIdle: return ApplyCaptions(form, texts);
    case kConverting: return ShowConverting(form, texts);
    case kFinished: return ShowFinished(form, texts, kElapsedPassed);
    case kCancelled: return ShowCancelled(form, texts);
    case kStopped: return ShowStopped(form, texts);
  }
}

std::string YesNo(bool value) { return value ? "yes" : "no"; }

// One row of the looks table: how to read the property, and its value in each
// look; nothing means the look leaves it as it was.
struct LookRow {
  std::string name;
  // Every property is read as text, so flags, numbers, colours and captions can share one table
  // and one comparison. The form is passed non-const because some readers go through a Control&
  // accessor.
  std::function<std::string(MainWindowModel&)> read;
  std::array<std::optional<std::string>, 5> values;
};

// The expected texts are copied into the rows, so a table reflects the language that was set when
// it was built.
std::vector<LookRow> LooksTable(const TextLookup& texts) {
  // An empty optional marks a property that the look must not touch.
  const std::optional<std::string> same;
  const std::string zero = "00:00:00";
  const std::string title = texts.GetText("frmCaption");
  // The 5 and 90 expected of the bar are the min and max that Scramble sets. They show that a look
  // moves the bar to the ends of its own range and not to a fixed 0 or 100.
  std::vector<LookRow> rows = {
      {"Timer enabled", [](MainWindowModel& f) { return YesNo(f.Timer.enabled); }, {"no", "yes", "no", "no", "no"}},
      {"cmdConvert visible", [](MainWindowModel& f) { return YesNo(f.cmdConvert.visible); },
       {"yes", "no", "yes", "yes", "yes"}},
      {"pBar value", [](MainWindowModel& f) { return std::to_string(f.pBar.value); },
       {std::to_string(5.0f), same, std::to_string(90.0f), std::to_string(5.0f), std::to_string(5.0f)}},
      {"lblPercent", [](MainWindowModel& f) { return f.lblPercent.caption; }, {"0%", same, "100%", "0%", "0%"}},
      {"lblTimeE", [](MainWindowModel& f) { return f.lblTimeE.caption; }, {zero, same, kElapsedPassed, zero, zero}},
      {"lblTimeR", [](MainWindowModel& f) { return f.lblTimeR.caption; }, {zero, same, zero, zero, zero}},
      {"lblStatus caption", [](MainWindowModel& f) { return f.lblStatus.caption; },
       {"", texts.GetText("cmdConvert_ing"), texts.GetText("cmdConvert_ed"), texts.GetText("cmdCancel_ed"),
        texts.GetText("status_stoppedByFile")}},
      {"lblStatus colour", [](MainWindowModel& f) { return ColourText(f.lblStatus.foreColour); },
       {same, ColourText(kBlue), ColourText(kGreen), ColourText(kRed), ColourText(kRed)}},
      {"title", [](MainWindowModel& f) { return f.window.caption; }, {title, same, title + " - 100%", title, title}},
      {"selected tab", [](MainWindowModel& f) { return std::to_string(f.tabMain.tab); }, {"0", same, "0", "0", "0"}},
      {"lnkOpenDestination visible", [](MainWindowModel& f) { return YesNo(f.lnkOpenDestination.visible); },
       {"no", "no", "yes", "no", "no"}},
      {"lnkOpenDestination caption", [](MainWindowModel& f) { return f.lnkOpenDestination.caption; },
       {texts.GetText("lnkOpenDestination"), same, texts.GetText("lnkOpenDestination"),
        texts.GetText("lnkOpenDestination"), texts.GetText("lnkOpenDestination")}},
  };
  // These controls share one pattern, off while converting and on in the other looks, so their
  // rows are generated from accessors. cmdConvert is here as well as in the visibility row,
  // because it is both hidden and disabled.
  const std::vector<std::pair<const char*, std::function<Control&(MainWindowModel&)>>> disabledWhileConverting = {
      {"lstSource", [](MainWindowModel& f) -> Control& { return f.lstSource; }},
      {"txtDestination", [](MainWindowModel& f) -> Control& { return f.txtDestination; }},
      {"cmdSourceFile", [](MainWindowModel& f) -> Control& { return f.cmdSourceFile; }},
      {"cmdDestination", [](MainWindowModel& f) -> Control& { return f.cmdDestination; }},
      {"chkSubtitles", [](MainWindowModel& f) -> Control& { return f.chkSubtitles; }},
      {"comboLanguage", [](MainWindowModel& f) -> Control& { return f.comboLanguage; }},
      {"chkOverwrite", [](MainWindowModel& f) -> Control& { return f.chkOverwrite; }},
      {"chkShowVuzuDevod", [](MainWindowModel& f) -> Control& { return f.chkShowVuzuDevod; }},
      {"comboProfile", [](MainWindowModel& f) -> Control& { return f.comboProfile; }},
      {"cmdConvert", [](MainWindowModel& f) -> Control& { return f.cmdConvert; }},
  };
  for (const auto& [name, control] : disabledWhileConverting) {
    // The accessor is captured by copy: the rows are returned and outlive the local list it comes
    // from.
    rows.push_back({std::string(name) + " enabled", [control](MainWindowModel& f) { return YesNo(control(f).enabled); },
                    {"yes", "no", "yes", "yes", "yes"}});
  }
  return rows;
}

// A window in a state that no look produces, with every flag set to `flags`.
void Scramble(MainWindowModel& f, bool flags) {
  for (Control* c : f.Controls()) {
    c->enabled = flags;
    c->caption = "stale";
  }
  f.cmdConvert.visible = flags;
  f.Timer.enabled = flags;
  f.window.caption = "stale";
  // A colour that no look uses, so a look that sets the status colour has to change it, and the
  // idle look can be seen to keep it.
  f.lblStatus.foreColour = Colour::Rgb(0x56, 0x34, 0x12);
  f.pBar.min = 5;
  f.pBar.max = 90;
  // Lies strictly between min and max, so a look that should move the bar to either end can't pass
  // by leaving it.
  f.pBar.value = 42;
  f.tabMain.tab = MainWindowModel::kAboutTab;
}

// Each look runs from both flag settings. A look that forgot to set a scrambled flag would match
// by chance from one of the two starts, but not from the other.
TEST(RunStateViews, EveryLookSetsEveryControlOfTheLooksTable) {
  TextLookup texts;
  LoadDeliveredTexts(texts);
  const std::vector<LookRow> rows = LooksTable(texts);
  for (Look look : {kIdle, kConverting, kFinished, kCancelled, kStopped}) {
    for (bool flags : {false, true}) {
      MainWindowModel form;
      Scramble(form, flags);
      std::vector<std::string> before;
      // The old values have to be read before the look is applied, because they are the expected
      // ones wherever a row leaves its value empty.
      for (const LookRow& row : rows) before.push_back(row.read(form));
      Show(look, form, texts);
      for (size_t i = 0; i < rows.size(); ++i) {
        const std::string expected = rows[i].values[look].value_or(before[i]);
        EXPECT_EQ(rows[i].read(form), expected)
            << kLookNames[look] << ", starting with flags " << flags << ": " << rows[i].name;
      }
    }
  }
}

TEST(RunStateViews, ConvertingLeavesTheSubtitleTipAndTheAboutPageUsable) {
  TextLookup texts;
  LoadDeliveredTexts(texts);
  MainWindowModel f;
  ApplyCaptions(f, texts);
  ShowConverting(f, texts);
  EXPECT_TRUE(f.lblSubtitlesTip.enabled);
  EXPECT_TRUE(f.cmdDonate.enabled);
  EXPECT_TRUE(f.lblContact.enabled);
  EXPECT_TRUE(f.txtAbout.enabled);
  // cmdCancel lies under cmdConvert and shows once cmdConvert is hidden.
  EXPECT_TRUE(f.cmdCancel.visible);
  EXPECT_TRUE(f.cmdCancel.enabled);
  // The two buttons need the same box, edge for edge, since hiding the upper one is all that
  // brings the cancel button into view.
  EXPECT_EQ(f.cmdCancel.left, f.cmdConvert.left);
  EXPECT_EQ(f.cmdCancel.top, f.cmdConvert.top);
  EXPECT_EQ(f.cmdCancel.width, f.cmdConvert.width);
  EXPECT_EQ(f.cmdCancel.height, f.cmdConvert.height);
}

// The look replaces the status text instead of adding to it, so "(1/2)" is gone after the second
// call. Bar, percentage, elapsed time and title belong to the run and have to survive that call.
TEST(RunStateViews, ConvertingAgainDropsTheFileCounterAndLeavesTheBar) {
  TextLookup texts;
  LoadDeliveredTexts(texts);
  MainWindowModel f;
  ApplyCaptions(f, texts);
  f.pBar.max = 60;
  ShowConverting(f, texts);
  // The first file runs: counter in the status, progress, ticks.
  f.lblStatus.caption += "(1/2)";
  f.pBar.value = 59;
  f.lblPercent.caption = "99.9%";
  f.lblTimeE.caption = "00:00:12";
  f.window.caption = "x - 99.9%";
  ShowConverting(f, texts);
  EXPECT_EQ(f.lblStatus.caption, texts.GetText("cmdConvert_ing"));
  EXPECT_TRUE(f.Timer.enabled);
  EXPECT_EQ(f.pBar.value, 59) << "the look leaves the bar to the run";
  EXPECT_EQ(f.lblPercent.caption, "99.9%");
  EXPECT_EQ(f.lblTimeE.caption, "00:00:12");
  EXPECT_EQ(f.window.caption, "x - 99.9%");
}

// Red from the cancelled look stays while there is no text to show it, and the next converting
// look replaces it with blue. Code that writes a status after the idle look therefore can't count
// on a neutral colour.
TEST(RunStateViews, TheIdleLookEmptiesTheStatusButKeepsItsColour) {
  TextLookup texts;
  LoadDeliveredTexts(texts);
  MainWindowModel f;
  ShowCancelled(f, texts);
  ApplyCaptions(f, texts);
  EXPECT_EQ(f.lblStatus.caption, "");
  EXPECT_EQ(f.lblStatus.foreColour, kRed);
  ShowConverting(f, texts);
  EXPECT_EQ(f.lblStatus.foreColour, kBlue);
}

}  // namespace
}  // namespace vantreo::test
