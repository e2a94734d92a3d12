// The progress tracker on pieces of encoder output, as the runner delivers them.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "looks_program.h"
#include "progress/progress_tracker.h"
#include "progress_display.h"
#include "window/form1_events.h"

namespace vantreo {
namespace {

using testing::LooksProgram;
using testing::ProgressDisplay;

// Feeds encoder text to ParseProgress piece by piece and checks the captions, the bar and the text
// kept for the next piece. A line counts as complete when its rate arrives, either as kbits/s or
// as bitrate=N/A; everything up to there is consumed and the rest waits in PendingProgressText.
// Text is taken only in the conversion phase, so the fixture sets that phase first, with a maximum
// of 83 and 7 elapsed seconds. The last tests cover the timer tick, the routing through the window
// and random text.
const std::string kLine10 = "frame=  250 fps= 31 q=28.0 size=   900kB time=10.00 bitrate= 737.3kbits/s";
const std::string kLine20 = "frame=  500 fps= 31 q=28.0 size=  1800kB time=00:00:20.50 bitrate= 737.3kbits/s";

class ProgressTracker : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without this phase ParseProgress drops its input, and every caption would stay at its
    // starting value.
    p().shared.JobPhase = kPhaseConversion;
    p().form.pBar.max = 83;
    // With max 83 this makes time 10 show 00:00:51 and 12%, the numbers expected throughout.
    p().shared.ElapsedSeconds = 7;
  }
  Program& p() { return lp_.p; }
  // Takes the caption from the loaded language file, so only the percentage is spelled out by the
  // tests; WorkedExample alone pins the full English title.
  std::string Title(const std::string& percent) { return lp_.Text("frmCaption") + " - " + percent; }
  void Feed(const std::vector<std::string>& pieces) {
    for (const std::string& piece : pieces) ParseProgress(p(), piece);
  }
  ProgressDisplay Display() { return ProgressDisplay::Of(p()); }

  // The test framework builds a new fixture for each test, so no pending text or bar position
  // carries over.
  LooksProgram lp_;
};

TEST_F(ProgressTracker, WorkedExample) {
  ParseProgress(p(), kLine10);
  EXPECT_EQ(p().form.txtTime.caption, "10");
  EXPECT_EQ(p().form.pBar.value, 10);
  EXPECT_EQ(p().form.lblTimeR.caption, "00:00:51");
  EXPECT_EQ(p().form.lblPercent.caption, "12%");
  EXPECT_EQ(p().form.window.caption, "Vantreo - video converter for iPhone - 12%");
  EXPECT_EQ(p().progress.PendingProgressText, "");
}

TEST_F(ProgressTracker, PlainSecondsAndClockTimeGiveTheSameDisplay) {
  ParseProgress(p(), "size=   900kB time=00:00:10.00 bitrate= 737.3kbits/s");
  const ProgressDisplay clock = Display();
  // A second program needs the same phase, maximum and elapsed seconds as the fixture, or the two
  // displays would differ for reasons other than the time format.
  LooksProgram other;
  other.p.shared.JobPhase = kPhaseConversion;
  other.p.form.pBar.max = 83;
  other.p.shared.ElapsedSeconds = 7;
  ParseProgress(other.p, "size=   900kB time=10.00 bitrate= 737.3kbits/s");
  EXPECT_EQ(clock, ProgressDisplay::Of(other.p));
}

TEST_F(ProgressTracker, KibibyteLinesOfNewerEncodersAreReadLikeKilobyteLines) {
  ParseProgress(p(), "frame=  569 fps=569 q=26.0 size=     512KiB time=00:00:20.50 bitrate= 184.6kbits/s speed=22.7x    \r");
  EXPECT_EQ(p().form.txtTime.caption, "20.5");
  // 20.5 has an exact binary form, so the float can be compared for equality.
  EXPECT_EQ(p().form.pBar.value, 20.5f);
  EXPECT_EQ(p().form.lblPercent.caption, "24.7%");
  EXPECT_EQ(p().form.window.caption, Title("24.7%"));
}

