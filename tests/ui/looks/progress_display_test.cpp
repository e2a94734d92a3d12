// The progress display of the file being encoded: what the encoder's progress
// times and the one-second ticker show in the window.

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "ui/main_window/progress_display.h"
#include "ui_harness.h"

namespace vantreo::test {
namespace {

// Everything the progress display writes.
struct ProgressView {
  std::string txtTime;
  float bar = 0;
  std::string remaining;
  std::string percent;
  std::string title;

  // Copies the five values out of the window, so a snapshot taken before a call stays as it was
  // while the form goes on changing. A value added to the struct has to be added here and in
  // PrintTo as well, in member order, because the braces fill the members by position.
  static ProgressView Of(const MainWindowModel& f) {
    return {f.txtTime.caption, f.pBar.value, f.lblTimeR.caption, f.lblPercent.caption, f.window.caption};
  }
  bool operator==(const ProgressView&) const = default;
};

// GoogleTest finds this function by argument-dependent lookup when a comparison fails, so it has
// to stay in the namespace of ProgressView.
void PrintTo(const ProgressView& v, std::ostream* out) {
  *out << "{txtTime=" << v.txtTime << " bar=" << v.bar << " remaining=" << v.remaining << " percent=" << v.percent
       << " title=" << v.title << "}";
}

// A file of 83 seconds, 7 seconds into its encoding run.
class ProgressDisplay : public ::testing::Test {
 protected:
  // The texts have to be loaded before a test runs, because both the shown title and the one
  // Title() expects are built from them.
  void SetUp() override {
    LoadDeliveredTexts(texts);
    run.duration = 83;
  }
  void Show(const std::vector<double>& times) { ShowProgressTimes(form, run, texts, times, elapsed); }
  std::string Title(const std::string& percent) const { return texts.GetText("frmCaption") + " - " + percent; }

