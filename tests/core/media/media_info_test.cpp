// What the encoder's report on a source says about its picture, in the report
// layouts of old and current encoders and in every captured report.

#include "core/media/media_info.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/printed_tags.h"

namespace vantreo {

// Checks what ParseMediaInfo reads from reports written out by hand, then from captured ones,
// whose expected values come from a table made with ffprobe. ReadGroundTruth turns that table into
// Truth rows keyed by file name, and the walk over the captured reports looks each one up by its
// stem, so a new report needs a row there. DescribesNoVideo is held to a short list of the same
// reports, and the last tests plant fake facts in tags and expect the result to stay as it was.
// This printer shows a MediaInfo in a failed comparison; gtest finds it through the type's
// namespace, so it must stay outside the unnamed one.
void PrintTo(const MediaInfo& info, std::ostream* out) {
  *out << "{" << info.durationSeconds << " s, " << info.width << "x" << info.height << ", " << info.frameRate
       << " fps, announced " << info.announcedSeconds << " s}";
}

namespace {

using Info = std::optional<MediaInfo>;

const std::string kDuration = "  Duration: 00:01:23.45, start: 0.000000, bitrate: 800 kb/s\n";

struct ReportCase {
  const char* name;
  std::string report;
  // The values stand in the order whole seconds, width, height, frames a second, announced
  // seconds. An empty optional means that the report must give no result at all.
  Info info;
};

// A missing fact is treated in two ways. Without a duration line, or with "N/A", the seconds are
// 0, and without a readable rate the rate is 0, yet the size is still given. A duration of two
// fields, a missing aspect bracket or a missing video stream leaves no result at all.
TEST(ParseMediaInfo, ReadsTheOldReportLayout) {
  // In the row with hours, 01:02:03.04 is 3600 + 120 + 3 = 3723 whole seconds and 3723.04
  // announced. In the row with three time bases the last one, 47.95, is the rate, not the 23.98
  // before it.
  const ReportCase cases[] = {
      {"worked example",
       kDuration + "    Stream #0.0: Video: mpeg4, yuv420p, 640x480 [PAR 1:1 DAR 4:3], 25.00 tb(r)\n",
       MediaInfo{83, 640, 480, 25, 83.45}},
      {"hours",
       "  Duration: 01:02:03.04, start: 0.000000\n"
       "    Stream #0.0: Video: mpeg4, yuv420p, 640x480 [PAR 1:1 DAR 4:3], 25.00 tb(r)\n",
       MediaInfo{3723, 640, 480, 25, 3723.04}},
      {"hundredths are cut, not rounded",
       "  Duration: 00:00:59.99, start: 0.000000\n"
       "    Stream #0.0: Video: mpeg4, yuv420p, 640x480 [PAR 1:1 DAR 4:3], 25.00 tb(r)\n",
       MediaInfo{59, 640, 480, 25, 59.99}},
      {"unknown duration",
       "  Duration: N/A, start: 0.000000, bitrate: N/A\n"
       "    Stream #0.0: Video: mpeg4, yuv420p, 640x480 [PAR 1:1 DAR 4:3], 25.00 tb(r)\n",
       MediaInfo{0, 640, 480, 25}},
      {"no duration line",
       "    Stream #0.0: Video: mpeg4, yuv420p, 640x480 [PAR 1:1 DAR 4:3], 25.00 tb(r)\n",
       MediaInfo{0, 640, 480, 25}},
      {"last time base counts",
       kDuration + "    Stream #0.0: Video: h264, yuv420p, 1280x720 [PAR 1:1 DAR 16:9], 23.98 tbr, 1k tbn, 47.95 tbc\n",
       MediaInfo{83, 1280, 720, 47.95, 83.45}},
      {"rate text too long for the 8-character window",
       kDuration + "    Stream #0.0: Video: mpeg4, yuv420p, 640x480 [PAR 1:1 DAR 4:3], 29.9701 tb(r)\n",
       MediaInfo{83, 640, 480, 0, 83.45}},
      {"no rate field", kDuration + "    Stream #0.0: Video: mpeg4, yuv420p, 640x480 [PAR 1:1 DAR 4:3]\n",
       MediaInfo{83, 640, 480, 0, 83.45}},
      {"missing aspect bracket",
       kDuration + "    Stream #0.0: Video: mpeg4, yuv420p, 640x480, 25.00 tb(r)\n", std::nullopt},
      {"aspect bracket of another shape",
       kDuration + "    Stream #0.0: Video: mpeg4, yuv420p, 640x480 (PAR 1:1 DAR 4:3), 25.00 tb(r)\n",
       MediaInfo{83, 640, 480, 25, 83.45}},
      {"' tb' in the input line does not hide the stream's rate",
       "Input #0, avi, from 'my tb clip.avi':\n" + kDuration +
           "    Stream #0.0: Video: mpeg4, yuv420p, 640x480 [PAR 1:1 DAR 4:3], 25.00 tb(r)\n",
       MediaInfo{83, 640, 480, 25, 83.45}},
      {"duration with two fields",
       "  Duration: 12:34.56, start: 0.000000\n"
       "    Stream #0.0: Video: mpeg4, yuv420p, 640x480 [PAR 1:1 DAR 4:3], 25.00 tb(r)\n",
       std::nullopt},
      {"no video stream", kDuration + "    Stream #0.0: Audio: mp3, 44100 Hz, stereo, s16, 128 kb/s\n", std::nullopt},
      {"empty report", "", std::nullopt},
      {"CR LF line ends",
       "  Duration: 00:01:23.45, start: 0.000000\r\n"
       "    Stream #0.0: Video: mpeg4, yuv420p, 640x480 [PAR 1:1 DAR 4:3], 25.00 tb(r)\r\n",
       MediaInfo{83, 640, 480, 25, 83.45}},
  };
  for (const auto& c : cases) {
    // An empty optional equals only another empty one, so a row that expects none also fails when
    // the parser returns a half-filled result.
    EXPECT_EQ(ParseMediaInfo(c.report), c.info) << c.name;
  }
}

// The current layout puts commas inside the pixel format's brackets and lists the rotation on a
// line of its own below the stream, so neither a plain split at commas nor the stream line alone
// gives the picture as shown.
TEST(ParseMediaInfo, ReadsTheCurrentReportLayout) {
  const std::string stream =
      "  Stream #0:0[0x1](und): Video: h264 (High) (avc1 / 0x31637661), "
      "yuv420p(tv, bt709, progressive), 1920x1080 [SAR 1:1 DAR 16:9], 5386 kb/s, "
      "29.97 fps, 29.97 tbr, 30k tbn (default)\n";
  // Stops just before the angle, so that each case can add its own sign and number.
  const std::string rotated = "    Side data:\n      displaymatrix: rotation of ";
  // A quarter turn either way, or three quarters, swaps 1920x1080 to 1080x1920, while 180 degrees
  // leaves it. A rotation below a second stream must not turn the first. An attached picture is
  // passed over: alone it gives no result, and ahead of a real video stream its 300x300 must not
  // be taken for the size.
  const ReportCase cases[] = {
      {"commas in the pixel format", kDuration + stream, MediaInfo{83, 1920, 1080, 29.97, 83.45}},
      {"turned a quarter clockwise", kDuration + stream + rotated + "-90.00 degrees\n",
       MediaInfo{83, 1080, 1920, 29.97, 83.45}},
      {"turned a quarter anticlockwise", kDuration + stream + rotated + "90.00 degrees\n",
       MediaInfo{83, 1080, 1920, 29.97, 83.45}},
      {"turned three quarters", kDuration + stream + rotated + "270.00 degrees\n",
       MediaInfo{83, 1080, 1920, 29.97, 83.45}},
      {"upside down", kDuration + stream + rotated + "180.00 degrees\n", MediaInfo{83, 1920, 1080, 29.97, 83.45}},
      {"rotation of a later stream",
       kDuration + stream + "  Stream #0:1: Video: h264, yuv420p, 320x240, 25 fps\n" + rotated +
           "-90.00 degrees\n",
       MediaInfo{83, 1920, 1080, 29.97, 83.45}},
      {"no aspect at all",
       kDuration + "  Stream #0:1: Video: flv1, yuv420p, 320x240, 200 kb/s, 25 fps, 25 tbr, 1k tbn\n",
       MediaInfo{83, 320, 240, 25, 83.45}},
      {"aspect without brackets",
       kDuration + "  Stream #0:0: Video: vp9 (Profile 0), yuv420p(tv, progressive), 854x480, SAR 1:1 DAR 427:240, 30 fps, 30 tbr, 1k tbn (default)\n",
       MediaInfo{83, 854, 480, 30, 83.45}},
      {"codec tag is no size",
       kDuration + "  Stream #0:0: Video: h264 ([27][0][0][0] / 0x001B), yuv420p(top first), 720x576 [SAR 1:1 DAR 5:4], 25 fps, 25 tbr, 90k tbn, start 1.480000\n",
       MediaInfo{83, 720, 576, 25, 83.45}},
      {"cover picture is no video",
       kDuration + "  Stream #0:1[0x0]: Video: png, rgb24(pc), 300x300 [SAR 1:1 DAR 1:1], 90k tbr, 90k tbn (attached pic)\n",
       std::nullopt},
      {"video after a cover picture",
       kDuration + "  Stream #0:0: Video: mjpeg, yuvj420p(pc), 300x300 [SAR 1:1 DAR 1:1], 90k tbr, 90k tbn (attached pic)\n" +
           "  Stream #0:1: Video: h264, yuv420p, 640x360 [SAR 1:1 DAR 16:9], 23.98 fps, 23.98 tbr, 24k tbn\n",
       MediaInfo{83, 640, 360, 23.98, 83.45}},
      {"size in a file name is not a stream",
       "Input #0, mov, from '/v/Video: a, 10x10 b.mp4':\n" + kDuration + stream, MediaInfo{83, 1920, 1080, 29.97, 83.45}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseMediaInfo(c.report), c.info) << c.name;
  }
}

// A report can hold any digits; a side longer than any picture's is no size,
// and the largest side that is read must fit the size's numbers.
TEST(ParseMediaInfo, ASideTooLongToBeAPicturesIsNoSize) {
  // Only the two sides vary; the duration and the rest of the line are readable, so a missing
  // result can come only from the size.
  const auto report = [](const std::string& width, const std::string& height) {
    return kDuration + "  Stream #0:0: Video: h264, yuv420p, " + width + "x" + height + ", 25 fps, 25 tbr\n";
  };
  // 400 digits overflow every built-in integer type, so converting them without a check on the
  // length would fail.
  const std::string huge(400, '9');
  EXPECT_EQ(ParseMediaInfo(report(huge, huge)), std::nullopt);
  // One side that is too long is enough to lose the result, even if the other is an ordinary
  // number; the next check tries it the other way round.
  EXPECT_EQ(ParseMediaInfo(report(huge, "240")), std::nullopt);
  EXPECT_EQ(ParseMediaInfo(report("320", huge)), std::nullopt);
  // Ten nines are more than a 32-bit int holds, which ends at 2147483647. The nine nines of the
  // next check still fit and must be read exactly.
  EXPECT_EQ(ParseMediaInfo(report("9999999999", "240")), std::nullopt);
  EXPECT_EQ(ParseMediaInfo(report("999999999", "240")), (MediaInfo{83, 999999999, 240, 25, 83.45}));
}

// The fields stay text because the table also holds entries that are no numbers: "N/A" for a
// duration, an empty width, and "0/0" for a rate.
struct Truth {
  std::string duration;
  std::string width;
  std::string height;
  // A fraction such as 30000/1001, which RateOf turns into a number.
  std::string averageRate;
};

// Empty fields between two separators are kept, so the column numbers stay right, but an empty one
// after the last separator is dropped: "a,,b" split at the comma gives three fields, "a," only
// one. An empty text gives none.
std::vector<std::string> SplitAt(const std::string& text, char separator) {
  std::vector<std::string> fields;
  std::stringstream stream(text);
  for (std::string field; std::getline(stream, field, separator);) {
    fields.push_back(field);
  }
  return fields;
}

// A file that cannot be opened gives an empty string without a failure, so a caller that needs the
// file's content has to check for that.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// A missing table gives an empty map and no error; the test that uses it stops on that.
std::map<std::string, Truth> ReadGroundTruth(const std::filesystem::path& folder) {
  std::map<std::string, Truth> truth;
  std::ifstream file(folder / "ground_truth.tsv");
  std::string line;
  std::getline(file, line);  // header
  while (std::getline(file, line)) {
    const auto fields = SplitAt(line, '\t');
    // A blank or short line is skipped. Since SplitAt drops an empty last field, a row that ends
    // after an empty sixth column is skipped as well.
    if (fields.size() >= 6) {
      // The second column is not used. If a name occurs twice, the later row wins.
      truth[fields[0]] = Truth{fields[2], fields[3], fields[4], fields[5]};
    }
  }
  return truth;
}

// 30000/1001 gives about 29.97. The text must hold a slash with a number on each side, and "0/0"
// would give no usable number, so the caller leaves that one out first.
double RateOf(const std::string& fraction) {
  const auto parts = SplitAt(fraction, '/');
  return std::stod(parts[0]) / std::stod(parts[1]);
}

// Every real and synthetic report of every encoder version against what
// ffprobe says about the source file.
TEST(ParseMediaInfo, ReadsEveryCapturedReport) {
  const std::filesystem::path folder = std::filesystem::path(VANTREO_FIXTURES_DIR) / "encoder";
  const auto truth = ReadGroundTruth(folder);
  ASSERT_FALSE(truth.empty());
  // ffprobe lists the stored size; the phone file is shown turned a quarter.
  const std::set<std::string> displayTurned = {"mp4_phone_rotate90_1920x1080_30"};
  // Filled with the folder names met on the way, so that the end of the test can tell whether each
  // encoder version was really read.
  std::set<std::string> versions;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder / "info")) {
    const auto& path = entry.path();
    // The walk also yields the folders themselves. "5.1" has the extension ".1", so this line
    // passes over folders as well as other files.
    if (path.extension() != ".txt") {
      continue;
    }
    // The name without ".txt" is the key of the table. Reports of one source made by different
    // encoder versions share the name and so the same row.
    const std::string name = path.stem().string();
    const auto row = truth.find(name);
    // Stops the whole test, because the next line reads through the iterator.
    ASSERT_NE(row, truth.end()) << path;
    const Truth& t = row->second;
    versions.insert(path.parent_path().filename().string());
    // Adds the report's path to each failure below, up to the end of this pass of the loop.
    SCOPED_TRACE(path.string());
    const Info info = ParseMediaInfo(ReadFile(path));
    // No video (audio only, unreadable, missing) or only a cover picture,
    // which ffprobe shows as a stream without an average rate.
    if (t.width.empty() || t.averageRate == "0/0") {
      EXPECT_EQ(info, std::nullopt);
      // There is no result to look into, and the fields of such a row could not be turned into
      // numbers.
      continue;
    }
    ASSERT_TRUE(info.has_value());
    // std::stod throws on "N/A", so that text is handled first; the parser gives 0 for an unknown
    // duration.
    const double duration = t.duration == "N/A" ? 0 : std::stod(t.duration);
    // Whole seconds are cut, not rounded: 59.99 has to give 59.
    EXPECT_EQ(info->durationSeconds, std::floor(duration));
    // The report gives the hundredths, rounded.
    EXPECT_NEAR(info->announcedSeconds, duration, 0.0051);
    const bool turned = displayTurned.count(name) > 0;
    // For the turned file the stored 1920x1080 is expected as 1080x1920, so the two columns change
    // places here and in the next check.
    EXPECT_EQ(info->width, std::stoi(turned ? t.height : t.width));
    EXPECT_EQ(info->height, std::stoi(turned ? t.width : t.height));
    // The report prints two decimals, so 30000/1001 = 29.97003 is read as 29.97; the tolerance
    // covers that difference.
    EXPECT_NEAR(info->frameRate, RateOf(t.averageRate), 0.01);
  }
  // Without this check, a version's folder that had vanished would go unnoticed, as the loop would
  // simply have fewer reports to compare.
  for (const char* version : {"4.2-dev", "5.1", "6.1-synthetic", "7.1-synthetic"}) {
    EXPECT_EQ(versions.count(version), 1u) << version;
  }
}