TEST_F(ProgressTracker, ALineSplitOverTwoPiecesIsReadWhenItsRateArrives) {
  const std::vector<std::vector<std::string>> splits = {
      {"frame=  250 fps= 31 q=28.0 size=   900k", "B time=10.00 bitrate= 737.3kbits/s"},
      // The rate unit itself split: the line is read as soon as the unit is complete.
      {"frame=  250 fps= 31 q=28.0 size=   900kB time=10.00 bitrate= 737.3kbi", "ts/s speed=1x    \r"},
      {"frame=  250 fps= 31 q=28.0 size=   900kB time=10.0", "0 bitrate= 737.3k", "bits/", "s"},
  };
  for (const auto& pieces : splits) {
    LooksProgram fresh;
    fresh.p.shared.JobPhase = kPhaseConversion;
    fresh.p.form.pBar.max = 83;
    fresh.p.shared.ElapsedSeconds = 7;
    // All pieces but the last go in first. None of them completes a rate, so the display must
    // still be in its starting state afterwards.
    for (size_t i = 0; i + 1 < pieces.size(); ++i) ParseProgress(fresh.p, pieces[i]);
    EXPECT_EQ(fresh.p.form.txtTime.caption, "") << pieces[0];
    EXPECT_EQ(fresh.p.form.lblPercent.caption, "0%") << pieces[0];
    ParseProgress(fresh.p, pieces.back());
    EXPECT_EQ(fresh.p.form.txtTime.caption, "10") << pieces[0];
    EXPECT_EQ(fresh.p.form.lblPercent.caption, "12%") << pieces[0];
    EXPECT_EQ(fresh.p.form.lblTimeR.caption, "00:00:51") << pieces[0];
  }
}

TEST_F(ProgressTracker, TwoLinesInOnePieceAreReadInOrderAndTheNewerOneShows) {
  ParseProgress(p(), kLine10 + " speed=1x    \r" + kLine20 + " speed=1x    \r");
  EXPECT_EQ(p().form.txtTime.caption, "20.5");
  EXPECT_EQ(p().form.lblPercent.caption, "24.7%");
  // Consumption stops right behind the rate unit, so the tail of the second line is what remains,
  // and the first line's tail has gone with it.
  EXPECT_EQ(p().progress.PendingProgressText, " speed=1x    \r");
}

TEST_F(ProgressTracker, TheStartOfTheNextLineInTheSamePieceIsKept) {
  // The piece that completes one line already carries half of the next one.
  Feed({kLine10 + " speed=1x    \rframe=  500 fps= 31 q=28.0 size=  1800kB ti",
        "me=00:00:20.50 bitrate= 737.3kbits/s"});
  EXPECT_EQ(p().form.txtTime.caption, "20.5");
}

TEST_F(ProgressTracker, TextCollectedBeforeTheRunDoesNotHideTheFirstProgressLine) {
  // The summary line holds kB five times and no time field, and kb/s is not the rate unit. All of
  // it is still pending when kLine10 arrives, whose own time must be the one found.
  Feed({"video:833kB audio:953kB subtitle:0kB other streams:0kB global headers:0kB muxing overhead: 2.8%\n",
        "[libx264 @ 0x55] kb/s:113.59\n", "Press [q] to stop, [?] for help\n", kLine10});
  EXPECT_EQ(p().form.txtTime.caption, "10");
  EXPECT_EQ(p().form.lblPercent.caption, "12%");
}

TEST_F(ProgressTracker, PiecesOutsideTheConversionPhaseAreDroppedNotCollected) {
  for (const char* phase : {"info", ""}) {
    p().shared.JobPhase = phase;
    // Ends in the middle of the word bitrate, so that the piece sent after the phase change would
    // continue it if the text had been collected.
    ParseProgress(p(), "frame=  250 fps= 31 q=28.0 size=   900kB time=55.00 bit");
    ParseProgress(p(), kLine10);
    EXPECT_EQ(p().progress.PendingProgressText, "") << phase;
    EXPECT_EQ(p().form.txtTime.caption, "") << phase;
    EXPECT_EQ(p().form.lblPercent.caption, "0%") << phase;
  }
  p().shared.JobPhase = kPhaseConversion;
  ParseProgress(p(), "rate= 737.3kbits/s\r");
  // The last piece has a rate but no time field, which reads as time 0. A kept piece would have
  // supplied 55 or 10 instead.
  EXPECT_EQ(p().form.txtTime.caption, "0") << "nothing of the earlier pieces was kept";
}

