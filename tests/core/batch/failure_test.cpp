// Proving a written file and naming why a file failed: the read-back of an
// MP4 as the encoder leaves it on a full disk or cut short, the checks of
// its duration, the encoder's own error line, and the temporaries a killed
// instance left behind.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "batch_fixture.h"
#include "core/batch/failure.h"
#include "core/batch/temporary_output.h"
#include "core/media/mp4_file.h"
#include "support/encoded_file.h"

namespace vantreo::test {
namespace {

// One file's content and what reading it back should report; no problem means that the file is
// whole and has a summary.
struct ReadingCase {
  const char* name;
  std::string bytes;
  std::optional<Mp4Problem> problem;
};

class Mp4ReadBack : public ::testing::TestWithParam<ReadingCase> {};

TEST_P(Mp4ReadBack, TellsAWholeFileFromABrokenOne) {
  TempFolder folder;
  const std::string path = (folder.path() / "out.mp4").string();
  WriteFile(path, GetParam().bytes);
  const vantreo::Mp4Reading reading = ReadMp4File(path);
  EXPECT_EQ(reading.problem, GetParam().problem);
  if (!GetParam().problem) {
    ASSERT_TRUE(reading.summary.has_value());
    EXPECT_DOUBLE_EQ(reading.summary->videoSeconds, 5.0);
  }
}

// An MP4 box starts with a four-byte size followed by its four-byte type, so the index box begins
// four bytes before "moov". Cutting there leaves the boxes before it complete, as when the encoder
// ends without writing the index.
std::string WithoutIndex() {
  const std::string whole = EncodedFile();
  return whole.substr(0, whole.find("moov") - 4);
}

// A cut inside a box and a missing index are told apart. Dropping the last 100 bytes or keeping
// only the first 200 gives Cut, while ending exactly where the index would begin gives NoIndex.
// Content that is no MP4 at all, the empty file included, is NotMp4.
INSTANTIATE_TEST_SUITE_P(
    Files, Mp4ReadBack,
    ::testing::Values(ReadingCase{"Whole", EncodedFile(), std::nullopt},
                      ReadingCase{"CutInTheIndex", EncodedFile().substr(0, EncodedFile().size() - 100), Mp4Problem::Cut},
                      ReadingCase{"CutInTheData", EncodedFile().substr(0, 200), Mp4Problem::Cut},
                      ReadingCase{"IndexNeverWritten", WithoutIndex(), Mp4Problem::NoIndex},
                      ReadingCase{"Empty", "", Mp4Problem::NotMp4},
                      ReadingCase{"Text", "half written, not a video at all", Mp4Problem::NotMp4}),
    [](const auto& info) { return std::string(info.param.name); });

struct CheckCase {
  const char* name;
  double written;  // the video track's seconds
  ExpectedOutput expected;
  std::optional<FailureKind> failure;
};

class WrittenOutput : public ::testing::TestWithParam<CheckCase> {};

TEST_P(WrittenOutput, IsAsLongAsTheSourceAnnounced) {
  const CheckCase& c = GetParam();
  const std::optional<Failure> failure = CheckWrittenOutput({Mp4Summary{c.written}, std::nullopt}, c.expected);
  EXPECT_EQ(failure ? std::optional<FailureKind>(failure->kind) : std::nullopt, c.failure);
}

// Short by more than half a second, or by more than a frame where a frame
// lasts longer, is cut short.
INSTANTIATE_TEST_SUITE_P(
    Durations, WrittenOutput,
    ::testing::Values(CheckCase{"AsLongAsTheSource", 40.0, {40.02, 25, false}, std::nullopt},
                      CheckCase{"LongerThanTheSource", 41.0, {40, 25, false}, std::nullopt},
                      CheckCase{"HalfASecondShortIsNoCut", 39.5, {40, 25, false}, std::nullopt},
                      CheckCase{"MoreThanHalfASecondShort", 39.49, {40, 25, false}, FailureKind::SourceEndedEarly},
                      CheckCase{"TwoSecondsShort", 38.5, {40, 25, false}, FailureKind::SourceEndedEarly},
                      CheckCase{"TwoPercentShort", 98.0, {100, 25, false}, FailureKind::SourceEndedEarly},
                      CheckCase{"ShortByHalf", 20.0, {40, 25, false}, FailureKind::SourceEndedEarly},
                      CheckCase{"SourceEndedEarly", 4.0, {40, 25, false}, FailureKind::SourceEndedEarly},
                      CheckCase{"OneFrameShortAtOneFrameASecond", 29.0, {30, 1, false}, std::nullopt},
                      CheckCase{"TwoFramesShortAtOneFrameASecond", 28.0, {30, 1, false}, FailureKind::SourceEndedEarly},
                      CheckCase{"OneFrameShortAtAFrameInTwoSeconds", 28.0, {30, 0.5, false}, std::nullopt},
                      CheckCase{"UnknownRateHalfASecond", 39.4, {40, 0, false}, FailureKind::SourceEndedEarly},
                      CheckCase{"UnknownDuration", 4.0, {0, 25, false}, std::nullopt},
                      CheckCase{"EstimatedDurationIsNoPromise", 4.0, {40, 25, true}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// A broken file is never whole, and the failure says what is wrong with it.
TEST(WrittenOutput, ABrokenFileIsNeverWholeAndSaysWhy) {
  const std::pair<Mp4Problem, const char*> problems[] = {{Mp4Problem::Unreadable, "unreadable"},
                                                         {Mp4Problem::NotMp4, "not an MP4 file"},
                                                         {Mp4Problem::Cut, "cut short"},
                                                         {Mp4Problem::NoIndex, "no index"},
                                                         {Mp4Problem::NoVideo, "no video track"}};
  for (const auto& [problem, words] : problems)
    EXPECT_EQ(CheckWrittenOutput({std::nullopt, problem}, {5, 25, false}), (Failure{FailureKind::NotWhole, words}))
        << words;
}

TEST(EncoderErrorLines, TheLastLineThatSaysWhy) {
  EXPECT_EQ(EncoderErrorLines("ffmpeg version 5.1\n  libavutil      57. 28.100\n/in/b.mkv: No such file or directory\n"),
            "/in/b.mkv: No such file or directory");
  EXPECT_EQ(EncoderErrorLines("frame=  10 fps=0.0 q=28.0 size=0kB time=00:00:01.00 bitrate=N/A\r"
                              "[aac @ 0x55] Too many bits per frame requested\nConversion failed!\n"),
            "[aac @ 0x55] Too many bits per frame requested");
  EXPECT_EQ(EncoderErrorLines("Conversion failed!\n"), "");
  // An information run ends on the words that it names no output; the line
  // before says why a source cannot be read, and a readable one has none.
  EXPECT_EQ(EncoderErrorLines("[mov,mp4,m4a,3gp,3g2,mj2 @ 0x55] moov atom not found\n"
                              "/in/b.mp4: Invalid data found when processing input\n"),
            "/in/b.mp4: Invalid data found when processing input");
  EXPECT_EQ(EncoderErrorLines(InfoReport("audio_only")), "");
  EXPECT_EQ(EncoderErrorLines(GoodReport() + "At least one output file must be specified\n"), "");
  // Killed before it said anything: the report's own layout is no reason.
  EXPECT_EQ(EncoderErrorLines("ffmpeg version 5.1\nInput #0, matroska,webm, from '/in/b.mkv':\n"
                              "  Duration: 00:00:30.00, start: 0.000000, bitrate: 30 kb/s\n"
                              "Stream mapping:\n  Stream #0:0 -> #0:0 (h264 (native) -> h264 (libx264))\n"
                              "Press [q] to stop, [?] for help\nOutput #0, mp4, to '/out/.b.mp4.part':\n"),
            "");
  // Killed after the video encoder had started: what it says of itself as it
  // starts is no reason either (the lines of a real report of the encoder).
  EXPECT_EQ(EncoderErrorLines(
                "Press [q] to stop, [?] for help\n[libx264 @ 0x5570057072c0] using SAR=1/1\n"
                "[libx264 @ 0x5570057072c0] using cpu capabilities: MMX2 SSE2Fast SSSE3 SSE4.2 AVX FMA3 BMI2 AVX2\n"
                "[libx264 @ 0x5570057072c0] profile High, level 3.0, 4:2:0, 8-bit\n"
                "[libx264 @ 0x5570057072c0] 264 - core 164 r3095 baee400 - H.264/MPEG-4 AVC codec - Copyleft "
                "2003-2022 - http://www.videolan.org/x264.html - options: cabac=0 ref=2 threads=7\n"
                "Output #0, mp4, to '/out/.b.mp4.part':\n  Stream #0:0: Video: h264 (avc1 / 0x31637661)\n"
                "frame=   20 fps=0.0 q=28.0 size=       0kB time=00:00:00.60 bitrate=   0.6kbits/s speed=1.2x    \r"),
            "");
  EXPECT_EQ(EncoderErrorLines("x265 [info]: HEVC encoder version 3.5+1-f0c1022b6\n"
                              "x265 [info]: build info [Linux][GCC 12.2.0][64 bit] 8bit+10bit+12bit\n"
                              "x265 [info]: Main profile, Level-4 (Main tier)\n"),
            "");
  // A line of the encoder's own that is no start-up line still says why.
  EXPECT_EQ(EncoderErrorLines("[libx264 @ 0x55] profile High, level 3.0, 4:2:0, 8-bit\n"
                              "[libx264 @ 0x55] malloc of size 2101248 failed\n"),
            "[libx264 @ 0x55] malloc of size 2101248 failed");
  EXPECT_EQ(EncoderErrorLines(""), "");
}

}  // namespace
}  // namespace vantreo::test
