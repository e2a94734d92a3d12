// The output profiles, what each makes of real sources (size, rate cap, copy
// or encode) and the commands they give.

#include "core/media/output_profile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/media/encoder_command.h"
#include "core/media/profile_fit.h"

namespace vantreo {

// Checks the list of output profiles and the decisions that rest on it. A captured report passes
// through ParseMediaInfo and FitToProfile under each profile, which gives the size, the rate cap
// and whether the video is copied. VideoFits and AudioFits are then tried from a stream that
// passes, with one property changed at a time, and BuildEncodeCommand has to turn its options into
// exact argument lists. Report and Profile record a failure for an unknown name but still return
// something, so the tests go on. This printer has to stay outside the unnamed namespace for gtest
// to find it.
void PrintTo(const ProfileFit& fit, std::ostream* out) {
  *out << fit.size.width << "x" << fit.size.height << (fit.capsFrameRate ? " capped" : "")
       << (fit.copiesVideo ? " video copied" : " video encoded");
}

namespace {

using Arguments = std::vector<std::string>;

// Takes the source's name without an extension and reads the report of encoder 5.1. If the file is
// missing the text is empty, which ParseMediaInfo gives no result for.
std::string Report(const std::string& name) {
  std::ifstream file(std::string(VANTREO_FIXTURES_DIR) + "/encoder/info/5.1/" + name + ".txt", std::ios::binary);
  EXPECT_TRUE(file.good()) << name;
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// Returns a reference into the shared list, not a copy. An unknown id is recorded as a failure and
// answered with the default profile, so that no test reads through a null pointer.
const OutputProfile& Profile(const char* id) {
  const OutputProfile* profile = FindOutputProfile(id);
  EXPECT_NE(profile, nullptr) << id;
  return profile ? *profile : DefaultOutputProfile();
}

TEST(OutputProfiles, AreTheClassicIphoneFirstThenTodaysPhones) {
  const std::vector<OutputProfile>& profiles = OutputProfiles();
  // Stops the test here if the count is wrong, since the lines below index the list directly.
  ASSERT_EQ(profiles.size(), 3u);
  // Compares addresses: the default has to be the first entry itself. Other tests rely on this
  // when they compare profiles by pointer.
  EXPECT_EQ(&DefaultOutputProfile(), &profiles[0]);
  EXPECT_EQ(profiles[0].name, "iPhone (all models)");
  EXPECT_EQ(profiles[1].name, "iPhone and iPad HD");
  EXPECT_EQ(profiles[2].name, "iPhone HEVC 4K");
  std::set<std::string> ids;
  for (const OutputProfile& profile : profiles) {
    // The insertion reports false for an id that is already in the set, which shows a duplicate.
    EXPECT_TRUE(ids.insert(profile.id).second) << profile.id;
    // An odd longest side would lead to output sizes the encoder refuses.
    EXPECT_EQ(profile.longestSide % 2, 0) << profile.id;
    // The longest side and the rate cap fit within the level's limits.
    EXPECT_LE(CodedArea(profile.longestSide, profile.longestSide * 9 / 16), profile.maxCodedArea) << profile.id;
    // A profile that copies no video has no pixel rate to check against.
    if (profile.copies) {
      // The height comes from a 16:9 picture: 1920 * 9 / 16 = 1080 and 3840 * 9 / 16 = 2160. The
      // area is made a double before it is multiplied by the rate cap, so the product cannot
      // overflow an integer.
      EXPECT_LE(static_cast<double>(CodedArea(profile.longestSide, profile.longestSide * 9 / 16)) *
                    profile.frameRateCap,
                static_cast<double>(profile.copies->maxPixelRate))
          << profile.id;
    }
  }
  EXPECT_EQ(profiles[0].longestSide, 480);
  EXPECT_EQ(profiles[0].frameRateCap, 30);
  EXPECT_EQ(profiles[1].longestSide, 1920);
  EXPECT_EQ(profiles[1].frameRateCap, 60);
  EXPECT_EQ(profiles[2].longestSide, 3840);
  EXPECT_EQ(profiles[2].frameRateCap, 60);
}

// Letter case is ignored but the whole text must match: the beginning of an id, a part of one, or
// a name with a space behind it finds nothing, and the result is then null.
TEST(FindOutputProfile, TakesTheIdOrTheNameInAnyLetterCase) {
  EXPECT_EQ(FindOutputProfile("iphone"), &OutputProfiles()[0]);
  EXPECT_EQ(FindOutputProfile("IPHONE-HD"), &OutputProfiles()[1]);
  EXPECT_EQ(FindOutputProfile("iphone hevc 4k"), &OutputProfiles()[2]);
  EXPECT_EQ(FindOutputProfile("iPhone (all models)"), &OutputProfiles()[0]);
  for (const char* unknown : {"", "iphone-", "hd", "iPhone HEVC 4K "})
    EXPECT_EQ(FindOutputProfile(unknown), nullptr) << unknown;
}

// A stored choice this version does not know, or none, gives the default.
TEST(OutputProfileOrDefault, GivesTheNamedProfileElseTheDefault) {
  // Each row pairs a stored text with the address of the expected profile, so an equal copy would
  // not pass. The last row holds bytes that are not valid UTF-8, as a damaged setting might.
  const std::pair<const char*, const OutputProfile*> cases[] = {
      {"iPhone and iPad HD", &OutputProfiles()[1]},
      {"iphone hevc 4k", &OutputProfiles()[2]},
      {"iphone-hd", &OutputProfiles()[1]},
      {"iPhone (all models)", &OutputProfiles()[0]},
      {"", &DefaultOutputProfile()},
      {"iPhone HEVC 8K", &DefaultOutputProfile()},
      {"\xff\xfe garbage", &DefaultOutputProfile()},
  };
  for (const auto& [stored, expected] : cases) EXPECT_EQ(&OutputProfileOrDefault(stored), expected) << stored;
  EXPECT_EQ(DefaultOutputProfile().name, "iPhone (all models)");
}

// Short form for the table below: Fit(1280, 720, false, true) is a picture of 1280x720 with no
// rate cap whose video is copied. The two flags stand side by side with the same type, so the
// compiler does not notice if they are swapped.
ProfileFit Fit(int width, int height, bool caps = false, bool fits = false) {
  return {FrameSize{width, height}, caps, fits};
}

// Every source case under every profile, from its real report.
TEST(FitToProfile, SizesCapsAndCopiesRealSources) {
  // Each row gives the results for the classic, HD and HEVC profiles in that order. The classic
  // one brings 1280x720 down to 480 wide, and 720 * 480 / 1280 = 270 high. For the anamorphic
  // source it scales the stored 720x576 to 480x384, while the other two widen the picture to 576 *
  // 16 / 9 = 1024.
  const struct {
    const char* source;
    ProfileFit classic;
    ProfileFit hd;
    ProfileFit hevc;
  } cases[] = {
      {"mp4_fits_h264_1280x720_30", Fit(480, 270), Fit(1280, 720, false, true), Fit(1280, 720)},
      {"mp4_fits_hevc_1280x720_30", Fit(480, 270), Fit(1280, 720), Fit(1280, 720, false, true)},
      // Phones refuse "hev1".
      {"mp4_hev1_1280x720_30", Fit(480, 270), Fit(1280, 720), Fit(1280, 720)},
      // 10-bit is no Main; the rate is within the 60 of today's phones.
      {"hevc10_3840x2160_60", Fit(480, 270, true), Fit(1920, 1080), Fit(3840, 2160)},
      {"ts_mpeg2_1080i_ac3_51", Fit(480, 270), Fit(1920, 1080), Fit(1920, 1080)},
      // A variable rate averaging 45.76 fits the phones of today.
      {"mp4_h264_vfr_1280x720", Fit(480, 270, true), Fit(1280, 720, false, true), Fit(1280, 720)},
      // 16:9 in 720x576: shown 1024 wide; the classic profile scales the stored picture.
      {"mpeg2_anamorphic_720x576_169", Fit(480, 384), Fit(1024, 576), Fit(1024, 576)},
      {"3gp_h263_176x144_15", Fit(176, 144), Fit(192, 144), Fit(192, 144)},
      // Shown upright; copied with its turn.
      {"mp4_phone_rotate90_1920x1080_30", Fit(270, 480), Fit(1080, 1920, false, true), Fit(1080, 1920)},
      {"mp4_h264high_aac_1920x1080_2997", Fit(480, 270), Fit(1920, 1080, false, true), Fit(1920, 1080)},
      // The picture fits (its Vorbis sound is encoded); interlaced pictures are made whole.
      {"mkv_h264_1280x720_60", Fit(480, 270, true), Fit(1280, 720, false, true), Fit(1280, 720)},
      {"ts_h264_interlaced_720x576_25", Fit(480, 384), Fit(720, 576), Fit(720, 576)},
      {"avi_mpeg4_mp3_640x480_25", Fit(480, 360), Fit(640, 480), Fit(640, 480)},
  };
  for (const auto& c : cases) {
    const std::string report = Report(c.source);
    const std::optional<MediaInfo> media = ParseMediaInfo(report);
    // Must come before the result is read through below; a missing fixture also ends here.
    ASSERT_TRUE(media.has_value()) << c.source;
    // The report's text goes in beside the parsed MediaInfo, because the choice to copy also
    // depends on the codec, its profile and its tag.
    EXPECT_EQ(FitToProfile(Profile("iphone"), *media, report), c.classic) << c.source << " (iphone)";
    EXPECT_EQ(FitToProfile(Profile("iphone-hd"), *media, report), c.hd) << c.source << " (iphone-hd)";
    EXPECT_EQ(FitToProfile(Profile("iphone-hevc-4k"), *media, report), c.hevc) << c.source << " (iphone-hevc-4k)";
  }
}

// A 1080p60 H.264 High stream that fits the HD profile, with AAC-LC stereo.
SourceFormat FittingFormat() {
  // Fields that are not set here keep the defaults of SourceFormat, and the first check in the
  // test below shows that these pass too.
  SourceFormat format;
  format.videoCodec = "h264";
  format.videoProfile = "High";
  format.codecTag = "avc1";
  format.pixelFormat = "yuv420p";
  // 20 Mbit/s, well below the 50 Mbit/s up to which the HD profile copies.
  format.bitRateKbps = 20000;
  return format;
}

// The bounds the copy keeps, one at a time, from a stream that fits.
TEST(VideoFits, KeepsEveryLimitOfTheProfile) {
  const OutputProfile& hd = Profile("iphone-hd");
  // Exactly 1920 long and exactly 60 frames a second: both limits are inclusive.
  const MediaInfo fits{10, 1920, 1080, 60};
  const SourceFormat format = FittingFormat();
  // If the starting stream did not fit, each refusal below would hold for the wrong reason, so the
  // test stops here.
  ASSERT_TRUE(VideoFits(hd, fits, format));
  EXPECT_FALSE(VideoFits(Profile("iphone"), fits, format)) << "the classic profile always encodes";

  // Only the size or the rate changes. 1922 is the next even length over the limit, and 1920x1200
  // keeps the side but has too large an area; both run at 30 so that the rate is not what refuses
  // them.
  const struct {
    const char* name;
    MediaInfo media;
    SourceFormat format;
  } refused[] = {
      {"faster than 60", {10, 1920, 1080, 60.01}, format},
      {"no rate known", {10, 1920, 1080, 0}, format},
      {"longer than 1920", {10, 1922, 1080, 30}, format},
      {"more blocks than level 4.2 holds", {10, 1920, 1200, 30}, format},
  };
  for (const auto& c : refused) EXPECT_FALSE(VideoFits(hd, c.media, c.format)) << c.name;

  // Here the size and rate stay and one property of the format changes. An unknown value is
  // refused like a bad one: an empty profile and a bit rate of 0 both mean encoding.
  const struct {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*change)(SourceFormat&);
  } changes[] = {
      {"High 10", [](SourceFormat& f) { f.videoProfile = "High 10"; }},
      {"no profile named", [](SourceFormat& f) { f.videoProfile.clear(); }},
      {"HEVC", [](SourceFormat& f) { f.videoCodec = "hevc"; }},
      {"4:2:2", [](SourceFormat& f) { f.pixelFormat = "yuv422p"; }},
      {"full range", [](SourceFormat& f) { f.pixelFormat = "yuvj420p"; }},
      {"interlaced", [](SourceFormat& f) { f.interlaced = true; }},
      {"pixels not square", [](SourceFormat& f) { f.aspectWidth = 4; f.aspectHeight = 3; }},
      {"above 50 Mbit/s", [](SourceFormat& f) { f.bitRateKbps = 50001; }},
      {"no bit rate known", [](SourceFormat& f) { f.bitRateKbps = 0; }},
      // A picture in PQ or HLG is tone-mapped by an H.264 profile.
      {"PQ", [](SourceFormat& f) { f.colorTransfer = "smpte2084"; }},
      {"HLG", [](SourceFormat& f) { f.colorTransfer = "arib-std-b67"; }},
  };
  for (const auto& c : changes) {
    // A fresh copy for each row, so that no change carries over into the next.
    SourceFormat changed = format;
    c.change(changed);
    EXPECT_FALSE(VideoFits(hd, fits, changed)) << c.name;
  }
  SourceFormat baseline = format;
  baseline.videoProfile = "Constrained Baseline";
  // 1080x1920 passes as 1920x1080 does, so the limit applies to the longer side and not to the
  // width.
  EXPECT_TRUE(VideoFits(hd, {10, 1080, 1920, 30}, baseline)) << "portrait, baseline";
  SourceFormat bt709 = format;
  bt709.colorTransfer = "bt709";
  EXPECT_TRUE(VideoFits(hd, fits, bt709)) << "standard range, tagged";
}

// The HEVC profile keeps a picture in high dynamic range: a phone's Main 10
// clip is copied, an 8-bit or SDR 10-bit one is not.
TEST(VideoFits, TakesAPhonesHdrClipIntoTheHevcProfile) {
  const OutputProfile& hevc = Profile("iphone-hevc-4k");
  const MediaInfo media{10, 3840, 2160, 30};
  SourceFormat phone = FittingFormat();
  phone.videoCodec = "hevc";
  phone.videoProfile = "Main 10";
  phone.codecTag = "hvc1";
  phone.pixelFormat = "yuv420p10le";
  phone.colorSpace = "bt2020nc";
  phone.colorPrimaries = "bt2020";
  // Both transfers of high dynamic range are tried. The loop leaves the second one, "smpte2084",
  // in phone, and the copies made below start from that.
  for (const char* transfer : {"arib-std-b67", "smpte2084"}) {
    phone.colorTransfer = transfer;
    EXPECT_TRUE(VideoFits(hevc, media, phone)) << transfer;
    EXPECT_FALSE(VideoFits(Profile("iphone-hd"), media, phone)) << transfer;
  }
  // Still Main 10 with the same colour space; only the transfer changes, so ten bits alone are not
  // enough for a copy.
  SourceFormat sdrTenBit = phone;
  sdrTenBit.colorTransfer = "bt709";
  EXPECT_FALSE(VideoFits(hevc, media, sdrTenBit));
  // The reverse: the transfer is still "smpte2084" but the picture has only 8 bits.
  SourceFormat eightBit = phone;
  eightBit.videoProfile = "Main";
  eightBit.pixelFormat = "yuv420p";
  EXPECT_FALSE(VideoFits(hevc, media, eightBit)) << "HDR in 8 bits";
  // Without a transfer the 8-bit picture passes, although its colour space and primaries still say
  // BT.2020, so it is the transfer that marks a picture as high dynamic range here.
  SourceFormat sdr = eightBit;
  sdr.colorTransfer.clear();
  EXPECT_TRUE(VideoFits(hevc, media, sdr));
}

TEST(AudioFits, TakesAacLcInMonoOrStereo) {
  // The channels are left to the rows, each of which sets them itself; the rest is already what a
  // copy needs.
  SourceStream aac;
  aac.kind = StreamKind::Audio;
  aac.codec = "aac";
  aac.profile = "LC";
  const struct {
    const char* name;
    void (*change)(SourceStream&);
    bool fits;
  } cases[] = {
      {"mono", [](SourceStream& s) { s.channels = 1; }, true},
      {"stereo", [](SourceStream& s) { s.channels = 2; }, true},
      {"5.1", [](SourceStream& s) { s.channels = 6; }, false},
      {"unknown channels", [](SourceStream& s) { s.channels = 0; }, false},
      {"AC-3", [](SourceStream& s) { s.channels = 2, s.codec = "ac3"; }, false},
      {"HE-AAC", [](SourceStream& s) { s.channels = 2, s.profile = "HE-AAC"; }, false},
      {"no audio", [](SourceStream& s) { s.channels = 2, s.kind = StreamKind::Subtitle; }, false},
  };
  for (const auto& c : cases) {
    SourceStream stream = aac;
    c.change(stream);
    EXPECT_EQ(AudioFits(Profile("iphone-hd"), stream), c.fits) << c.name;
    EXPECT_EQ(AudioFits(Profile("iphone-hevc-4k"), stream), c.fits) << c.name;
    // Also holds for the rows that fit the other two profiles, mono and stereo AAC-LC.
    EXPECT_FALSE(AudioFits(Profile("iphone"), stream)) << c.name << ": the classic profile copies nothing";
  }
}

// Two limits act together. 1920x1200 is within the side limit, but its 2304000 pixels exceed the
// area of 2228224, so it shrinks to 1872x1170 and keeps the ratio of 1.6. A side that would come
// out below 2 is raised to 2, as for 1e9 by 240, and a side of zero or less gives no size.
TEST(SquarePixelFrameSize, KeepsTheShapeWithinTheSideAndTheLevel) {
  constexpr long long kHd = 8704 * 256;
  constexpr long long kUhd = 8912896;
  const struct {
    // Floating point, so a source side can be a fraction or, like 1e9, far longer than a real
    // picture's.
    double width;
    double height;
    int side;
    long long area;
    std::optional<FrameSize> size;
  } cases[] = {
      {3840, 2160, 1920, kHd, FrameSize{1920, 1080}},
      {1920, 1080, 1920, kHd, FrameSize{1920, 1080}},
      {1080, 1920, 1920, kHd, FrameSize{1080, 1920}},
      {1024, 576, 1920, kHd, FrameSize{1024, 576}},  // never enlarged
      {1081, 609, 1920, kHd, FrameSize{1080, 608}},  // odd sides lose one
      {1920, 1200, 1920, kHd, FrameSize{1872, 1170}},
      {7680, 4320, 3840, kUhd, FrameSize{3840, 2160}},
      {3840, 2400, 3840, kUhd, FrameSize{3764, 2352}},
      {1e9, 240, 1920, kHd, FrameSize{1920, 2}},
      {1, 1, 1920, kHd, FrameSize{2, 2}},
      {0, 1080, 1920, kHd, std::nullopt},
      {1920, -1, 1920, kHd, std::nullopt},
  };
  for (const auto& c : cases) {
    const std::optional<FrameSize> size = SquarePixelFrameSize(c.width, c.height, c.side, c.area);
    EXPECT_EQ(size, c.size) << c.width << "x" << c.height << " to " << c.side;
    if (size) {
      // Checks the limit itself through CodedArea, so a wrong number in the table's size column
      // cannot hide a size that is too large.
      EXPECT_LE(CodedArea(size->width, size->height), c.area);
    }
  }
}

TEST(BuildEncodeCommand, GivesEachProfilesOptions) {
  // One set of options serves the whole test and each step changes only a few fields, so a later
  // expected list also depends on what the earlier steps have set.
  EncodeOptions options;
  options.input = "/v/in.mkv";
  options.output = "/v/out.mp4";
  options.size = {1280, 720};
  options.profile = Profile("iphone-hd");
  // The vectors are compared item by item, so the order counts too. The options for the output
  // stand between the input and the output path, as ffmpeg applies options to the file that
  // follows them.
  const Arguments hd = {"-y", "-i", "/v/in.mkv", "-vf", "yadif=deint=interlaced,scale=1280:720,setsar=1",
                        "-map", "0:V:0", "-map", "0:a:0?", "-f", "mp4", "-movflags", "+faststart",
                        "-c:v", "libx264", "-profile:v", "high", "-level:v", "4.2", "-pix_fmt", "yuv420p",
                        "-crf", "21", "-maxrate", "20M", "-bufsize", "40M", "-tag:v", "avc1",
                        "-c:a", "aac", "-profile:a", "aac_low", "-ac:a", "2", "-b:a", "160k", "/v/out.mp4"};
  EXPECT_EQ(BuildEncodeCommand(options).arguments, hd);

  options.profile = Profile("iphone-hevc-4k");
  // Adds "-r 60" after the input, the number being the profile's own cap; behind the input it sets
  // the rate of the output.
  options.capFrameRate = true;
  options.size = {3840, 2160};
  // Goes in after the deinterlacing and before the scaling, so the subtitles are drawn on whole
  // pictures at the source's size.
  options.videoFilter = "subtitles=filename=/v/in.srt";
  const Arguments hevc = {"-y", "-i", "/v/in.mkv", "-r", "60", "-vf",
                          "yadif=deint=interlaced,subtitles=filename=/v/in.srt,scale=3840:2160,setsar=1",
                          "-map", "0:V:0", "-map", "0:a:0?", "-f", "mp4", "-movflags", "+faststart",
                          "-c:v", "libx265", "-profile:v", "main", "-pix_fmt", "yuv420p", "-preset", "fast",
                          "-crf", "24", "-maxrate", "30M", "-bufsize", "40M", "-x265-params", "level-idc=5.1",
                          "-tag:v", "hvc1", "-c:a", "aac", "-profile:a", "aac_low", "-ac:a", "2", "-b:a", "160k",
                          "/v/out.mp4"};
  EXPECT_EQ(BuildEncodeCommand(options).arguments, hevc);

  // Subtitles to burn in need an encoding even where the video fits.
  options.copyVideo = true;
  EXPECT_EQ(BuildEncodeCommand(options).arguments, hevc);
  // With no filter left, copyVideo takes effect at last.
  options.videoFilter.clear();
  // This one entry replaces the whole group of AAC options with "-c:a:0 copy".
  options.audio = {{0, true}};
  // The copy leaves out the filters, the size and the rate control. capFrameRate is still set from
  // above, yet no "-r" appears, while the profile's "hvc1" tag is still written.
  EXPECT_EQ(BuildEncodeCommand(options).arguments,
            (Arguments{"-y", "-i", "/v/in.mkv", "-map", "0:V:0", "-map", "0:a:0?", "-f", "mp4", "-movflags",
                       "+faststart", "-c:v", "copy", "-tag:v", "hvc1", "-c:a:0", "copy", "/v/out.mp4"}));
}

}  // namespace
}  // namespace vantreo
