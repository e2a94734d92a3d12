// The progress display of the whole batch: what its encoded position and the
// one-second ticker show in the window.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ui/main_window/captions.h"
#include "ui/run/progress_display.h"
#include "ui_harness.h"

namespace vantreo::test {
namespace {

// A batch of 83 seconds, 7 seconds into its encoding, in a window whose
// captions are English.
class ProgressDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadDeliveredTexts(texts);
    state.texts = WindowTexts(texts);
  }
  void Show(double position, std::optional<double> lastTime = std::nullopt) {
    ShowBatchProgress(state.progress, position, total, elapsed, lastTime ? lastTime : position);
  }
  std::string Title(const std::string& percent) const { return texts.GetText("frmCaption") + " - " + percent; }
  std::string title() const { return WindowTitle(state); }
  const ProgressLooks& progress() const { return state.progress; }

  MainWindowState state;
  double total = 83;
  std::int32_t elapsed = 7;
  TextLookup texts;
};

TEST_F(ProgressDisplay, WorkedExample) {
  Show(10.0);
  EXPECT_EQ(progress().lastTime, "10");
  EXPECT_EQ(progress().barMax, 83);
  EXPECT_EQ(progress().barValue, 10);
  EXPECT_EQ(progress().remaining, "00:00:51");
  EXPECT_EQ(progress().percent, "12%");
  EXPECT_EQ(title(), "Vantreo - video converter for iPhone - 12%");
}

// The bar and the percentage measure the same thing at every moment.
TEST_F(ProgressDisplay, TheBarAndThePercentageAgreeAtEveryPosition) {
  for (double position = 0.5; position <= 83; position += 0.5) {
    Show(position);
    ASSERT_DOUBLE_EQ(progress().barValue, position);
    const double percent = std::stod(progress().percent);
    ASSERT_NEAR(percent, progress().barValue / progress().barMax * 100, 0.05) << position;
  }
}

TEST_F(ProgressDisplay, PositionZeroFirstLeavesTheIdleDisplay) {
  Show(0.0);
  EXPECT_EQ(progress().lastTime, "0");
  EXPECT_EQ(progress().barValue, 0);
  EXPECT_EQ(progress().percent, "0%");
  EXPECT_EQ(progress().remaining, "00:00:00");
  EXPECT_FALSE(progress().percentInTitle);
  EXPECT_EQ(title(), texts.GetText("frmCaption"));
}

TEST_F(ProgressDisplay, FirstTickNotYetAndTinyRatesShowNoRemainingTime) {
  elapsed = 0;
  Show(10.0);
  EXPECT_EQ(progress().remaining, "00:00:00");
  EXPECT_EQ(progress().percent, "12%");
  total = 300;
  elapsed = 1;
  Show(250.0);  // rate 0.004 rounds to 0
  EXPECT_EQ(progress().remaining, "00:00:00");
  EXPECT_EQ(progress().percent, "83.3%");
}

TEST_F(ProgressDisplay, AtTheEndTheBarIsFullAndNothingRemains) {
  Show(83.0);
  EXPECT_EQ(progress().percent, "100%");
  EXPECT_EQ(title(), Title("100%"));
  EXPECT_EQ(progress().remaining, "00:00:00");
  EXPECT_EQ(progress().barValue, 83);
}

TEST_F(ProgressDisplay, ATotalOfZeroNeverDividesByZero) {
  total = 0;
  Show(10.0);
  EXPECT_EQ(progress().lastTime, "10");
  EXPECT_EQ(progress().barValue, 0);
  EXPECT_EQ(progress().percent, "0%");
  EXPECT_EQ(progress().remaining, "00:00:00");
  EXPECT_EQ(title(), Title("0%"));
}

// Within one scale the bar never moves back; a batch that grew (a file
// added) shows its position on the new scale.
TEST_F(ProgressDisplay, TheBarNeverMovesBackOnItsScaleAndFollowsANewOne) {
  Show(20.5);
  Show(10.0, 4.0);
  EXPECT_EQ(progress().lastTime, "4");
  EXPECT_EQ(progress().barValue, 20.5);
  total = 166;
  Show(21.0);
  EXPECT_EQ(progress().barMax, 166);
  EXPECT_EQ(progress().barValue, 21);
  EXPECT_EQ(progress().percent, "12.7%");
}

// The percentage goes behind the title of the captions the window shows.
TEST_F(ProgressDisplay, TheTitleFollowsTheLanguage) {
  texts.SetLanguage("Français");
  state.texts = WindowTexts(texts);
  Show(10.0);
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
