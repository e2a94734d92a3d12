// The encoder's report read by its layout: which lines are a file's tags in
// the layouts of old and current encoders, the paths it echoes as it prints
// them, and what the encoder itself said in real information and encoding
// reports, whatever a tag, a key or a path holds.

#include "core/media/encoder_report.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/printed_tags.h"

namespace vantreo {
namespace {

// Holds three text filters for the encoder's reports, WithoutTags, WithoutEchoedPaths and
// EncoderSaid, to known answers. The first two are compared as whole texts, so one stray byte
// fails them, while EncoderSaid is asked for parts that must stand in its result and texts that
// must not. Fixture loads captured reports, and Tagged and Replaced plant misleading tags or paths
// in them, so that such a case differs from the real run in just those spots. Several cases share
// kInfo and kEncode, which are loaded before the tests run.
std::string Fixture(const std::string& path) {
  // Binary mode keeps the report's bytes as captured, so a CR LF is not turned into a bare LF on
  // the way in.
  std::ifstream file(std::string(VANTREO_FIXTURES_DIR) + "/encoder/" + path, std::ios::binary);
  // This check does not stop the function: a missing file is recorded as a failure and an empty
  // string is returned.
  EXPECT_TRUE(file.good()) << path;
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// An empty part is found in every text, so an empty entry in a case's said would prove nothing and
// one in notSaid would fail.
bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

using test::kFakeReportLines;
using test::PrintedTag;

// The "Metadata:" heading itself stays and only the entries beneath it go, including the further
// lines of a value. What ends a block differs by row: a line such as "Duration:", a "Side data:"
// heading at the block's own indent, the next stream or chapter, or a line that starts with a
// bracket. In the row with the mov line, "    not a tag" stays although it is indented like an
// entry, because the block has ended before it.
TEST(WithoutTags, LeavesOutEveryLineOfAMetadataBlockInEachLayout) {
  const struct {
    const char* name;
    std::string report;
    // The whole text expected back. In the CR LF row each of the two tag lines goes up to and
    // including its CR, so their two LFs and the blank line between them remain, which makes three
    // LFs between the heading's line and the duration.
    std::string described;
  } cases[] = {
      {"the file's tags, a value over several lines",
       "Input #0, matroska,webm, from 'a.mkv':\n  Metadata:\n" + PrintedTag("  ", "COMMENT", kFakeReportLines) +
           PrintedTag("  ", "ENCODER", "Lavf59.27.100") + "  Duration: 00:00:02.00, start: 0.000000, bitrate: 52 kb/s\n",
       "Input #0, matroska,webm, from 'a.mkv':\n  Metadata:\n"
       "  Duration: 00:00:02.00, start: 0.000000, bitrate: 52 kb/s\n"},
      // Up to 4.3 a stream's block stands at the stream line's own indent.
      {"old encoders: stream and block at one indent",
       "    Stream #0:0(und): Video: h264 (High), yuv420p, 1920x1080, 30 fps, 30 tbr, 15360 tbn, 60 tbc\n"
       "    Metadata:\n" + PrintedTag("    ", "rotate", "90") + PrintedTag("    ", "title", kFakeReportLines) +
           "    Side data:\n      displaymatrix: rotation of -90.00 degrees\n"
           "    Stream #0:1(und): Audio: aac (LC), 48000 Hz, stereo, fltp, 128 kb/s (default)\n",
       "    Stream #0:0(und): Video: h264 (High), yuv420p, 1920x1080, 30 fps, 30 tbr, 15360 tbn, 60 tbc\n"
       "    Metadata:\n    Side data:\n      displaymatrix: rotation of -90.00 degrees\n"
       "    Stream #0:1(und): Audio: aac (LC), 48000 Hz, stereo, fltp, 128 kb/s (default)\n"},
      // 7.0 and 7.1 indent a stream's blocks deeper.
      {"encoders 7: blocks deeper than the stream",
       "  Stream #0:0[0x1](und): Video: h264 (High), yuv420p(progressive), 1920x1080, 30 fps\n"
       "      Metadata:\n" + PrintedTag("      ", "handler_name", kFakeReportLines) +
           "      Side data:\n        displaymatrix: rotation of -90.00 degrees\n"
           "  Stream #0:1[0x2](und): Audio: aac (LC), 48000 Hz, stereo, fltp, 128 kb/s (default)\n",
       "  Stream #0:0[0x1](und): Video: h264 (High), yuv420p(progressive), 1920x1080, 30 fps\n"
       "      Metadata:\n      Side data:\n        displaymatrix: rotation of -90.00 degrees\n"
       "  Stream #0:1[0x2](und): Audio: aac (LC), 48000 Hz, stereo, fltp, 128 kb/s (default)\n"},
      {"chapters and programs",
       "  Chapters:\n    Chapter #0:0: start 0.000000, end 1.000000\n      Metadata:\n" +
           PrintedTag("      ", "title", kFakeReportLines) + "    Chapter #0:1: start 1.000000, end 2.000000\n  Program 1 \n"
           "    Metadata:\n" + PrintedTag("    ", "service_name", kFakeReportLines) +
           "  Stream #0:0[0x100]: Video: mpeg2video (Main), yuv420p(tv, top first), 1920x1080, 25 fps\n",
       "  Chapters:\n    Chapter #0:0: start 0.000000, end 1.000000\n      Metadata:\n"
       "    Chapter #0:1: start 1.000000, end 2.000000\n  Program 1 \n    Metadata:\n"
       "  Stream #0:0[0x100]: Video: mpeg2video (Main), yuv420p(tv, top first), 1920x1080, 25 fps\n"},
      // The LF of a CR LF stands as a blank line.
      {"neither a blank line nor a CR LF ends a block",
       "  Metadata:\r\n    title           : one\r\n\n                    : Stream #0:0: Video: h264, 1x1, 1 fps\r\n"
       "  Duration: 00:00:01.00, start: 0.000000\r\n",
       "  Metadata:\r\n\n\n\n  Duration: 00:00:01.00, start: 0.000000\r\n"},
      {"the encoder's own line ends a block",
       "  Metadata:\n    title           : x\n[mov @ 0x1] stream 1, timescale not set\n    not a tag\n",
       "  Metadata:\n[mov @ 0x1] stream 1, timescale not set\n    not a tag\n"},
      {"no block at all", "Duration: 00:01:23.45, start: 0.000000\nStream #0.0: Video: mpeg4, 640x480\n",
       "Duration: 00:01:23.45, start: 0.000000\nStream #0.0: Video: mpeg4, 640x480\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WithoutTags(c.report), c.described) << c.name;
    // What is left has no block left to leave out.
    EXPECT_EQ(WithoutTags(c.described), c.described) << c.name;
  }
}

// A path can stand in the report in two spellings, and both must go. For paths that overlap, the
// longer has to win: taking "/a/b.mkv" out of "/a/b.mkv.srt" first would leave ".srt" behind.
TEST(WithoutEchoedPaths, TakesOutEachPathAsGivenAndAsPrinted) {
  // The name holds an escape and a bell character as well as words that look like an encoder's
  // message. The characters after the two hex escapes are no hex digits; one that was would be
  // read as part of the escape.
  const std::string source = "/v/Unknown format\x1b]0;x\x07.mkv";
  // The same path as it is printed, each of the two control characters replaced by a question
  // mark.
  const std::string printed = "/v/Unknown format?]0;x?.mkv";
  const std::string output = "/out/No space left on device/.a.mp4.Abcdefgh.77.part";
  // The source appears once in each spelling and the output twice, so the function must replace
  // every occurrence and not just the first.
  const std::string report = "Input #0, matroska,webm, from '" + printed + "':\n" + source +
                             ": Invalid data\nOutput #0, mp4, to '" + output + "':\nError writing trailer of " +
                             output + ": Input/output error\n";
  // The empty path in the list must take nothing out and must not keep the search from ending.
  EXPECT_EQ(WithoutEchoedPaths(report, {source, output, ""}),
            "Input #0, matroska,webm, from '':\n: Invalid data\nOutput #0, mp4, to '':\n"
            "Error writing trailer of : Input/output error\n");
  // A path that holds another is taken out whole.
  EXPECT_EQ(WithoutEchoedPaths("to '/a/b.mkv.srt'", {"/a/b.mkv", "/a/b.mkv.srt"}), "to ''");
  EXPECT_EQ(WithoutEchoedPaths(report, {}), report);
}

struct SaidCase {
  // Also the last part of the test's name in gtest, so it must be unique among the cases and hold
  // only letters, digits and underscores.
  const char* name;
  std::string report;
  // Handed to EncoderSaid along with the report. Where the list is empty, paths in the encoder's
  // messages stay, as "out.mp4" does in the last case.
  std::vector<std::string> paths;
  std::vector<std::string> said;     // parts of what the encoder said
  std::vector<std::string> notSaid;  // texts it did not say
};

// Lets gtest show a case by its name instead of dumping the struct's bytes. gtest finds it through
// the type's namespace, so it has to stay in the same unnamed namespace as SaidCase.
void PrintTo(const SaidCase& c, std::ostream* out) { *out << c.name; }

class EncoderSaidIn : public ::testing::TestWithParam<SaidCase> {};

// Runs once for each SaidCase. The checks do not stop at a failure, so one run lists every missing
// or unwanted text of a case.
TEST_P(EncoderSaidIn, ARealReport) {
  const SaidCase& c = GetParam();
  const std::string said = EncoderSaid(c.report, c.paths);
  for (const std::string& part : c.said) EXPECT_TRUE(Contains(said, part)) << part << "\nin:\n" << said;
  for (const std::string& text : c.notSaid) EXPECT_FALSE(Contains(said, text)) << text << "\nin:\n" << said;
}

// A real report with a tag of the given value after the line that starts with after.
std::string Tagged(const std::string& report, const std::string& after, const std::string& indent,
                   const std::string& value) {
  // Finds the first place where the text occurs, wherever in a line that is; the callers therefore
  // pass the line's indent too, which ties the match to the intended line.
  const std::size_t line = report.find(after);
  // After a miss, the search for the line feed gives npos and adding 1 wraps to 0, so the tag
  // would land in front of the whole report. This check names the text that was not found.
  EXPECT_NE(line, std::string::npos) << after;
  const std::size_t end = report.find('\n', line) + 1;
  return report.substr(0, end) + PrintedTag(indent, "comment", value) + report.substr(end);
}

// Both reports are read during static initialisation, so the fixtures are opened even when only
// other tests of the program are selected.
const std::string kInfo = Fixture("info/5.1/mp4_h264high_aac_1920x1080_2997.txt");
const std::string kEncode = Fixture("encode/5.1/mp4_h264high_aac_1920x1080_2997.txt");
// Has to match, byte for byte, the path echoed in the captured reports; otherwise it would not be
// taken out and "mp4_h264high" would turn up in the result.
const std::string kSource = "/home/user/Videos/mp4_h264high_aac_1920x1080_2997.mp4";
// The output path echoed in kEncode. Replaced also searches for it to put kMarkedOutput in its
// place.
const std::string kOutput = "/home/user/Converted/mp4_h264high_aac_1920x1080_2997.mp4";
// A folder named like an error message: if the path were left in the text, a full disk would seem
// to be reported.
const std::string kMarkedOutput = "/home/user/No space left on device/.a.mp4.Abcdefgh.77.part";

std::string Replaced(std::string text, const std::string& what, const std::string& by) {
  // The search goes on behind the inserted text, so a replacement that contains the searched text
  // is not replaced again. The searched text must not be empty, since it would be found at every
  // position and the loop would never end.
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + by.size()))
    text.replace(at, what.size(), by);
  return text;
}

// Each case gives the name, the report, the paths, what must be said and what must not. In the
// case with markers in the tags, the inner Tagged adds a tag to the file's block at two spaces,
// and the outer one adds another to a stream's block at four. Expected parts such as ": No such
// file or directory" begin with the colon because the path before it has been taken out. The
// closing lambda names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    Reports, EncoderSaidIn,
    ::testing::Values(
        SaidCase{"AnInformationRun",
                 kInfo,
                 {kSource},
                 {"ffmpeg version 5.1.9", "At least one output file must be specified\n"},
                 {"Input #0", "Duration:", "Stream #", "handler_name", "built with", "mp4_h264high"}},
        SaidCase{"MarkersInTheTagsOfTheFileAndAStream",
                 Tagged(Tagged(kInfo, "    encoder         : Lavf", "  ", "Unknown format\n" + kFakeReportLines),
                        "      handler_name    : VideoHandler", "    ",
                        "Estimating duration from bitrate\nNo space left on device"),
                 {kSource},
                 {"At least one output file must be specified\n"},
                 {"Unknown format", "Estimating duration", "No space left", "made on a phone"}},
        SaidCase{"AMissingSource",
                 Fixture("info/5.1/does_not_exist.txt"),
                 {"/home/user/Videos/does_not_exist.mp4"},
                 {": No such file or directory\n"},
                 {"does_not_exist"}},
        SaidCase{"AMissingSourceInTheLayoutOfEncoders7",
                 Fixture("info/7.1-synthetic/does_not_exist.txt"),
                 {"/home/user/Videos/does_not_exist.mp4"},
                 {"Error opening input: No such file or directory\n", "Error opening input file .\n"},
                 {"does_not_exist"}},
        SaidCase{"AMarkerInTheSourcesName",
                 "Input #0, avi, from '/v/Unknown format/a.avi':\n  Duration: 00:00:01.00, start: 0.000000\n"
                 "/v/Unknown format/a.avi: Invalid data found when processing input\n",
                 {"/v/Unknown format/a.avi"},
                 {": Invalid data found when processing input\n"},
                 {"Unknown format"}},
        SaidCase{"AnEncodingRun",
                 kEncode,
                 {kSource, kOutput},
                 {"Press [q] to stop, [?] for help\n", "[libx264 @ 0x563f0561f740] using cpu capabilities",
                  "frame=", "video:891kB audio:63kB", "[aac @ 0x563f0564ab00] Qavg: 343.979\n"},
                 {"Input #0", "Output #0", "Stream mapping", "Stream #0:0 -> #0:0", "Duration:", "handler_name",
                  "cpb:", "Converted"}},
        SaidCase{"MarkersInTheOutputsFolderAndTags",
                 Tagged(Replaced(kEncode, kOutput, kMarkedOutput), "  Stream #0:0(und): Video: h264 (avc1", "    ",
                        "Estimating duration from bitrate") +
                     "Error closing file " + kMarkedOutput + ": Input/output error\n",
                 {kSource, kMarkedOutput},
                 {"Press [q] to stop", "Error closing file : Input/output error\n"},
                 {"No space left on device", "Estimating"}},
        // A key holding line feeds is printed as it is: its lines start
        // anywhere, the line's beginning included, but within the description.
        SaidCase{"AKeyWithLineFeeds",
                 "Input #0, mov,mp4,m4a,3gp,3g2,mj2, from 'k.mp4':\n  Metadata:\n    major_brand     : isom\n"
                 "    x\nUnknown format\nEstimating duration from bitrate: val\n"
                 "    encoder         : Lavf59.27.100\n"
                 "  Duration: 00:00:01.00, start: 0.000000, bitrate: 71 kb/s\n"
                 "  Stream #0:0[0x1](eng): Video: h264 (High), yuv420p(progressive), 320x240, 25 fps\n"
                 "At least one output file must be specified\n",
                 {},
                 {"At least one output file must be specified\n"},
                 {"Unknown format", "Estimating"}},
        SaidCase{"TheEncodersWordsAroundADescription",
                 "[mpegvideo @ 0x1] Estimating duration from bitrate, this may be inaccurate\n"
                 "Input #0, mpegvideo, from 'a.m1v':\n  Duration: 00:00:04.00, start: 0.000000\n"
                 "  Stream #0:0: Video: mpeg1video, yuv420p(tv), 352x288, 25 fps\n"
                 "av_interleaved_write_frame(): No space left on device\n    Last message repeated 1 times\n"
                 "Error writing trailer of out.mp4: No space left on device\n",
                 {},
                 {"[mpegvideo @ 0x1] Estimating duration from bitrate, this may be inaccurate\n",
                  "av_interleaved_write_frame(): No space left on device\n",
                  "Error writing trailer of out.mp4: No space left on device\n"},
                 {"Last message repeated", "Input #0"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantreo
