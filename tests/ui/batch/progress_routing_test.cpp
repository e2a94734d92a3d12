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
    ASSERT_EQ(looks().pBar.max, 60);
    Tick(7);
  }
  std::string Title(const std::string& percent) const { return Text("frmCaption") + " - " + percent; }
};

TEST_F(ProgressRouting, OutputOfTheEncodingRunMovesTheDisplay) {
  StartEncoding();
  runners.Output(kLine10 + " speed=1x    \r");
  const MainWindowModel& f = looks();
  EXPECT_EQ(f.txtTime.caption, "10");
  EXPECT_EQ(f.pBar.value, 10);
  EXPECT_EQ(f.lblTimeR.caption, "00:00:35");  // (60 - 10) x 0.7
  EXPECT_EQ(f.lblPercent.caption, "16.7%");
  EXPECT_EQ(f.window.caption, Title("16.7%"));
  EXPECT_EQ(f.lblTimeE.caption, "00:00:07");
}

TEST_F(ProgressRouting, ALineSplitOverPiecesShowsOnceItIsComplete) {
  StartEncoding();
  runners.Output("frame=  250 fps= 31 q=28.0 size=   900k");
  runners.Output("B time=10.00 bitrate= 737.3kbi");
  EXPECT_EQ(looks().txtTime.caption, "");
  EXPECT_EQ(looks().lblPercent.caption, "0%");
  runners.Output("ts/s speed=1x    \r");
  EXPECT_EQ(looks().txtTime.caption, "10");
  EXPECT_EQ(looks().lblPercent.caption, "16.7%");
}

TEST_F(ProgressRouting, TheLineShapesTheEncodersPrintReachTheDisplay) {
  const struct {
    const char* name;
    std::vector<std::string> pieces;
    const char* txtTime;  // what the display shows afterwards; nullptr: as before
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
    const std::vector<std::string> before = WindowLines(looks());
    for (const std::string& piece : c.pieces) runners.Output(piece);
    if (c.txtTime == nullptr) {
      EXPECT_EQ(WindowLines(looks()), before);
    } else {
      EXPECT_EQ(looks().txtTime.caption, c.txtTime);
      EXPECT_EQ(looks().lblPercent.caption, c.percent);
    }
    CompleteEncoding();
  }
}

TEST_F(ProgressRouting, OutputOfTheInformationRunsDoesNotReachTheDisplay) {
  Queue({Source("a.avi")});
  controller.Convert();
  const std::vector<std::string> before = WindowLines(looks());
  runners.Output(kLine10 + "\r");
  runners.Output("frame=  250 fps= 31 q=28.0 size=   900kB time=55.00 bit");
  EXPECT_EQ(WindowLines(looks()), before);

  CompleteInfoRuns(1, InfoReport("avi_mpeg4_mp3_640x480_25_60s"));
  // Nothing of the information run's text was kept for the encoding run: the
  // rest of its line completes a line without a time, which reads as time 0.
  runners.Output("rate= 737.3kbits/s\r");
  EXPECT_EQ(looks().txtTime.caption, "0");
  EXPECT_EQ(looks().lblPercent.caption, "0%");
  EXPECT_EQ(looks().pBar.value, 0);
  runners.Output(kLine20 + "\r");
  EXPECT_EQ(looks().txtTime.caption, "20.5");
  EXPECT_EQ(looks().lblPercent.caption, "34.2%");
}

TEST_F(ProgressRouting, TheTimerTickDuringTheRunCountsFromTheRunsStart) {
  Queue({Source("a.avi")});
  controller.Convert();
  Tick(3);  // the information run is counted too
  EXPECT_EQ(looks().lblTimeE.caption, "00:00:03");
  CompleteInfoRuns(1, InfoReport("avi_mpeg4_mp3_640x480_25_60s"));
  EXPECT_EQ(looks().lblTimeE.caption, "00:00:00");
  Tick(1);
  EXPECT_EQ(looks().lblTimeE.caption, "00:00:01");
}

TEST_F(ProgressRouting, AfterTheBatchOutputChangesNothing) {
  StartEncoding();
  runners.Output(kLine10 + "\r");
  CompleteEncoding();
  const std::vector<std::string> finished = WindowLines(looks());
  runners.Output(kLine20 + "\r");
  EXPECT_EQ(WindowLines(looks()), finished);
}

TEST_F(ProgressRouting, ThePresenterReportsEveryChangeOfTheDisplay) {
  int changes = 0;
  controller.OnChanged([&changes] { ++changes; });
  StartEncoding();
  const int atStart = changes;
  EXPECT_GT(atStart, 0);
  runners.Output(kLine10 + "\r");
  EXPECT_EQ(changes, atStart + 1);
  runners.Output("frame=  250 fps= 31");  // no complete line: nothing to show
  EXPECT_EQ(changes, atStart + 1);
}

TEST_F(ProgressRouting, ArbitraryTextInArbitraryPiecesNeverBreaksTheDisplay) {
  StartEncoding();
  const std::vector<std::string> words = {"kB time=", "KiB time=", " bitrate=", "kbits/s", "bitrate=N/A",
                                          "N/A", "00:", "1", ".5", "-", ":", " ", "\r", "\n", "x", "e9",
                                          "99999999", "time=", "B", "k"};
  std::mt19937 random(7);
  std::string text;
  for (int i = 0; i < 20000; ++i) text += words[random() % words.size()];
  const MainWindowModel& f = looks();
  float bar = f.pBar.value;
  size_t at = 0;
  while (at < text.size()) {
    const size_t length = 1 + random() % 64;
    runners.Output(text.substr(at, length));
    at += length;
    ASSERT_GE(f.pBar.value, bar);
    bar = f.pBar.value;
    ASSERT_LE(bar, f.pBar.max);
    const std::string& percent = f.lblPercent.caption;
    ASSERT_TRUE(!percent.empty() && percent.back() == '%') << percent;
    const double value = std::stod(percent);
    ASSERT_GE(value, 0);
    ASSERT_LE(value, 100);
    ASSERT_EQ(f.lblStatus.caption, Text("cmdConvert_ing"));
  }
  CompleteEncoding();
  EXPECT_EQ(f.lblStatus.caption, Text("cmdConvert_ed"));
}

}  // namespace
}  // namespace vantreo::test