// Sound alone, or with a cover picture, is a source without a video
// stream; a file the encoder cannot read at all is not one, nor is a video.
TEST(DescribesNoVideo, TellsASourceWithoutAVideoStreamFromAnUnreadableOne) {
  const std::filesystem::path folder = std::filesystem::path(VANTREO_FIXTURES_DIR) / "encoder/info";
  const struct {
    const char* report;
    bool noVideo;
  } rows[] = {{"5.1/audio_only", true},
              {"5.1/m4a_with_cover_art", true},
              {"4.2-dev/audio_only", true},
              {"4.2-dev/m4a_with_cover_art", true},
              {"5.1/text_renamed", false},
              {"5.1/does_not_exist", false},
              {"5.1/truncated_moov_at_end", false},
              {"5.1/avi_mpeg4_mp3_640x480_25", false},
              {"5.1/mkv_audio_first_then_video_sub", false},
              {"7.1-synthetic/mkv_audio_first_then_video_sub", false}};
  for (const auto& row : rows) {
    const std::string report = ReadFile(folder / (std::string(row.report) + ".txt"));
    // An empty report counts as "not without video", so a missing file would pass each row that
    // expects false.
    ASSERT_FALSE(report.empty()) << row.report;
    EXPECT_EQ(DescribesNoVideo(report), row.noVideo) << row.report;
  }
  EXPECT_FALSE(DescribesNoVideo(""));
  // A stream line inside a tag's value is no stream.
  EXPECT_FALSE(DescribesNoVideo("Input #0, mp3, from 'a.mp3':\n  Metadata:\n    title           : "
                                "  Stream #0:0: Audio: mp3, 44100 Hz\n  Duration: 00:00:01.00, start: 0.0\n"));
}

