// Reading the encoder's progress lines out of console text that arrives in
// pieces beginning and ending anywhere.

#include "core/progress/progress_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace vantreo {
namespace {

using Times = std::vector<double>;

const std::string kLine10 = "frame=  250 fps= 31 q=28.0 size=   900kB time=10.00 bitrate= 737.3kbits/s";
const std::string kLine20 = "frame=  500 fps= 31 q=28.0 size=  1800kB time=00:00:20.50 bitrate= 737.3kbits/s";

Times FeedAll(ProgressReader& reader, const std::vector<std::string>& pieces) {
  Times times;
  for (const std::string& piece : pieces) {
    const Times some = reader.Feed(piece);
    times.insert(times.end(), some.begin(), some.end());
  }
  return times;
}

TEST(ProgressTime, ReadsClockTimesAndPlainSecondsAndRefusesTheRest) {
  const struct {
    const char* field;
    std::optional<double> seconds;
  } cases[] = {
      {"10.00", 10},          {"00:00:10.00", 10},   {"01:02:03.00", 3723}, {"0", 0},
      {"00:00:00.00", 0},     {"N/A", std::nullopt}, {"-00:00:00.04", std::nullopt},
      {"12:34", std::nullopt}, {"", std::nullopt},   {"  5", 5},            {"1e999", std::nullopt},
      {"00:00:1x", std::nullopt}, {"+5", std::nullopt}, {".5", std::nullopt},
      // A clock time with a negative field is no position either.
      {"0:-5:00.00", std::nullopt}, {"00:00:-1.00", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ProgressTime(c.field), c.seconds) << '"' << c.field << '"';
  }
}

TEST(ProgressReader, ReadsTheTimeOfACompleteLine) {
  const struct {
    const char* name;
    std::string line;
    Times times;
  } cases[] = {
      {"worked example", kLine10, {10}},
      {"clock time", kLine20, {20.5}},
      {"plain seconds and clock time alike", "size=   900kB time=00:00:10.00 bitrate= 737.3kbits/s", {10}},
      {"kibibyte line of newer encoders",
       "frame=  569 fps=569 q=26.0 size=     512KiB time=00:00:20.50 bitrate= 184.6kbits/s speed=22.7x    \r",
       {20.5}},
      {"hours", "size=  99999kB time=01:02:05.00 bitrate= 737.3kbits/s", {3725}},
      {"no line end yet", "frame=  250 fps= 31 q=28.0 size=   900kB time=10.00 bitrate= 737.3", {}},
      {"no progress at all", "Press [q] to stop, [?] for help\n", {}},
  };
  for (const auto& c : cases) {
    ProgressReader reader;
    EXPECT_EQ(reader.Feed(c.line), c.times) << c.name;
  }
}

TEST(ProgressReader, ALineSplitOverPiecesIsReadWhenItsRateArrives) {
  const std::vector<std::vector<std::string>> splits = {
      {"frame=  250 fps= 31 q=28.0 size=   900k", "B time=10.00 bitrate= 737.3kbits/s"},
      // The rate unit itself split: the line is read as soon as the unit is complete.
      {"frame=  250 fps= 31 q=28.0 size=   900kB time=10.00 bitrate= 737.3kbi", "ts/s speed=1x    \r"},
      {"frame=  250 fps= 31 q=28.0 size=   900kB time=10.0", "0 bitrate= 737.3k", "bits/", "s"},
      {"frame=    0 fps=0.0 q=0.0 size=       0kB time=00:00:10.00 bitrate=N", "/", "A speed=N/A    \r"},
  };
  for (const auto& pieces : splits) {
    ProgressReader reader;
    for (std::size_t i = 0; i + 1 < pieces.size(); ++i) {
      EXPECT_EQ(reader.Feed(pieces[i]), Times{}) << pieces[0] << " | " << pieces[i];
    }
    EXPECT_EQ(reader.Feed(pieces.back()), Times{10}) << pieces[0];
  }
}

TEST(ProgressReader, TwoLinesInOnePieceAreReadInOrder) {
  ProgressReader reader;
  EXPECT_EQ(reader.Feed(kLine10 + " speed=1x    \r" + kLine20 + " speed=1x    \r"), (Times{10, 20.5}));
  // The tail of the last line stays collected and hides nothing of the next one.
  EXPECT_EQ(reader.Feed(kLine10), Times{10});
}

TEST(ProgressReader, TheStartOfTheNextLineInTheSamePieceIsKept) {
  // The piece that completes one line already carries half of the next one.
  ProgressReader reader;
  EXPECT_EQ(reader.Feed(kLine10 + " speed=1x    \rframe=  500 fps= 31 q=28.0 size=  1800kB ti"), Times{10});
  EXPECT_EQ(reader.Feed("me=00:00:20.50 bitrate= 737.3kbits/s"), Times{20.5});
}

TEST(ProgressReader, TextCollectedBeforeTheRunDoesNotHideTheFirstProgressLine) {
  ProgressReader reader;
  EXPECT_EQ(FeedAll(reader, {"video:833kB audio:953kB subtitle:0kB other streams:0kB global headers:0kB muxing overhead: 2.8%\n",
                             "[libx264 @ 0x55] kb/s:113.59\n", "Press [q] to stop, [?] for help\n", kLine10}),
            Times{10});
}

// A line whose time gives no position ends where its rate does, and the next
// line is read from its own text, not from the consumed one.
TEST(ProgressReader, LinesWithoutAUsableTimeGiveNoneButAreConsumed) {
  const std::string lines[] = {
      "frame= 1472 fps=736 q=26.0 size=    1536KiB time=N/A bitrate=N/A speed=N/A    \r",
      "frame=    0 fps=0.0 q=0.0 size=       0kB time=-00:00:00.04 bitrate=N/A speed=N/A    \r",
      "frame=    1 fps=0.0 q=0.0 size=       0kB time=-00:00:00.04 bitrate=-0.0kbits/s speed=N/A    \r",
      "frame=  300 fps= 31 q=28.0 size=   900kB time=12:34 bitrate= 737.3kbits/s    \r",
  };
  for (const std::string& line : lines) {
    ProgressReader reader;
    EXPECT_EQ(reader.Feed(kLine10 + "\r"), Times{10}) << line;
    EXPECT_EQ(reader.Feed(line), Times{}) << line;
    EXPECT_EQ(reader.Feed(kLine20), Times{20.5}) << line;
  }
}

TEST(ProgressReader, TimeZeroAndARateWithoutATimeReadAsZero) {
  ProgressReader reader;
  EXPECT_EQ(reader.Feed("frame=    0 fps=0.0 q=0.0 size=       0kB time=00:00:00.00 bitrate=N/A speed=N/A    \r"),
            Times{0});
  // A rate without any time field on its line reads as time 0 as well.
  EXPECT_EQ(reader.Feed("[aac @ 0x1] 128.0kbits/s\n"), Times{0});
  ProgressReader fresh;
  EXPECT_EQ(fresh.Feed("rate= 737.3kbits/s\r"), Times{0});
}

// The first place in the text collected since the previous line where both
// markers stand on one line gives the time.
TEST(ProgressReader, TheFirstTimeSinceThePreviousLineCounts) {
  ProgressReader reader;
  EXPECT_EQ(reader.Feed("size= 1kB time=5.00 bitrate= junk\nsize= 2kB time=7.00 bitrate= 737.3kbits/s"), Times{5});
  EXPECT_EQ(reader.Feed("\nsize= 3kB time=00:00:09.00 bitrate= 1.0kbits/s"), Times{9});
}

// Arbitrary text, cut anywhere: the times read never depend on where the
// pieces begin and end, and are all usable positions.
TEST(ProgressReader, ArbitraryTextInArbitraryPiecesGivesTheSameTimes) {
  const std::vector<std::string> words = {"kB time=", "KiB time=", " bitrate=", "kbits/s", "bitrate=N/A",
                                          "N/A", "00:", "1", ".5", "-", ":", " ", "\r", "\n", "x", "e9",
                                          "99999999", "time=", "B", "k"};
  std::mt19937 random(7);
  std::string text;
  for (int i = 0; i < 20000; ++i) text += words[random() % words.size()];

  ProgressReader whole;
  const Times expected = whole.Feed(text);
  ASSERT_FALSE(expected.empty());
  for (double t : expected) {
    ASSERT_TRUE(std::isfinite(t) && t >= 0) << t;
  }
  for (const std::size_t longest : {1u, 3u, 12u, 64u, 4096u}) {
    ProgressReader reader;
    Times times;
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t length = 1 + random() % longest;
      const Times some = reader.Feed(text.substr(at, length));
      times.insert(times.end(), some.begin(), some.end());
      at += length;
    }
    EXPECT_EQ(times, expected) << "pieces of up to " << longest << " bytes";
  }
}