  MainWindowModel form;
  RunState run;
  std::int32_t elapsed = 7;
  TextLookup texts;
};

// Seven seconds spent on 10 seconds of film make 0.7 per second of film, so the remaining 83 - 10
// = 73 seconds need 51.1, shown as 00:00:51. 10 / 83 is 12.05 percent, which one decimal turns
// into 12.0 and the display into "12%".
TEST_F(ProgressDisplay, WorkedExample) {
  Show({10.0});
  EXPECT_EQ(form.txtTime.caption, "10");
  EXPECT_EQ(form.pBar.value, 10);
  EXPECT_EQ(form.lblTimeR.caption, "00:00:51");
  EXPECT_EQ(form.lblPercent.caption, "12%");
  EXPECT_EQ(form.window.caption, "Vantreo - video converter for iPhone - 12%");
}

// A batch of times is split: the text takes the last entry even if it is zero, while bar and
// percentage take the last entry above zero. So {30, 0} shows "0" next to a bar at 30 and 30 / 83
// = 36.1%.
TEST_F(ProgressDisplay, TheLastTimeShowsAndTheLastTimeWithRatesSetsThem) {
  Show({10.0, 20.5});
  EXPECT_EQ(form.txtTime.caption, "20.5");
  EXPECT_EQ(form.pBar.value, 20.5f);
  EXPECT_EQ(form.lblPercent.caption, "24.7%");
  EXPECT_EQ(form.window.caption, Title("24.7%"));

  Show({30.0, 0.0});
  EXPECT_EQ(form.txtTime.caption, "0");
  EXPECT_EQ(form.pBar.value, 30);
  EXPECT_EQ(form.lblPercent.caption, "36.1%");
}

TEST_F(ProgressDisplay, NoTimesChangeNothing) {
  Show({10.0});
  const ProgressView before = ProgressView::Of(form);
  Show({});
  EXPECT_EQ(ProgressView::Of(form), before);
}

TEST_F(ProgressDisplay, TimeZeroShowsZeroAndNothingElse) {
  Show({10.0});
  const ProgressView before = ProgressView::Of(form);
  Show({0.0});
  ProgressView expected = before;
  expected.txtTime = "0";
  EXPECT_EQ(ProgressView::Of(form), expected);
}

// The form is fresh and no look has been applied to it, so an empty title shows that a time of
// zero writes no title.
TEST_F(ProgressDisplay, TimeZeroFirstLeavesTheIdleDisplay) {
  Show({0.0});
  EXPECT_EQ(form.txtTime.caption, "0");
  EXPECT_EQ(form.pBar.value, 0);
  EXPECT_EQ(form.lblPercent.caption, "0%");
  EXPECT_EQ(form.lblTimeR.caption, "00:00:00");
  EXPECT_EQ(form.window.caption, "");
}

// The percentage needs only the time and the duration, so it appears even when the elapsed time
// gives no usable rate.
TEST_F(ProgressDisplay, FirstTickNotYetAndTinyRatesShowNoRemainingTime) {
  elapsed = 0;
  Show({10.0});
  EXPECT_EQ(form.lblTimeR.caption, "00:00:00");
  EXPECT_EQ(form.lblPercent.caption, "12%");
  run.duration = 300;
  elapsed = 1;
  Show({250.0});  // rate 0.004 rounds to 0
  EXPECT_EQ(form.lblTimeR.caption, "00:00:00");
  EXPECT_EQ(form.lblPercent.caption, "83.3%");
}

// The split lies at the percentage rounded to one decimal: 83.04 / 83 gives 100.0 and leaves the
// bar at run.position, while 83.10 / 83 gives 100.1 and fills it to the duration. The caption
// stops at 100% in both cases.
TEST_F(ProgressDisplay, TimesAtAndBeyondTheMaximum) {
  const struct {
    double time;
    float barAfter;
  } cases[] = {{83.00, 50}, {83.04, 50}, {83.10, 83}, {500, 83}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.time);
    // Form and run live through the whole loop, so each case puts the position back to the same
    // start.
    run.position = 50;
    Show({c.time});
    EXPECT_EQ(form.lblPercent.caption, "100%");
    EXPECT_EQ(form.window.caption, Title("100%"));
    EXPECT_EQ(form.lblTimeR.caption, "00:00:00");
    EXPECT_EQ(form.pBar.value, c.barAfter);
  }
}

// Unlike a time of zero, a duration of zero still writes the title, with 0% in it.
TEST_F(ProgressDisplay, ADurationOfZeroNeverDividesByZero) {
  run.duration = 0;
  Show({10.0});
  EXPECT_EQ(form.txtTime.caption, "10");
  EXPECT_EQ(form.pBar.value, 0);
  EXPECT_EQ(form.lblPercent.caption, "0%");
  EXPECT_EQ(form.lblTimeR.caption, "00:00:00");
  EXPECT_EQ(form.window.caption, Title("0%"));
}

// Only the bar holds its highest value; the time text follows the encoder back to 10. In the last
// batch neither 15 nor 12 passes 20.5, so the bar stays.
TEST_F(ProgressDisplay, TheBarNeverMovesBackwards) {
  Show({20.5});
  Show({10.0});
  EXPECT_EQ(form.txtTime.caption, "10");
  EXPECT_EQ(form.pBar.value, 20.5f);
  Show({15.0, 12.0});
  EXPECT_EQ(form.pBar.value, 20.5f);
}

// The title text is looked up when progress is shown, so a language chosen after loading takes
// effect with the next time.
TEST_F(ProgressDisplay, TheTitleFollowsTheLanguage) {
  texts.SetLanguage("Français");
  Show({10.0});
  EXPECT_EQ(form.window.caption, "Vantreo - convertisseur vidéo pour iPhone - 12%");
}

TEST_F(ProgressDisplay, TheElapsedTimeIsShownAsAClockTime) {
  ShowElapsed(form, 60);
  EXPECT_EQ(form.lblTimeE.caption, "00:01:00");
  ShowElapsed(form, 3600);
  EXPECT_EQ(form.lblTimeE.caption, "01:00:00");
}

}  // namespace
}  // namespace vantreo::test