// A tag's value may hold lines shaped like a duration, a stream or a
// rotation; the encoder prints them in its metadata blocks, and they change
// no fact of any captured report.
TEST(ParseMediaInfo, NoTagGivesAFact) {
  const std::filesystem::path folder = std::filesystem::path(VANTREO_FIXTURES_DIR) / "encoder" / "info";
  std::set<std::string> tagged;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (entry.path().extension() != ".txt") continue;
    SCOPED_TRACE(entry.path().string());
    const std::string report = ReadFile(entry.path());
    const std::string withTags = test::WithTagInEveryBlock(report, test::kFakeReportLines);
    // A report without a metadata block comes back unchanged, and comparing it with itself would
    // prove nothing.
    if (withTags == report) continue;
    tagged.insert(entry.path().parent_path().filename().string());
    // The untouched report is the measure here, so no table is needed; reports that give no result
    // must still give none with the tags added.
    EXPECT_EQ(ParseMediaInfo(withTags), ParseMediaInfo(report));
  }
  for (const char* version : {"4.2-dev", "5.1", "6.1-synthetic", "7.1-synthetic"})
    EXPECT_EQ(tagged.count(version), 1u) << "no report of " << version << " with tags";
}

// The rules read the facts from what is left of a report without its tags.
TEST(ParseMediaInfo, ReadsNoLineOfAMetadataBlock) {
  const std::string stream = "  Stream #0:0: Video: h264 (High), yuv420p, 320x240 [SAR 1:1 DAR 4:3], 25 fps, 25 tbr\n";
  // The file's own block, at the indent of two spaces; the next line builds the one of a stream,
  // at four.
  const std::string tags = "  Metadata:\n" + test::PrintedTag("  ", "title", test::kFakeReportLines);
  const std::string streamTags = "    Metadata:\n" + test::PrintedTag("    ", "title", test::kFakeReportLines);
  // In the third case the side data after the tags must still count and turn 320x240 into 240x320,
  // so leaving out a block must not swallow what follows it. In the last case the tags hold the
  // only lines that look like facts, and no result may come of them.
  const ReportCase cases[] = {
      {"tags before the duration", tags + kDuration + stream, MediaInfo{83, 320, 240, 25, 83.45}},
      {"tags of the stream", kDuration + stream + streamTags, MediaInfo{83, 320, 240, 25, 83.45}},
      {"the stream's tags, then its side data",
       kDuration + stream + streamTags + "    Side data:\n      displaymatrix: rotation of -90.00 degrees\n",
       MediaInfo{83, 240, 320, 25, 83.45}},
      {"only tags", tags + streamTags, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseMediaInfo(c.report), c.info) << c.name;
}

}  // namespace
}  // namespace vantreo