TEST_F(ProgressTracker, LinesWithoutAUsableTimeMoveNothingButAreConsumed) {
  const std::vector<std::string> lines = {
      "frame= 1472 fps=736 q=26.0 size=    1536KiB time=N/A bitrate=N/A speed=N/A    \r",
      "frame=    0 fps=0.0 q=0.0 size=       0kB time=-00:00:00.04 bitrate=N/A speed=N/A    \r",
      "frame=    1 fps=0.0 q=0.0 size=       0kB time=-00:00:00.04 bitrate=-0.0kbits/s speed=N/A    \r",
      "frame=  300 fps= 31 q=28.0 size=   900kB time=12:34 bitrate= 737.3kbits/s    \r",
  };
  for (const std::string& line : lines) {
    // Puts a good line before each bad one, so that there is a display of 10 and 12% that the bad
    // line could disturb.
    ParseProgress(p(), kLine10 + "\r");
    const ProgressDisplay before = Display();
    ParseProgress(p(), line);
    ProgressDisplay expected = before;
    // Only the pending text may change: the bad line is consumed up to its rate, and its tail is
    // left over. The 12:34 line has no speed field, so its tail is just blanks and the carriage
    // return.
    expected.pending = " speed=N/A    \r";
    if (line.find("12:34") != std::string::npos) expected.pending = "    \r";
    EXPECT_EQ(Display(), expected) << line;
  }
  // The next good line is read as usual.
  ParseProgress(p(), kLine20);
  EXPECT_EQ(p().form.txtTime.caption, "20.5");
}

TEST_F(ProgressTracker, TimeZeroShowsZeroAndNothingElse) {
  ParseProgress(p(), kLine10 + "\r");
  ParseProgress(p(), "frame=    0 fps=0.0 q=0.0 size=       0kB time=00:00:00.00 bitrate=N/A speed=N/A    \r");
  EXPECT_EQ(p().form.txtTime.caption, "0");
  // Time 0 reaches the time caption only; the bar and the percentage keep what the line before
  // gave them.
  EXPECT_EQ(p().form.pBar.value, 10);
  EXPECT_EQ(p().form.lblPercent.caption, "12%");
  // A rate without any time field on its line reads as time 0 as well.
  ParseProgress(p(), "[aac @ 0x1] 128.0kbits/s\n");
  EXPECT_EQ(p().form.txtTime.caption, "0");
  EXPECT_EQ(p().form.lblPercent.caption, "12%");
}

TEST_F(ProgressTracker, FirstTickNotYetAndTinyRatesShowNoRemainingTime) {
  p().shared.ElapsedSeconds = 0;
  ParseProgress(p(), kLine10);
  // With no elapsed second yet the rate is 0, so the remaining time is 0 although 73 seconds of
  // the file are left.
  EXPECT_EQ(p().form.lblTimeR.caption, "00:00:00");
  p().form.pBar.max = 300;
  p().shared.ElapsedSeconds = 1;
  ParseProgress(p(), "size=   900kB time=250.00 bitrate= 737.3kbits/s");  // rate 0.004 -> 0
  EXPECT_EQ(p().form.lblTimeR.caption, "00:00:00");
  EXPECT_EQ(p().form.lblPercent.caption, "83.3%");
}

TEST_F(ProgressTracker, TimesAtAndBeyondTheMaximum) {
  const struct {
    const char* time;
    float barAfter;
  } cases[] = {{"83.00", 50}, {"83.04", 50}, {"83.10", 83}};
  for (const auto& c : cases) {
    // Reset on each pass because the bar never goes back. Starting at 50 shows whether it stayed,
    // as for 83.00 and 83.04, or was filled, as for 83.10.
    p().form.pBar.value = 50;
    ParseProgress(p(), std::string("size=   900kB time=") + c.time + " bitrate= 737.3kbits/s\r");
    EXPECT_EQ(p().form.lblPercent.caption, "100%") << c.time;
    EXPECT_EQ(p().form.window.caption, Title("100%")) << c.time;
    // The calculation goes below zero just past the maximum, but the label never shows a negative
    // time.
    EXPECT_EQ(p().form.lblTimeR.caption, "00:00:00") << c.time;
    EXPECT_EQ(p().form.pBar.value, c.barAfter) << c.time;
  }
}

