// The report's structure: stream lines by their grammar, reports whose lines
// do not hold together, the stream list, colour tags and kept tags.

#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <iterator>
#include <string>
#include <vector>

#include "core/media/encoder_report.h"
#include "core/media/source_format.h"
#include "core/media/source_tags.h"
#include "core/media/stream_line.h"

namespace vantreo {

// This stands in vantreo and not in the unnamed namespace below because GoogleTest finds it by
// argument-dependent lookup. When the stream lists differ, each element is then printed as text
// instead of raw bytes. The French audio of the list test prints as "#2 kind", the kind's number,
// then ":1 (fre) ac3 () 1 default".
void PrintTo(const SourceStream& s, std::ostream* out) {
  *out << "#" << s.number << " kind " << static_cast<int>(s.kind) << ":" << s.indexOfKind << " (" << s.language << ") "
       << s.codec << " (" << s.profile << ") " << s.channels << (s.isDefault ? " default" : "")
       << (s.forced ? " forced" : "") << (s.attachedPicture ? " cover" : "");
}

namespace {

// A missing fixture fails the running test and gives back an empty text, so the caller goes on
// with "". The name "does_not_exist" needs a fixture file like the others.
std::string Report(const std::string& version, const std::string& name) {
  // Binary mode keeps the line ends as they are stored, which matters because the reports are
  // judged line by line.
  std::ifstream file(std::string(VANTREO_FIXTURES_DIR) + "/encoder/info/" + version + "/" + name + ".txt",
                     std::ios::binary);
  // A fatal ASSERT cannot be used here, since it returns from a void function and this one returns
  // a string.
  EXPECT_TRUE(file.good()) << name;
  // The stream buffer iterators take white space too, so the indents that tell a stream line from
  // other text survive. The empty braces stand for the end iterator.
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// The accepted rows cover a stream id in brackets, a language, neither of them, and the older
// "#0.1" with a dot. Most of the refused rows miss the grammar by one detail, such as the blank
// before the colon in "(eng) :" or the "[0x]" without digits.
TEST(ReadStreamLine, TakesTheGrammarAndNothingElse) {
  const struct {
    const char* line;
    bool stream;
    // The defaults let a refused row end after false. An accepted row without a language states ""
    // itself, because the kind comes behind it.
    int number = 0;
    const char* language = "";
    StreamKind kind = StreamKind::Unknown;
  } cases[] = {
      {"  Stream #0:0[0x1](und): Video: hevc (Main 10), yuv420p10le", true, 0, "und", StreamKind::Video},
      {"  Stream #0:3(eng): Subtitle: subrip", true, 3, "eng", StreamKind::Subtitle},
      {"    Stream #0.1: Audio: mp3, 44100 Hz", true, 1, "", StreamKind::Audio},
      {"  Stream #0:2: Attachment: ttf", true, 2, "", StreamKind::Attachment},
      {"  Stream #0:4[0x1e0]: Data: bin_data", true, 4, "", StreamKind::Data},
      {"Stream #0:0: Video: h264", false},                   // no indent
      {"  Stream #0:1(eng", false},                          // the language goes on on the next line
      {"  Stream #0:1(eng)", false},                         // nothing behind it
      {"  Stream #0:1(eng) : Audio: aac", false},
      {"  Stream #0:1: Sound: aac", false},
      {"  Stream #0:1[0x]: Audio: aac", false},
      {"  Stream #x:1: Audio: aac", false},
      {"  Stream #0:0 -> #0:0 (h264 (native) -> h264 (libx264))", false},
      {"[matroska @ 0x55] Stream #1: not enough frames", false},
  };
  for (const auto& c : cases) {
    const std::optional<StreamLineHead> head = ReadStreamLine(c.line);
    // This has to come before the next check: without it, a line that should have been read but
    // was refused would be skipped without a failure.
    ASSERT_EQ(head.has_value(), c.stream) << c.line;
    // Past the assertion, an empty head means that the row expects a refusal, so there is nothing
    // to compare.
    if (!head) continue;
    // The number is the one behind the colon or dot, not the id in brackets: "#0:4[0x1e0]" gives 4
    // and "#0.1" gives 1.
    EXPECT_EQ(head->number, c.number) << c.line;
    EXPECT_EQ(head->language, c.language) << c.line;
    EXPECT_EQ(head->kind, c.kind) << c.line;
  }
}

// Holding together is less than having a format: the report "does_not_exist" passes here, while
// ParseSourceFormat returns nothing for the same fixture.
TEST(HoldsTogether, EveryRealReportHolds) {
  // Each name in this loop needs a fixture in both version folders. The names of the second loop
  // are looked up under 5.1 alone.
  for (const char* version : {"5.1", "4.2-dev"})
    for (const char* name : {"mp4_h264high_aac_1920x1080_2997", "mkv_audio_first_then_video_sub", "m4a_with_cover_art",
                             "ts_h264_interlaced_720x576_25", "raw_h264_elementary_320x240_25", "does_not_exist"})
      EXPECT_TRUE(HoldsTogether(Report(version, name))) << version << "/" << name;
  for (const char* name : {"hevc10_pq_1920x1080_30", "hevc10_hlg_1920x1080_30", "mkv_two_audio_two_srt_640x360_25",
                           "ts_mpeg2_1080i_ac3_51"})
    EXPECT_TRUE(HoldsTogether(Report("5.1", name))) << name;
}

// Reports made to lie through the texts the encoder prints as they are.
TEST(HoldsTogether, ALineFeedInALanguageKeyOrProgramNameBreaksIt) {
  EXPECT_FALSE(HoldsTogether(Report("5.1", "mkv_language_line_feed_640x360_30")));
  // Each piece ends with its own line feed, so the cases can drop, repeat or swap whole lines by
  // joining them. The order that holds is input, duration, then the streams by rising number.
  const std::string head = "Input #0, matroska,webm, from 'a.mkv':\n";
  const std::string duration = "  Duration: 00:00:02.00, start: 0.000000, bitrate: 900 kb/s\n";
  const std::string video = "  Stream #0:0: Video: h264 (High), yuv420p(progressive), 640x360, 25 fps\n";
  // This is stream 1, so it fits behind the video's stream 0. Put before it, the numbers run 1, 0
  // and the report no longer holds.
  const std::string audio = "  Stream #0:1(eng): Audio: aac (LC), 48000 Hz, stereo, fltp\n";
  // Text that merely looks like a stream line does no harm inside a metadata block or behind a log
  // prefix. In the row with the broken key, the line after "x" is indented by two blanks and not
  // four, so it reads as a 7680x4320 stream that comes before the duration.
  const struct {
    const char* name;
    std::string report;
    bool holds;
  } cases[] = {
      {"as printed", head + duration + video + audio, true},
      {"metadata of a stream", head + duration + video + "    Metadata:\n      title           : Stream #0:9: Video\n" + audio,
       true},
      {"a log line of the encoder",
       "[matroska @ 0x5555] Stream #1: not enough frames to estimate rate\n" + head + duration + video, true},
      {"a language broken over lines", head + duration + "  Stream #0:0(en\ng): Video: h264, 640x360, 25 fps\n", false},
      {"a stream line twice", head + duration + video + video, false},
      {"streams out of order", head + duration + audio + video, false},
      {"a stream before the duration", head + video + duration, false},
      {"two durations", head + duration + duration + video, false},
      {"no duration", head + video, false},
      {"a duration outside an input", duration + head + duration + video, false},
      {"a stream of another input", head + duration + "  Stream #1:0: Video: h264, 640x360, 25 fps\n", false},
      // A tag's key with a line feed ends its block: the rest stands outside.
      {"a key that ends its block",
       head + "  Metadata:\n    x\n  Stream #0:0: Video: h264, 7680x4320, 30 fps: 1\n" + duration + video, false},
      {"a program's name", head + duration + "  Program 1 a\nDuration: 01:00:00.00, start: 0\n" + video, false},
      {"an input number out of order", "Input #1, avi, from 'a.avi':\n" + duration + video, false},
  };
  // The whole report is printed on a failure because several rows differ by one line feed or by
  // the order of lines, which the name alone does not show.
  for (const auto& c : cases) EXPECT_EQ(HoldsTogether(c.report), c.holds) << c.name << "\n" << c.report;
}

// The list has to keep two counts apart: the stream's number in the file and its place among
// streams of its kind. The first subtitle track is stream 3 but subtitle 0.
TEST(ParseSourceFormat, ListsEveryStreamWithItsLanguageAndMarks) {
  const std::optional<SourceFormat> format = ParseSourceFormat(Report("5.1", "mkv_two_audio_two_srt_640x360_25"));
  ASSERT_TRUE(format.has_value());
  auto stream = [](StreamKind kind, int number, int ofKind, const char* language, const char* codec, int channels,
                   bool isDefault, bool forced) {
    // Fields that the helper does not set, such as the profile and the cover mark, keep their
    // defaults.
    SourceStream s;
    s.kind = kind;
    s.number = number;
    s.indexOfKind = ofKind;
    s.language = language;
    s.codec = codec;
    s.channels = channels;
    s.isDefault = isDefault;
    s.forced = forced;
    return s;
  };
  // A video has 0 channels, and its empty language means that the report names none.
  SourceStream video = stream(StreamKind::Video, 0, 0, "", "h264", 0, false, false);
  // The profile is set apart from the helper because the video is the one stream here that has
  // one.
  video.profile = "Constrained Baseline";
  const std::vector<SourceStream> expected = {
      video,
      stream(StreamKind::Audio, 1, 0, "eng", "ac3", 1, false, false),
      stream(StreamKind::Audio, 2, 1, "fre", "ac3", 1, true, false),
      stream(StreamKind::Subtitle, 3, 0, "eng", "subrip", 0, false, false),
      stream(StreamKind::Subtitle, 4, 1, "fre", "subrip", 0, false, true),
  };
  // Comparing whole lists also catches a stream that is missing, extra or in the wrong place.
  EXPECT_EQ(format->streams, expected);
  const std::optional<SourceFormat> cover = ParseSourceFormat(Report("5.1", "m4a_with_cover_art"));
  if (cover) {
    for (const SourceStream& s : cover->streams) {
      if (s.kind == StreamKind::Video) {
        // A cover is listed with the kind Video, so this mark is what tells it from a moving
        // picture.
        EXPECT_TRUE(s.attachedPicture);
      }
    }
  }
}

// An empty string stands for a tag the report does not give, and the range can stand alone, as
// "tv" does in the third row. That row is a ten bit HEVC file and still not HDR, so the bit depth
// must not decide it.
TEST(ParseSourceFormat, ReadsTheColourTags) {
  const struct {
    const char* report;
    const char* range;
    const char* space;
    const char* primaries;
    const char* transfer;
    bool hdr;
  } cases[] = {
      {"hevc10_pq_1920x1080_30", "tv", "bt2020nc", "bt2020", "smpte2084", true},
      {"hevc10_hlg_1920x1080_30", "tv", "bt2020nc", "bt2020", "arib-std-b67", true},
      {"hevc10_3840x2160_60", "tv", "", "", "", false},
      {"mp4_fits_h264_1280x720_30", "", "", "", "", false},
  };
  for (const auto& c : cases) {
    const std::optional<SourceFormat> format = ParseSourceFormat(Report("5.1", c.report));
    // The format is dereferenced below, so the test has to stop here when there is none.
    ASSERT_TRUE(format.has_value()) << c.report;
    EXPECT_EQ(format->colorRange, c.range) << c.report;
    EXPECT_EQ(format->colorSpace, c.space) << c.report;
    EXPECT_EQ(format->colorPrimaries, c.primaries) << c.report;
    EXPECT_EQ(format->colorTransfer, c.transfer) << c.report;
    EXPECT_EQ(IsHdr(*format), c.hdr) << c.report;
  }
  // One name in the brackets stands for space, primaries and transfer together. The word
  // "progressive" behind it describes the fields and must not end up as a colour.
  const std::string one = "Input #0, mov, from 'a':\n  Duration: 00:00:01.00, start: 0.000000, bitrate: 1 kb/s\n"
                          "  Stream #0:0: Video: h264 (High), yuv420p(tv, bt709, progressive), 640x360, 25 fps\n";
  const std::optional<SourceFormat> bt709 = ParseSourceFormat(one);
  ASSERT_TRUE(bt709.has_value());
  // Joining the three values checks them at once and shows on a failure which of them was left
  // empty.
  EXPECT_EQ(bt709->colorSpace + "/" + bt709->colorPrimaries + "/" + bt709->colorTransfer, "bt709/bt709/bt709");
}

// The stream's own block at the end carries a creation_time of 1999, which would show up in the
// result if the search went past the file's block. The brand and the title are in the right block
// but are not among the kept keys.
TEST(KeptTags, TakesTheRecordingsDateAndPlaceFromTheFilesOwnBlock) {
  const std::string report =
      "Input #0, mov,mp4,m4a,3gp,3g2,mj2, from 'IMG_0001.MOV':\n"
      "  Metadata:\n"
      "    major_brand     : qt  \n"
      "    creation_time   : 2024-05-01T10:00:00.000000Z\n"
      "    com.apple.quicktime.make: Apple\n"
      "    com.apple.quicktime.model: iPhone 15\n"
      "    com.apple.quicktime.location.ISO6709: +48.8566+002.3522+035.000/\n"
      "    com.apple.quicktime.creationdate: 2024-05-01T12:00:00+0200\n"
      "    title           : two\n"
      "                    : lines\n"
      "  Duration: 00:00:01.00, start: 0.000000, bitrate: 904 kb/s\n"
      "  Stream #0:0[0x1]: Video: h264 (High), yuv420p(progressive), 320x240, 30 fps (default)\n"
      "    Metadata:\n"
      "      creation_time   : 1999-01-01T00:00:00.000000Z\n";
  // The tags come in the order of the report. The blanks that pad a key are cut off, and the value
  // is split at the first colon alone, so the times keep theirs.
  const std::vector<KeptTag> expected = {
      {"creation_time", "2024-05-01T10:00:00.000000Z"},
      {"com.apple.quicktime.make", "Apple"},
      {"com.apple.quicktime.model", "iPhone 15"},
      {"com.apple.quicktime.location.ISO6709", "+48.8566+002.3522+035.000/"},
      {"com.apple.quicktime.creationdate", "2024-05-01T12:00:00+0200"},
  };
  EXPECT_EQ(KeptTags(report), expected);
  // A value over several lines is not the phone's.
  EXPECT_EQ(KeptTags("Input #0, mov, from 'a':\n  Metadata:\n    com.apple.quicktime.make: Ap\n                    : ple\n"),
            std::vector<KeptTag>{});
  // A report without such tags gives an empty list and not an error.
  EXPECT_EQ(KeptTags(Report("5.1", "mp4_fits_h264_1280x720_30")), std::vector<KeptTag>{});
}

}  // namespace
}  // namespace vantreo
