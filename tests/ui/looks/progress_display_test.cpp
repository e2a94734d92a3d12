// The progress display of the file being encoded: what the encoder's progress
// times and the one-second ticker show in the window.

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "ui/main_window/captions.h"
#include "ui/main_window/progress_display.h"
#include "ui_harness.h"

namespace vantreo::test {
namespace {

// Everything the progress display writes.
struct ProgressView {
  std::string lastTime;
  double bar = 0;
  std::string remaining;
  std::string percent;
  std::string title;

  static ProgressView Of(const MainWindowState& s) {
    return {s.progress.lastTime, s.progress.barValue, s.progress.remaining, s.progress.percent, WindowTitle(s)};
  }
  bool operator==(const ProgressView&) const = default;
};

void PrintTo(const ProgressView& v, std::ostream* out) {
  *out << "{lastTime=" << v.lastTime << " bar=" << v.bar << " remaining=" << v.remaining << " percent=" << v.percent
       << " title=" << v.title << "}";
}

// A file of 83 seconds, 7 seconds into its encoding run, in a window whose
// captions are English.
class ProgressDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadDeliveredTexts(texts);
    state.texts = WindowTexts(texts);
    run.duration = 83;
  }
  void Show(const std::vector<double>& times) { ShowProgressTimes(state.progress, run, times, elapsed); }
  std::string Title(const std::string& percent) const { return texts.GetText("frmCaption") + " - " + percent; }
  std::string title() const { return WindowTitle(state); }
  const ProgressLooks& progress() const { return state.progress; }

  MainWindowState state;
  RunState run;
  std::int32_t elapsed = 7;
  TextLookup texts;
};

TEST_F(ProgressDisplay, WorkedExample) {
  Show({10.0});
  EXPECT_EQ(progress().lastTime, "10");
  EXPECT_EQ(progress().barValue, 10);
  EXPECT_EQ(progress().remaining, "00:00:51");
  EXPECT_EQ(progress().percent, "12%");
  EXPECT_EQ(title(), "Vantreo - video converter for iPhone - 12%");
}

TEST_F(ProgressDisplay, TheLastTimeShowsAndTheLastTimeWithRatesSetsThem) {
  Show({10.0, 20.5});
  EXPECT_EQ(progress().lastTime, "20.5");
  EXPECT_EQ(progress().barValue, 20.5f);
  EXPECT_EQ(progress().percent, "24.7%");
  EXPECT_EQ(title(), Title("24.7%"));

  Show({30.0, 0.0});
  EXPECT_EQ(progress().lastTime, "0");
  EXPECT_EQ(progress().barValue, 30);
  EXPECT_EQ(progress().percent, "36.1%");
}

TEST_F(ProgressDisplay, NoTimesChangeNothing) {
  Show({10.0});
  const ProgressView before = ProgressView::Of(state);
  Show({});
  EXPECT_EQ(ProgressView::Of(state), before);
}

TEST_F(ProgressDisplay, TimeZeroShowsZeroAndNothingElse) {
  Show({10.0});
  const ProgressView before = ProgressView::Of(state);
  Show({0.0});
  ProgressView expected = before;
  expected.lastTime = "0";
  EXPECT_EQ(ProgressView::Of(state), expected);
}

TEST_F(ProgressDisplay, TimeZeroFirstLeavesTheIdleDisplay) {
  Show({0.0});
  EXPECT_EQ(progress().lastTime, "0");
  EXPECT_EQ(progress().barValue, 0);
  EXPECT_EQ(progress().percent, "0%");
  EXPECT_EQ(progress().remaining, "00:00:00");
  EXPECT_FALSE(progress().percentInTitle);
  EXPECT_EQ(title(), texts.GetText("frmCaption"));
}

TEST_F(ProgressDisplay, FirstTickNotYetAndTinyRatesShowNoRemainingTime) {
  elapsed = 0;
  Show({10.0});
  EXPECT_EQ(progress().remaining, "00:00:00");
  EXPECT_EQ(progress().percent, "12%");
  run.duration = 300;
  elapsed = 1;
  Show({250.0});  // rate 0.004 rounds to 0
  EXPECT_EQ(progress().remaining, "00:00:00");
  EXPECT_EQ(progress().percent, "83.3%");
}

TEST_F(ProgressDisplay, TimesAtAndBeyondTheMaximum) {
  const struct {
    double time;
    double barAfter;
  } cases[] = {{83.00, 50}, {83.04, 50}, {83.10, 83}, {500, 83}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.time);
    run.position = 50;
    Show({c.time});
    EXPECT_EQ(progress().percent, "100%");
    EXPECT_EQ(title(), Title("100%"));
    EXPECT_EQ(progress().remaining, "00:00:00");
    EXPECT_EQ(progress().barValue, c.barAfter);
  }
}

TEST_F(ProgressDisplay, ADurationOfZeroNeverDividesByZero) {
  run.duration = 0;
  Show({10.0});
  EXPECT_EQ(progress().lastTime, "10");
  EXPECT_EQ(progress().barValue, 0);
  EXPECT_EQ(progress().percent, "0%");
  EXPECT_EQ(progress().remaining, "00:00:00");
  EXPECT_EQ(title(), Title("0%"));
}

TEST_F(ProgressDisplay, TheBarNeverMovesBackwards) {
  Show({20.5});
  Show({10.0});
  EXPECT_EQ(progress().lastTime, "10");
  EXPECT_EQ(progress().barValue, 20.5f);
  Show({15.0, 12.0});
  EXPECT_EQ(progress().barValue, 20.5f);
}

// The percentage goes behind the title of the captions the window shows.
TEST_F(ProgressDisplay, TheTitleFollowsTheLanguage) {
  texts.SetLanguage("Français");
  state.texts = WindowTexts(texts);
  Show({10.0});
  EXPECT_EQ(title(), "Vantreo - convertisseur vidéo pour iPhone - 12%");
}

TEST_F(ProgressDisplay, TheElapsedTimeIsShownAsAClockTime) {
  ShowElapsed(state.progress, 60);
  EXPECT_EQ(progress().elapsed, "00:01:00");
  ShowElapsed(state.progress, 3600);
  EXPECT_EQ(progress().elapsed, "01:00:00");
}

}  // namespace
}  // namespace vantreo::test
