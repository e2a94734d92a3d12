// What a job's encoding copies, keeps and draws, and the commands that gives.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/batch/job_encoding.h"
#include "core/media/encoder_command.h"
#include "core/media/tone_map.h"
#include "core/i18n/languages.h"
#include "core/media/track_choice.h"

namespace vantreo {
namespace {

using Arguments = std::vector<std::string>;

// The id has to be a known one, because the result of the search is dereferenced without a check.
const OutputProfile& Profile(const char* id) { return *FindOutputProfile(id); }

// The arguments behind the first occurrence of the option, or "" when none.
std::string After(const Arguments& arguments, const std::string& option) {
  // An option given several times is found at its first place, so asking for "-map" gives the
  // first mapped stream.
  const auto at = std::find(arguments.begin(), arguments.end(), option);
  // An option at the very end has nothing behind it and gives "" as well, which keeps the read
  // inside the list.
  return at == arguments.end() || at + 1 == arguments.end() ? std::string() : *(at + 1);
}

// Whole arguments are compared, not beginnings: "-map_metadata" would not find "-map_metadata:g".
bool Has(const Arguments& arguments, const std::string& argument) {
  return std::find(arguments.begin(), arguments.end(), argument) != arguments.end();
}

// The common start of the command tests: nothing is copied, drawn or tagged until a test says so.
EncodeOptions Hd() {
  EncodeOptions options;
  options.input = "/v/in.mkv";
  options.output = "/v/out.mp4";
  options.size = {1280, 720};
  options.profile = Profile("iphone-hd");
  return options;
}

TEST(BuildEncodeCommand, CopiesEachStreamOnItsOwn) {
  EncodeOptions options = Hd();
  options.copyVideo = true;
  // Each entry is a source track and whether it is copied, in the order of the output. Source
  // track 1 comes first, so "-c:a:0 copy" speaks of it, while "-c:a:1 aac" encodes source track 0.
  options.audio = {{1, true}, {0, false}};
  const Arguments a = BuildEncodeCommand(options).arguments;
  // The capital V leaves out attached pictures, so a cover is not taken for the film. The question
  // marks let the encoder go on when an audio track is missing. The first output track is made the
  // default and the second has its mark cleared.
  const Arguments expected = {"-y", "-i", "/v/in.mkv", "-map", "0:V:0", "-map", "0:a:1?", "-map", "0:a:0?",
                              "-f", "mp4", "-movflags", "+faststart", "-c:v", "copy", "-tag:v", "avc1",
                              "-c:a:0", "copy", "-c:a:1", "aac", "-profile:a:1", "aac_low", "-ac:a:1", "2",
                              "-b:a:1", "160k", "-disposition:a:0", "default", "-disposition:a:1", "0",
                              "/v/out.mp4"};
  EXPECT_EQ(a, expected);
  // With one track copied and one encoded, the second value is false and the third true. A single
  // copied track turns both round, and no audio at all gives false for both.
  EXPECT_EQ(CopiedBy(options), (CopiedStreams{true, false, true}));

  options.copyVideo = false;
  options.audio = {{0, true}};
  const Arguments encoded = BuildEncodeCommand(options).arguments;
  EXPECT_EQ(After(encoded, "-c:v"), "libx264");
  EXPECT_EQ(After(encoded, "-c:a:0"), "copy");
  EXPECT_FALSE(Has(encoded, "-profile:a")) << "no encoder option reaches the copy";
  EXPECT_EQ(CopiedBy(options), (CopiedStreams{false, true, false}));

  options.audio = {};
  EXPECT_EQ(CopiedBy(options), (CopiedStreams{false, false, false}));
  options.copyVideo = true;
  // The video is still set to be copied here, and the filter alone overrules that: drawing needs
  // decoded pictures, which a stream copy does not have.
  options.videoFilter = "subtitles=filename=/v/in.srt";
  EXPECT_FALSE(CopiedBy(options).video) << "a picture with subtitles drawn on it is encoded";
}

TEST(BuildEncodeCommand, KeepsTextSubtitleTracksAndDrawsPictureOnes) {
  EncodeOptions options = Hd();
  // The numbers count the subtitle streams of the source, not all its streams.
  options.keptSubtitles = {0, 2};
  Arguments a = BuildEncodeCommand(options).arguments;
  EXPECT_TRUE(Has(a, "0:s:0") && Has(a, "0:s:2"));
  // MP4 holds text subtitles in this codec, so the kept tracks are converted and not copied.
  EXPECT_EQ(After(a, "-c:s"), "mov_text");

  options.overlaidSubtitle = 1;
  a = BuildEncodeCommand(options).arguments;
  // The subtitle is first scaled to the size of the picture so that it lands in the right place,
  // and the result is then scaled to 1280x720. With eof_action=pass the film goes on after the
  // last subtitle.
  EXPECT_EQ(After(a, "-filter_complex"),
            "[0:V:0]yadif=deint=interlaced[picture];[0:s:1][picture]scale2ref[subtitle][base];"
            "[base][subtitle]overlay=eof_action=pass,scale=1280:720,setsar=1[video]");
  // The video has to be mapped from the label at the end of the graph. Mapping the source's stream
  // would leave the subtitle out.
  EXPECT_EQ(After(a, "-map"), "[video]");
  // The encoder does not accept a simple and a complex filter for the same stream, so the scaling
  // moves into the graph.
  EXPECT_FALSE(Has(a, "-vf"));
}

TEST(BuildEncodeCommand, ToneMapsOrKeepsHighDynamicRange) {
  // The order is transfer, primaries, matrix and range, as the filter text at the end of the test
  // shows.
  const ColourTags hlg{"arib-std-b67", "bt2020", "bt2020nc", "tv"};
  EncodeOptions options = Hd();
  options.hdr = hlg;
  Arguments a = BuildEncodeCommand(options).arguments;
  // Deinterlacing comes first, while the lines of both fields are still where they were recorded.
  // Scaling before it would mix them.
  EXPECT_EQ(After(a, "-vf"), "yadif=deint=interlaced," + ToneMapFilter(hlg) + ",scale=1280:720,setsar=1");
  EXPECT_EQ(After(a, "-pix_fmt"), "yuv420p");
  // The picture has been converted by now, so the source's HDR tags would make a player show it
  // wrongly.
  EXPECT_EQ(After(a, "-color_trc"), "bt709");
  EXPECT_EQ(After(a, "-color_primaries"), "bt709");
  EXPECT_EQ(After(a, "-colorspace"), "bt709");

  options.profile = Profile("iphone");
  a = BuildEncodeCommand(options).arguments;
  // This profile neither deinterlaces nor scales, yet the tone mapping stays.
  EXPECT_EQ(After(a, "-vf"), ToneMapFilter(hlg));
  EXPECT_EQ(After(a, "-color_trc"), "bt709");

  options.profile = Profile("iphone-hevc-4k");
  a = BuildEncodeCommand(options).arguments;
  // The same source is not tone mapped for this profile. It keeps ten bits, and the source's four
  // colour tags are written on.
  EXPECT_EQ(After(a, "-vf"), "yadif=deint=interlaced,scale=1280:720,setsar=1");
  EXPECT_EQ(After(a, "-profile:v"), "main10");
  EXPECT_EQ(After(a, "-pix_fmt"), "yuv420p10le");
  EXPECT_EQ(After(a, "-color_trc"), "arib-std-b67");
  EXPECT_EQ(After(a, "-color_primaries"), "bt2020");
  EXPECT_EQ(After(a, "-colorspace"), "bt2020nc");
  EXPECT_EQ(After(a, "-color_range"), "tv");

  // Tone mapping works on linear light, so the filter first undoes the transfer curve into
  // floating point and applies that of BT.709 afterwards.
  EXPECT_EQ(ToneMapFilter(hlg),
            "zscale=tin=arib-std-b67:pin=bt2020:min=bt2020nc:rin=tv:t=linear:npl=100,format=gbrpf32le,"
            "zscale=p=bt709,tonemap=tonemap=mobius:param=0.7:desat=0,zscale=t=bt709:m=bt709:r=tv,format=yuv420p");
  // Values the filter does not take, here "film", "unknown" and an empty range, are left out one
  // by one. The transfer remains, as it is needed to get to linear light.
  EXPECT_EQ(ToneMapFilter({"smpte2084", "film", "unknown", ""}),
            "zscale=tin=smpte2084:t=linear:npl=100,format=gbrpf32le,zscale=p=bt709,tonemap=tonemap=mobius:"
            "param=0.7:desat=0,zscale=t=bt709:m=bt709:r=tv,format=yuv420p");
}

TEST(BuildEncodeCommand, WritesTheKeptTags) {
  EncodeOptions options = Hd();
  options.tags = {{"creation_time", "2024-05-01T10:00:00.000000Z"}};
  Arguments a = BuildEncodeCommand(options).arguments;
  EXPECT_EQ(After(a, "-metadata"), "creation_time=2024-05-01T10:00:00.000000Z");
  EXPECT_EQ(After(a, "-movflags"), "+faststart");
  // The creation time is a tag MP4 knows, so it needs neither the extra flag nor a cleared set of
  // global tags.
  EXPECT_FALSE(Has(a, "-map_metadata:g"));
  options.tags.push_back({"com.apple.quicktime.make", "Apple"});
  a = BuildEncodeCommand(options).arguments;
  // The MP4 writer drops keys it does not know unless this flag is set. The flag is added to the
  // profile's own, so fast start is kept.
  EXPECT_EQ(After(a, "-movflags"), "+faststart+use_metadata_tags");
  EXPECT_EQ(After(a, "-map_metadata:g"), "-1") << "the phone's keys alone";
  EXPECT_TRUE(Has(a, "com.apple.quicktime.make=Apple"));
  options.profile = Profile("iphone");
  a = BuildEncodeCommand(options).arguments;
  // This profile has no fast start, so the flag stands alone.
  EXPECT_EQ(After(a, "-movflags"), "+use_metadata_tags");
}

// A film with audio in English and French (default), subtitles in English
// and French (forced) and a DVD track.
Job FilmJob() {
  auto stream = [](StreamKind kind, int number, int ofKind, const char* language, const char* codec) {
    SourceStream s;
    s.kind = kind;
    s.number = number;
    s.indexOfKind = ofKind;
    s.language = language;
    s.codec = codec;
    s.channels = 2;
    // The French track is the one AAC track, and it is the one that the HD test expects to be
    // copied.
    s.profile = std::string(codec) == "aac" ? "LC" : "";
    return s;
  };
  SourceFormat format;
  format.streams = {stream(StreamKind::Video, 0, 0, "", "h264"), stream(StreamKind::Audio, 1, 0, "eng", "ac3"),
                    stream(StreamKind::Audio, 2, 1, "fre", "aac"), stream(StreamKind::Subtitle, 3, 0, "eng", "subrip"),
                    stream(StreamKind::Subtitle, 4, 1, "fre", "ass"),
                    stream(StreamKind::Subtitle, 5, 2, "spa", "dvd_subtitle")};
  // These are places in the whole list, not counts by kind: 2 is the second audio track, and 4
  // below is the second subtitle track.
  format.streams[2].isDefault = true;
  format.streams[4].forced = true;
  Job job;
  job.source = "/nowhere/film.mkv";
  job.format = format;
  job.copiesVideo = true;
  return job;
}

TEST(JobEncodeOptions, OrdersAndChoosesTheTracks) {
  BatchRequest request;
  request.language = "English";
  request.profile = Profile("iphone-hd");
  EncodeOptions options = JobEncodeOptions(request, FilmJob());
  // Track 1 is the French default in AAC and is copied. Track 0 is AC-3 and is encoded.
  EXPECT_EQ(options.audio, (std::vector<AudioTrack>{{1, true}, {0, false}})) << "the default first";
  EXPECT_EQ(options.keptSubtitles, (std::vector<int>{0, 1})) << "text tracks only";
  EXPECT_TRUE(options.copyVideo);

  request.profile = Profile("iphone");
  options = JobEncodeOptions(request, FilmJob());
  // The profile takes a single track, so the language decides and the default mark gives way to
  // it.
  EXPECT_EQ(options.audio, (std::vector<AudioTrack>{{0, false}})) << "the interface language's";
  EXPECT_TRUE(options.keptSubtitles.empty());
  request.language = "Italiano";
  // No track is Italian, so the default is taken. It is the same AAC track as above, but with this
  // profile it is encoded.
  EXPECT_EQ(JobEncodeOptions(request, FilmJob()).audio, (std::vector<AudioTrack>{{1, false}})) << "the default";
  request.language = "Français";
  EXPECT_EQ(JobEncodeOptions(request, FilmJob()).audio, (std::vector<AudioTrack>{{1, false}}));
}

TEST(JobEncodeOptions, BurnsInTheSourcesOwnTrack) {
  BatchRequest request;
  request.subtitles = true;
  request.profile = Profile("iphone-hd");
  // The track that is drawn is taken out of the kept ones, so it does not appear twice. A text
  // track goes through the filter by its subtitle index, while the Spanish DVD track consists of
  // pictures and has to be overlaid.
  const struct {
    const char* language;
    std::string filter;
    std::optional<int> overlaid;
    std::vector<int> kept;
  } cases[] = {
      {"English", "subtitles=filename=/nowhere/film.mkv:si=0", std::nullopt, {1}},
      {"Español", "", 2, {0, 1}},
      // No track in Italian: the forced one.
      {"Italiano", "subtitles=filename=/nowhere/film.mkv:si=1", std::nullopt, {0}},
  };
  for (const auto& c : cases) {
    request.language = c.language;
    const EncodeOptions options = JobEncodeOptions(request, FilmJob());
    EXPECT_EQ(options.videoFilter, c.filter) << c.language;
    EXPECT_EQ(options.overlaidSubtitle, c.overlaid) << c.language;
    EXPECT_EQ(options.keptSubtitles, c.kept) << c.language;
    // The job itself allows copying the video, and drawing must overrule it in both ways.
    EXPECT_FALSE(CopiedBy(options).video) << c.language;
  }
}

TEST(ChooseTrack, TakesTheLanguageThenTheMarkedThenTheFirst) {
  SourceStream a, b, c;
  a.language = "eng";
  b.language = "fra";
  c.language = "ger";
  // The mark is on the last track, so taking it cannot be confused with taking the first.
  c.isDefault = true;
  const std::vector<SourceStream> tracks = {a, b, c};
  // The track says "fra" while the film above uses "fre". Both have to match the same language
  // name.
  EXPECT_EQ(ChooseTrack(tracks, "Français", false)->language, "fra") << "either ISO 639-2 code";
  EXPECT_EQ(ChooseTrack(tracks, "Dutch", false)->language, "ger");
  // Without a matching language or a mark, the first track is taken.
  EXPECT_EQ(ChooseTrack({a, b}, "Dutch", false)->language, "eng");
  EXPECT_EQ(ChooseTrack({}, "English", false), std::nullopt);
  // Going through the whole table means that a language added to it is checked with both of its
  // codes.
  for (const Language& language : kLanguages) {
    SourceStream named;
    named.language = std::string(language.trackCode);
    EXPECT_TRUE(InLanguage(named, language.name)) << language.name;
    named.language = std::string(language.otherTrackCode);
    EXPECT_TRUE(InLanguage(named, language.name)) << language.name;
  }
}

}  // namespace
}  // namespace vantreo
