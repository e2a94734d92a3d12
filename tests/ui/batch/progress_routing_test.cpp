// The encoder's output reaches the progress display through the batch: during
// an encoding run only, piece by piece as the runner delivers it.

#include <random>
#include <string>
#include <vector>

#include "batch_window.h"

namespace vantreo::test {
namespace {

const std::string kLine10 = "frame=  250 fps= 31 q=28.0 size=   900kB time=10.00 bitrate= 737.3kbits/s";
const std::string kLine20 = "frame=  500 fps= 31 q=28.0 size=  1800kB time=00:00:20.50 bitrate= 737.3kbits/s";

// A 60-second source whose encoding run is under way, 7 seconds in.
class ProgressRouting : public BatchWindow {
 protected:
  void StartEncoding() {
    Queue({Source("a.avi")});
    controller.Convert();
    CompleteInfoRuns(1, InfoReport("avi_mpeg4_mp3_640x480_25_60s"));
    ASSERT_EQ(state().progress.barMax, 60);
    Tick(7);
  }
  std::string Title(const std::string& percent) const { return Text("frmCaption") + " - " + percent; }
};

TEST_F(ProgressRouting, OutputOfTheEncodingRunMovesTheDisplay) {
  StartEncoding();
  runners.Output(kLine10 + " speed=1x    \r");
  const ProgressLooks& p = state().progress;
  EXPECT_EQ(p.lastTime, "10");
  EXPECT_EQ(p.barValue, 10);
  EXPECT_EQ(p.remaining, "00:00:35");  // (60 - 10) x 0.7
  EXPECT_EQ(p.percent, "16.7%");
  EXPECT_EQ(WindowTitle(state()), Title("16.7%"));
  EXPECT_EQ(p.elapsed, "00:00:07");
}

TEST_F(ProgressRouting, ALineSplitOverPiecesShowsOnceItIsComplete) {
  StartEncoding();
  runners.Output("frame=  250 fps= 31 q=28.0 size=   900k");
  runners.Output("B time=10.00 bitrate= 737.3kbi");
  EXPECT_EQ(state().progress.lastTime, "");
  EXPECT_EQ(state().progress.percent, "0%");
  runners.Output("ts/s speed=1x    \r");
  EXPECT_EQ(state().progress.lastTime, "10");
  EXPECT_EQ(state().progress.percent, "16.7%");
}

TEST_F(ProgressRouting, TheLineShapesTheEncodersPrintReachTheDisplay) {
  const struct {
    const char* name;
    std::vector<std::string> pieces;
    const char* lastTime;  // what the display shows afterwards; nullptr: as before
    const char* percent;
  } cases[] = {
      {"plain seconds", {"size=   900kB time=10.00 bitrate= 737.3kbits/s\r"}, "10", "16.7%"},
      {"clock time", {"size=   900kB time=00:00:10.00 bitrate= 737.3kbits/s\r"}, "10", "16.7%"},
      {"kibibytes of newer encoders",
       {"frame=  569 fps=569 q=26.0 size=     512KiB time=00:00:20.50 bitrate= 184.6kbits/s speed=22.7x    \r"},
       "20.5", "34.2%"},
      {"two lines in one piece, the newer shows", {kLine10 + " speed=1x    \r" + kLine20 + " speed=1x    \r"}, "20.5",
       "34.2%"},
      {"the start of the next line in the same piece",
       {kLine10 + " speed=1x    \rframe=  500 fps= 31 q=28.0 size=  1800kB ti",
        "me=00:00:20.50 bitrate= 737.3kbits/s"},
       "20.5", "34.2%"},
      {"the encoder's closing text before the line",
       {"video:833kB audio:953kB subtitle:0kB other streams:0kB global headers:0kB muxing overhead: 2.8%\n",
        "Press [q] to stop, [?] for help\n", kLine10},
       "10", "16.7%"},
      {"no time yet", {"frame= 1472 fps=736 q=26.0 size=    1536KiB time=N/A bitrate=N/A speed=N/A    \r"}, nullptr,
       nullptr},
      {"a negative time",
       {"frame=    0 fps=0.0 q=0.0 size=       0kB time=-00:00:00.04 bitrate=N/A speed=N/A    \r"}, nullptr, nullptr},
      {"a clock time of two fields", {"size=   900kB time=12:34 bitrate= 737.3kbits/s    \r"}, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClearQueue();
    Queue({Source("a.avi")});
    controller.Convert();
    CompleteInfoRuns(1, InfoReport("avi_mpeg4_mp3_640x480_25_60s"));
    Tick(7);
    const std::vector<std::string> before = WindowLines(state());
    for (const std::string& piece : c.pieces) runners.Output(piece);
    if (c.lastTime == nullptr) {
      EXPECT_EQ(WindowLines(state()), before);
    } else {
      EXPECT_EQ(state().progress.lastTime, c.lastTime);
      EXPECT_EQ(state().progress.percent, c.percent);
    }
    CompleteEncoding();
  }
}

TEST_F(ProgressRouting, OutputOfTheInformationRunsDoesNotReachTheDisplay) {
  Queue({Source("a.avi")});
  controller.Convert();
  const std::vector<std::string> before = WindowLines(state());
  runners.Output(kLine10 + "\r");
  runners.Output("frame=  250 fps= 31 q=28.0 size=   900kB time=55.00 bit");
  EXPECT_EQ(WindowLines(state()), before);

  CompleteInfoRuns(1, InfoReport("avi_mpeg4_mp3_640x480_25_60s"));
  // Nothing of the information run's text was kept for the encoding run: the
  // rest of its line completes a line without a time, which reads as time 0.
  runners.Output("rate= 737.3kbits/s\r");
  EXPECT_EQ(state().progress.lastTime, "0");
  EXPECT_EQ(state().progress.percent, "0%");
  EXPECT_EQ(state().progress.barValue, 0);
  runners.Output(kLine20 + "\r");
  EXPECT_EQ(state().progress.lastTime, "20.5");
  EXPECT_EQ(state().progress.percent, "34.2%");
}

TEST_F(ProgressRouting, TheTimerTickCountsFromTheBatchsStart) {
  Queue({Source("a.avi")});
  controller.Convert();
  Tick(3);  // the information run is counted too
  EXPECT_EQ(state().progress.elapsed, "00:00:03");
  CompleteInfoRuns(1, InfoReport("avi_mpeg4_mp3_640x480_25_60s"));
  EXPECT_EQ(state().progress.elapsed, "00:00:03") << "the encoding goes on counting";
  Tick(1);
  EXPECT_EQ(state().progress.elapsed, "00:00:04");
}

TEST_F(ProgressRouting, AfterTheBatchOutputChangesNothing) {
  StartEncoding();
  runners.Output(kLine10 + "\r");
  CompleteEncoding();
  const std::vector<std::string> finished = WindowLines(state());
  runners.Output(kLine20 + "\r");
  EXPECT_EQ(WindowLines(state()), finished);
}

// The window renders only the parts reported changed: a progress line moves
// the progress display and, when its percentage moved, the one file's row,
// nothing else.
TEST_F(ProgressRouting, ThePresenterReportsEveryChangeOfTheDisplay) {
  int changes = 0;
  controller.OnChanged([&changes] { ++changes; });
  StartEncoding();
  const int atStart = changes;
  EXPECT_GT(atStart, 0);
  controller.TakeChanges();
  controller.TakeChangedRows();
  runners.Output(kLine10 + "\r");
  EXPECT_EQ(changes, atStart + 1);
  EXPECT_EQ(controller.TakeChanges(), WindowPart::Progress | WindowPart::QueueRows);
  EXPECT_EQ(controller.TakeChangedRows(), std::vector<std::size_t>{0});
  runners.Output(kLine10 + "\r");  // the same percentage: the row stays
  EXPECT_EQ(controller.TakeChanges(), WindowParts(WindowPart::Progress));
  EXPECT_TRUE(controller.TakeChangedRows().empty());
  runners.Output("frame=  250 fps= 31");  // no complete line: nothing to show
  EXPECT_EQ(changes, atStart + 2);
  EXPECT_TRUE(controller.TakeChanges().Empty());
}

TEST_F(ProgressRouting, ArbitraryTextInArbitraryPiecesNeverBreaksTheDisplay) {
  StartEncoding();
  const std::vector<std::string> words = {"kB time=", "KiB time=", " bitrate=", "kbits/s", "bitrate=N/A",
                                          "N/A", "00:", "1", ".5", "-", ":", " ", "\r", "\n", "x", "e9",
                                          "99999999", "time=", "B", "k"};
  std::mt19937 random(7);
  std::string text;
  for (int i = 0; i < 20000; ++i) text += words[random() % words.size()];
  const MainWindowState& s = state();
  double bar = s.progress.barValue;
  size_t at = 0;
  while (at < text.size()) {
    const size_t length = 1 + random() % 64;
    runners.Output(text.substr(at, length));
    at += length;
    ASSERT_GE(s.progress.barValue, bar);
    bar = s.progress.barValue;
    ASSERT_LE(bar, s.progress.barMax);
    const std::string& percent = s.progress.percent;
    ASSERT_TRUE(!percent.empty() && percent.back() == '%') << percent;
    const double value = std::stod(percent);
    ASSERT_GE(value, 0);
    ASSERT_LE(value, 100);
    ASSERT_EQ(s.run.status, Text("cmdConvert_ing"));
  }
  CompleteEncoding();
  EXPECT_EQ(s.run.status, Text("cmdConvert_ed"));
}

}  // namespace
}  // namespace vantreo::test