TEST_F(ProgressTracker, ADurationOfZeroNeverDividesByZero) {
  p().form.pBar.max = 0;
  ParseProgress(p(), kLine10);
  EXPECT_EQ(p().form.txtTime.caption, "10");
  EXPECT_EQ(p().form.pBar.value, 0);
  EXPECT_EQ(p().form.lblPercent.caption, "0%");
  // For these inputs ComputeProgress gives -7 seconds, which the label shows as zero.
  EXPECT_EQ(p().form.lblTimeR.caption, "00:00:00");
  EXPECT_EQ(p().form.window.caption, Title("0%"));
}

TEST_F(ProgressTracker, TheBarNeverMovesBackwards) {
  ParseProgress(p(), kLine20 + "\r");
  ParseProgress(p(), kLine10 + "\r");
  // The time caption follows the newest line even when it goes back, unlike the bar.
  EXPECT_EQ(p().form.txtTime.caption, "10");
  EXPECT_EQ(p().form.pBar.value, 20.5f);
}

TEST_F(ProgressTracker, TheTimerTickCountsElapsedSeconds) {
  p().shared.ElapsedSeconds = 59;
  // The tick adds one second and writes the label in the same call; 59 becomes 60 and carries into
  // the minutes.
  ElapsedTick(p());
  EXPECT_EQ(p().shared.ElapsedSeconds, 60);
  EXPECT_EQ(p().form.lblTimeE.caption, "00:01:00");
}

TEST_F(ProgressTracker, TheWindowRoutesRunnerOutputAndTimerTicksHere) {
  Form1Events events(p());
  events.S_Output(kLine10);
  EXPECT_EQ(p().form.lblPercent.caption, "12%");
  events.Dispatch("Timer", Event::Timer);
  // The fixture starts at 7, so one tick through the window gives 8.
  EXPECT_EQ(p().shared.ElapsedSeconds, 8);
  EXPECT_EQ(p().form.lblTimeE.caption, "00:00:08");
}

TEST_F(ProgressTracker, ArbitraryTextInArbitraryPiecesNeverBreaksTheDisplay) {
  // Whole markers are mixed with fragments of them, so that broken and accidentally complete lines
  // both turn up.
  const std::vector<std::string> words = {"kB time=", "KiB time=", " bitrate=", "kbits/s", "bitrate=N/A",
                                          "N/A", "00:", "1", ".5", "-", ":", " ", "\r", "\n", "x", "e9",
                                          "99999999", "time=", "B", "k"};
  std::mt19937 random(7);
  std::string text;
  for (int i = 0; i < 20000; ++i) text += words[random() % words.size()];
  float bar = 0;
  size_t at = 0;
  while (at < text.size()) {
    // Pieces of 1 to 64 characters cut the words anywhere, including inside a rate unit. The last
    // substr may be shorter, as substr stops at the end of the text.
    const size_t length = 1 + random() % 64;
    ParseProgress(p(), text.substr(at, length));
    at += length;
    ASSERT_GE(p().form.pBar.value, bar);
    bar = p().form.pBar.value;
    ASSERT_LE(bar, p().form.pBar.max);
    const std::string& pending = p().progress.PendingProgressText;
    // A complete rate left in the pending text would mean that a finished line had not been
    // consumed in the call that completed it.
    ASSERT_EQ(pending.find("kbits/s"), std::string::npos);
    ASSERT_EQ(pending.find("bitrate=N/A"), std::string::npos);
    const std::string& percent = p().form.lblPercent.caption;
    ASSERT_TRUE(!percent.empty() && percent.back() == '%') << percent;
    // stod reads up to the percent sign and throws if there is no number, which fails the test
    // too.
    const double value = std::stod(percent);
    ASSERT_GE(value, 0);
    ASSERT_LE(value, 100);
  }
}

}  // namespace
}  // namespace vantreo