// An encoder that prints warnings without end (and no progress line) costs
// no memory: only the line begun last is kept, and a progress line that
// follows the flood, even one cut over pieces, is still read.
TEST(ProgressReader, AFloodOfWarningsIsNotKept) {
  ProgressReader reader;
  const std::string warning = "[h264 @ 0x55d] mmco: unref short failure\n";
  std::string piece;
  while (piece.size() < 1024 * 1024) piece += warning;
  for (int i = 0; i < 64; ++i) EXPECT_TRUE(reader.Feed(piece).empty());
  EXPECT_EQ(reader.Feed("frame=  250 fps= 31 q=28.0 size=     900kB time=00:00:"), std::vector<double>{});
  EXPECT_EQ(reader.Feed("10.00 bitrate= 737.3kbits/s speed=1.2x    \r"), std::vector<double>{10});
}

TEST(ProgressReader, ALineWithoutEndIsCutToItsLastPart) {
  ProgressReader reader;
  const std::string noise(3 * ProgressReader::kMostPendingBytes, 'x');
  EXPECT_TRUE(reader.Feed(noise).empty());
  EXPECT_EQ(reader.Feed(" size=     900kB time=00:00:12.00 bitrate= 737.3kbits/s\r"), std::vector<double>{12});
}

}  // namespace
}  // namespace vantreo
