// The four looks of the main window, control by control.

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "lang/captions.h"
#include "looks_program.h"
#include "progress/run_state_views.h"

namespace vantreo {
namespace {

using testing::LooksProgram;

// Puts a window into a known wrong state, applies one look and compares each property with a table
// of expected values. Scramble sets the state, LooksTable describes the properties, and Show calls
// the function behind the look. The order of the enum matters, since its values index both
// kLookNames and the four columns of a row. The later tests cover what the table leaves out:
// controls that stay usable during a run, a second file in the same run, and the colour of the
// status line.
enum Look { kIdle, kConverting, kFinished, kCancelled };
constexpr const char* kLookNames[] = {"idle", "converting", "finished", "cancelled"};
// Not zero, so that a finished look that resets the elapsed label instead of showing this text is
// noticed.
const std::string kElapsedPassed = "00:04:07";

// Idle and cancelled are reached by different calls: ApplyCaptions empties the status, while
// ShowIdle leaves the cancelled text in red.
void Show(Look look, Program& p) {
  switch (look) {
    case kIdle: return ApplyCaptions(p);
    case kConverting: return ShowConverting(p);
    case kFinished: return ShowFinished(p, kElapsedPassed);
    case kCancelled: return ShowIdle(p);
  }
}

std::string YesNo(bool value) { return value ? "yes" : "no"; }
// The prefix keeps a system colour and a fixed colour with the same number from comparing equal.
std::string ColourText(Colour c) { return (c.system ? "system " : "fixed ") + std::to_string(c.value); }

// One row of the looks table: how to read the property, and its value in each
// look; nothing means the look leaves it as it was.
struct LookRow {
  std::string name;
  // Flags, numbers and captions all become text, so one comparison and one failure message serve
  // every row.
  std::function<std::string(Program&)> read;
  std::array<std::optional<std::string>, 4> values;
};

// Expected values rest on the numbers in Scramble: the bar shows 5 where a look returns it to its
// minimum and 90 where it fills it. Changing them there means changing them here.
std::vector<LookRow> LooksTable(const LooksProgram& lp) {
  const std::optional<std::string> same;
  const std::string zero = "00:00:00";
  const std::string title = lp.Text("frmCaption");
  std::vector<LookRow> rows = {
      {"Timer enabled", [](Program& p) { return YesNo(p.form.Timer.enabled); }, {"no", "yes", "no", "no"}},
      {"ElapsedSeconds", [](Program& p) { return std::to_string(p.shared.ElapsedSeconds); }, {"0", "0", "0", "0"}},
      {"JobPhase", [](Program& p) { return p.shared.JobPhase; }, {"", same, "", ""}},
      {"cmdConvert visible", [](Program& p) { return YesNo(p.form.cmdConvert.visible); }, {"yes", "no", "yes", "yes"}},
      {"pBar value", [](Program& p) { return std::to_string(p.form.pBar.value); },
       {std::to_string(5.0f), std::to_string(5.0f), std::to_string(90.0f), std::to_string(5.0f)}},
      {"lblPercent", [](Program& p) { return p.form.lblPercent.caption; }, {"0%", same, "100%", "0%"}},
      {"lblTimeE", [](Program& p) { return p.form.lblTimeE.caption; }, {zero, same, kElapsedPassed, zero}},
      {"lblTimeR", [](Program& p) { return p.form.lblTimeR.caption; }, {zero, same, zero, zero}},
      {"lblStatus caption", [](Program& p) { return p.form.lblStatus.caption; },
       {"", lp.Text("cmdConvert_ing"), lp.Text("cmdConvert_ed"), lp.Text("cmdCancel_ed")}},
      {"lblStatus colour", [](Program& p) { return ColourText(p.form.lblStatus.foreColour); },
       {same, ColourText(kBlue), ColourText(kGreen), ColourText(kRed)}},
      {"title", [](Program& p) { return p.form.window.caption; }, {title, same, title + " - 100%", title}},
  };
  // Accessors instead of pointers, so that a row can be read from whichever program is passed in.
  const std::vector<std::pair<const char*, std::function<Control&(Program&)>>> disabledWhileConverting = {
      {"lstSource", [](Program& p) -> Control& { return p.form.lstSource; }},
      {"txtDestination", [](Program& p) -> Control& { return p.form.txtDestination; }},
      {"cmdSourceFile", [](Program& p) -> Control& { return p.form.cmdSourceFile; }},
      {"cmdDestination", [](Program& p) -> Control& { return p.form.cmdDestination; }},
      {"chkSubtitles", [](Program& p) -> Control& { return p.form.chkSubtitles; }},
      {"comboLanguage", [](Program& p) -> Control& { return p.form.comboLanguage; }},
      {"chkOverwrite", [](Program& p) -> Control& { return p.form.chkOverwrite; }},
      {"chkShowVuzuDevod", [](Program& p) -> Control& { return p.form.chkShowVuzuDevod; }},
      {"cmdConvert", [](Program& p) -> Control& { return p.form.cmdConvert; }},
  };
  for (const auto& [name, control] : disabledWhileConverting) {
    // The accessor is copied into the lambda, because the local list ends with this function while
    // the returned rows live on.
    rows.push_back({std::string(name) + " enabled", [control](Program& p) { return YesNo(control(p).enabled); },
                    {"yes", "no", "yes", "yes"}});
  }
  return rows;
}

// A window in a state that no look produces, with every flag set to `flags`.
void Scramble(Program& p, bool flags) {
  Form1Model& f = p.form;
  for (Control* c : f.Controls()) {
    c->enabled = flags;
    c->caption = "stale";
  }
  f.cmdConvert.visible = flags;
  f.Timer.enabled = flags;
  f.window.caption = "stale";
  f.lblStatus.foreColour = Colour::Fixed(0x123456);
  // Minimum, maximum and value all differ, so a bar set to its minimum, filled or left alone can
  // be told apart.
  f.pBar.min = 5;
  f.pBar.max = 90;
  f.pBar.value = 42;
  p.shared.ElapsedSeconds = 99;
  p.shared.JobPhase = kPhaseConversion;
}

TEST(RunStateViews, EveryLookSetsEveryControlOfTheLooksTable) {
  for (Look look : {kIdle, kConverting, kFinished, kCancelled}) {
    // With a single start value, a look that forgets a flag could still pass because the flag
    // happened to be right already. Starting once from each value exposes it.
    for (bool flags : {false, true}) {
      LooksProgram lp;
      Scramble(lp.p, flags);
      const std::vector<LookRow> rows = LooksTable(lp);
      std::vector<std::string> before;
      // Must run after Scramble and before Show, since these readings are the expected values of
      // the rows a look leaves alone.
      for (const LookRow& row : rows) before.push_back(row.read(lp.p));
      Show(look, lp.p);
      for (size_t i = 0; i < rows.size(); ++i) {
        const std::string expected = rows[i].values[look].value_or(before[i]);
        EXPECT_EQ(rows[i].read(lp.p), expected)
            << kLookNames[look] << ", starting with flags " << flags << ": " << rows[i].name;
      }
    }
  }
}

TEST(RunStateViews, ConvertingLeavesTheSubtitleTipAndTheAboutPageUsable) {
  LooksProgram lp;
  ApplyCaptions(lp.p);
  ShowConverting(lp.p);
  EXPECT_TRUE(lp.p.form.lblSubtitlesTip.enabled);
  EXPECT_TRUE(lp.p.form.cmdDonate.enabled);
  EXPECT_TRUE(lp.p.form.lblContact.enabled);
  EXPECT_TRUE(lp.p.form.txtAbout.enabled);
  // Cancel is the way out of a run, so it has to be both visible and enabled while the other
  // buttons are locked.
  EXPECT_TRUE(lp.p.form.cmdCancel.visible);
  EXPECT_TRUE(lp.p.form.cmdCancel.enabled);
}

TEST(RunStateViews, ConvertingAgainDropsTheFileCounterAndRestartsTheFile) {
  LooksProgram lp;
  ApplyCaptions(lp.p);
  lp.p.form.pBar.max = 60;
  ShowConverting(lp.p);
  // The first file runs: counter in the status, progress, ticks.
  lp.p.form.lblStatus.caption += "(1/2)";
  lp.p.shared.ElapsedSeconds = 12;
  lp.p.form.pBar.value = 59;
  lp.p.form.lblPercent.caption = "99.9%";
  lp.p.form.lblTimeE.caption = "00:00:12";
  lp.p.form.window.caption = "x - 99.9%";
  ShowConverting(lp.p);
  // The caption is set anew rather than appended to, which removes the (1/2).
  EXPECT_EQ(lp.p.form.lblStatus.caption, lp.Text("cmdConvert_ing"));
  EXPECT_EQ(lp.p.shared.ElapsedSeconds, 0);
  EXPECT_TRUE(lp.p.form.Timer.enabled);
  EXPECT_EQ(lp.p.form.pBar.value, lp.p.form.pBar.min) << "the next file's bar starts from the bottom";
  // The labels and the title keep the last file's numbers, although the counter behind lblTimeE is
  // already back at 0.
  EXPECT_EQ(lp.p.form.lblPercent.caption, "99.9%");
  EXPECT_EQ(lp.p.form.lblTimeE.caption, "00:00:12");
  EXPECT_EQ(lp.p.form.window.caption, "x - 99.9%");
}

TEST(RunStateViews, TheIdleLookEmptiesTheStatusButKeepsItsColour) {
  LooksProgram lp;
  // ShowIdle comes first to turn the status red; ApplyCaptions then clears the text, and only
  // ShowConverting replaces the colour.
  ShowIdle(lp.p);
  ApplyCaptions(lp.p);
  EXPECT_EQ(lp.p.form.lblStatus.caption, "");
  EXPECT_EQ(lp.p.form.lblStatus.foreColour, kRed);
  ShowConverting(lp.p);
  EXPECT_EQ(lp.p.form.lblStatus.foreColour, kBlue);
}

}  // namespace
}  // namespace vantreo
