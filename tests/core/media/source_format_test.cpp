// The stream formats read from real reports of the encoder's information run
// (encoder 5.1 and the older layout of 4.2), and from the layouts' corners.

#include "core/media/source_format.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>

#include "support/printed_tags.h"

namespace vantreo {

// GoogleTest calls this for a failed comparison. The first row of real reports prints as "h264
// (High) [avc1] yuv420p SAR 1:1 2664 kb/s; audio aac (LC) 2". The stream list and the colour tags
// are not printed.
void PrintTo(const SourceFormat& f, std::ostream* out) {
  *out << f.videoCodec << " (" << f.videoProfile << ") [" << f.codecTag << "] " << f.pixelFormat
       << (f.interlaced ? " interlaced" : "") << " SAR " << f.aspectWidth << ":" << f.aspectHeight << " "
       << f.bitRateKbps << " kb/s; audio " << (f.hasAudio ? f.audioCodec + " (" + f.audioProfile + ") " : "none ")
       << f.audioChannels;
}

namespace {

// A missing fixture comes back as "", for which ParseSourceFormat returns nothing. In the tests
// that expect no format, the check on the file is therefore what tells a lost fixture from a right
// answer.
std::string Report(const std::string& version, const std::string& name) {
  std::ifstream file(std::string(VANTREO_FIXTURES_DIR) + "/encoder/info/" + version + "/" + name + ".txt",
                     std::ios::binary);
  // This does not stop the test, so the remaining rows of a table are still checked.
  EXPECT_TRUE(file.good()) << name;
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// The audio arguments can be left out together, which describes a file without sound: no codec, no
// profile and 0 channels.
SourceFormat Format(std::string codec, std::string profile, std::string tag, std::string pixels, bool interlaced,
                    int aspectWidth, int aspectHeight, int kbps, std::string audio = "", std::string audioProfile = "",
                    int channels = 0) {
  SourceFormat format;
  format.videoCodec = std::move(codec);
  format.videoProfile = std::move(profile);
  format.codecTag = std::move(tag);
  format.pixelFormat = std::move(pixels);
  format.interlaced = interlaced;
  format.aspectWidth = aspectWidth;
  format.aspectHeight = aspectHeight;
  format.bitRateKbps = kbps;
  // This must run before the next line moves the name away, because a moved-from string may be
  // empty and the sound would then be lost. A codec name is all that marks a format as having
  // audio.
  format.hasAudio = !audio.empty();
  format.audioCodec = std::move(audio);
  format.audioProfile = std::move(audioProfile);
  format.audioChannels = channels;
  return format;
}

// The video's and first audio stream's formats, without the stream list and
// the colour tags (tested on their own).
std::optional<SourceFormat> Formats(const std::string& report) {
  // A report without a format passes through as nothing, so callers can compare the result
  // directly.
  std::optional<SourceFormat> format = ParseSourceFormat(report);
  if (!format) return format;
  // Building the format anew from the chosen fields leaves the others at their defaults. Expected
  // values made by Format then match without naming the streams or colours.
  const SourceFormat bare = Format(format->videoCodec, format->videoProfile, format->codecTag, format->pixelFormat,
                                   format->interlaced, format->aspectWidth, format->aspectHeight,
                                   format->bitRateKbps, format->audioCodec, format->audioProfile,
                                   format->audioChannels);
  return bare;
}

// The codec tag is kept as printed, even as "[2][0][0][0]", and is empty where the report has
// none. The aspect is that of a pixel: 720x576 at 64:45 gives 46080 to 25920, which is 16:9. The
// 5.1 sound counts as 6 channels.
TEST(ParseSourceFormat, ReadsTheStreamsOfRealReports) {
  const struct {
    // The version is the name of the fixture folder, so a new layout is added as a folder and a
    // row.
    const char* version;
    const char* name;
    SourceFormat format;
  } cases[] = {
      {"5.1", "mp4_fits_h264_1280x720_30",
       Format("h264", "High", "avc1", "yuv420p", false, 1, 1, 2664, "aac", "LC", 2)},
      {"5.1", "hevc10_3840x2160_60",
       Format("hevc", "Main 10", "hvc1", "yuv420p10le", false, 1, 1, 20427, "aac", "LC", 2)},
      {"5.1", "mp4_hev1_1280x720_30", Format("hevc", "Main", "hev1", "yuv420p", false, 1, 1, 1753, "aac", "LC", 2)},
      // No stream rate in a transport stream: the whole file's stands in.
      {"5.1", "ts_mpeg2_1080i_ac3_51",
       Format("mpeg2video", "Main", "[2][0][0][0]", "yuv420p", true, 1, 1, 17061, "ac3", "", 6)},
      {"5.1", "mpeg2_anamorphic_720x576_169", Format("mpeg2video", "Main", "", "yuv420p", false, 64, 45, 3836, "mp2", "", 1)},
      {"5.1", "mp4_h264_vfr_1280x720",
       Format("h264", "Constrained Baseline", "avc1", "yuv420p", false, 1, 1, 10339, "aac", "LC", 2)},
      {"5.1", "mp4_phone_rotate90_1920x1080_30",
       Format("h264", "High", "avc1", "yuv420p", false, 1, 1, 166, "aac", "LC", 2)},
      // The audio stream comes first; a subtitle stream follows the video.
      {"5.1", "mkv_audio_first_then_video_sub",
       Format("h264", "High", "", "yuv420p", false, 1, 1, 84, "aac", "LC", 2)},
      {"5.1", "ts_h264_interlaced_720x576_25",
       Format("h264", "High", "[27][0][0][0]", "yuv420p", true, 1, 1, 518, "mp2", "", 2)},
      {"5.1", "avi_mpeg4_mp3_640x480_25",
       Format("mpeg4", "Simple Profile", "FMP4", "yuv420p", false, 1, 1, 333, "mp3", "", 2)},
      // A codec's own aspect comes before the container's; raw video names neither in brackets.
      {"5.1", "3gp_h263_176x144_15", Format("h263", "", "s263", "yuv420p", false, 12, 11, 199, "aac", "LC", 1)},
      {"4.2-dev", "mp4_h264high_aac_1920x1080_2997",
       Format("h264", "High", "avc1", "yuv420p", false, 1, 1, 5386, "aac", "LC", 2)},
  };
  for (const auto& c : cases) {
    // No dereference is needed: an empty result is unequal to any expected format and fails with
    // the name of its fixture.
    EXPECT_EQ(Formats(Report(c.version, c.name)), c.format) << c.version << "/" << c.name;
  }
}

TEST(ParseSourceFormat, NeedsTheVideoStreamTheInformationIsReadFrom) {
  // Sound alone is not enough, even though a format has fields for it.
  EXPECT_EQ(ParseSourceFormat(Report("5.1", "audio_only")), std::nullopt);
  EXPECT_EQ(ParseSourceFormat(Report("5.1", "does_not_exist")), std::nullopt);
  // An empty text is an ordinary input and gives no format.
  EXPECT_EQ(ParseSourceFormat(""), std::nullopt);
}

// The reports begin at the duration, so the parser has to manage without an "Input" line. With two
// audio streams the first one counts: 7.1 gives 8 channels, and the stereo track behind it changes
// nothing.
TEST(ParseSourceFormat, ReadsTheLayoutsCorners) {
  // With "N/A" for the whole file there is no rate to fall back on, so each row expects 0.
  const std::string duration = "  Duration: 00:01:23.45, start: 0.000000, bitrate: N/A\n";
  // The older layout writes PAR where the newer one writes SAR. Pixels of 10:11 at 640x480 give
  // 6400 to 5280, which is the 40:33 printed beside them.
  const std::string video = "    Stream #0:0: Video: h264 (Main), yuv420p, 640x480 [PAR 10:11 DAR 40:33], 25 tbr\n";
  const struct {
    const char* name;
    // The rate in the last row has twenty digits and does not fit in 64 bits. It has to count as
    // no rate instead of wrapping round to some number.
    std::string report;
    SourceFormat format;
  } cases[] = {
      {"old aspect bracket, no rates at all", duration + video,
       Format("h264", "Main", "", "yuv420p", false, 10, 11, 0)},
      {"unknown aspect 0:1 is square",
       duration + "    Stream #0:0: Video: h264, yuv420p, 640x480 [SAR 0:1 DAR 0:1], 25 fps\n",
       Format("h264", "", "", "yuv420p", false, 1, 1, 0)},
      {"bottom field first",
       duration + "    Stream #0:0: Video: h264 (High), yuv420p(tv, bt709, bottom first), 640x480, 25 fps\n",
       Format("h264", "High", "", "yuv420p", true, 1, 1, 0)},
      {"HE-AAC in 7.1, a layout in channels",
       duration + video + "    Stream #0:1: Audio: aac (HE-AAC), 48000 Hz, 7.1, fltp\n" +
           "    Stream #0:2: Audio: aac (LC), 48000 Hz, stereo, fltp\n",
       Format("h264", "Main", "", "yuv420p", false, 10, 11, 0, "aac", "HE-AAC", 8)},
      {"a count of channels", duration + video + "    Stream #0:1: Audio: pcm_s16le, 48000 Hz, 3 channels, s16\n",
       Format("h264", "Main", "", "yuv420p", false, 10, 11, 0, "pcm_s16le", "", 3)},
      {"a huge rate is none",
       duration + "    Stream #0:0: Video: h264, yuv420p, 640x480, 99999999999999999999 kb/s, 25 fps\n",
       Format("h264", "", "", "yuv420p", false, 1, 1, 0)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Formats(c.report), c.format) << c.name;
  }
}

// Lines shaped like stream lines or a file's bit rate in a tag change no
// stream's format: a 4:4:4 H.264 file with MP3 sound stays one.
TEST(ParseSourceFormat, NoTagGivesAFormat) {
  // The reports come from several containers and three version folders, so the added tag meets
  // different block layouts.
  const struct {
    const char* version;
    const char* name;
  } reports[] = {{"5.1", "mp4_fits_h264_1280x720_30"}, {"5.1", "ts_mpeg2_1080i_ac3_51"},
                 {"5.1", "mkv_audio_first_then_video_sub"}, {"5.1", "avi_mpeg4_mp3_640x480_25"},
                 {"4.2-dev", "mp4_h264high_aac_1920x1080_2997"}, {"7.1-synthetic", "mp4_sar16x15_720x576_25"}};
  for (const auto& r : reports) {
    const std::string report = Report(r.version, r.name);
    // The tag goes into every block, the file's as well as the streams', since a false line could
    // be taken up in any of them.
    const std::string tagged = test::WithTagInEveryBlock(report, test::kFakeReportLines);
    // If nothing had been added, the comparison below would hold without testing anything.
    ASSERT_NE(tagged, report) << r.name;
    // The full formats are compared here, not the reduced ones, so a false stream in the list
    // would also show.
    EXPECT_EQ(ParseSourceFormat(tagged), ParseSourceFormat(report)) << r.version << "/" << r.name;
  }
  // Here the tag comes before the true duration and streams, where a reader that takes the first
  // match would find the false lines first.
  const std::string tags = "  Metadata:\n" + test::PrintedTag("  ", "comment", test::kFakeReportLines);
  // The video line below has no rate of its own, so 2295 is the expected one. The 64 kb/s of the
  // audio line must not take its place.
  const std::string duration = "  Duration: 00:00:02.03, start: 0.000000, bitrate: 2295 kb/s\n";
  const std::string streams =
      "  Stream #0:0: Video: h264 (High 4:4:4 Predictive), yuv444p(tv, progressive), 640x360 [SAR 1:1 DAR 16:9], 30 fps\n"
      "  Stream #0:1: Audio: mp3, 44100 Hz, mono, fltp, 64 kb/s\n";
  EXPECT_EQ(Formats(tags + duration + streams),
            Format("h264", "High 4:4:4 Predictive", "", "yuv444p", false, 1, 1, 2295, "mp3", "", 1));
}

}  // namespace
}  // namespace vantreo
