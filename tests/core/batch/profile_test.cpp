// The request's output profile through the batch: the frame size and rate cap
// it gives the encoding run, the copy of streams that fit it, and subtitles
// that need an encoding even then.

#include <string>
#include <vector>

#include "batch_fixture.h"
#include "core/media/output_profile.h"
#include "core/media/subtitles.h"

namespace vantreo::test {
namespace {

constexpr const char* kSubtitles = "1\n00:00:00,000 --> 00:00:01,000\nHi\n";

// Each test starts a batch under a named profile, feeds it a canned information report, and
// compares the encoding command that follows with one built straight from EncodeOptions.
class ProfileBatch : public BatchFixture {
 protected:
  // Leaves the batch at the source's information run; the encoding command exists only after the
  // test completes that run with a report. The profile name must be one FindOutputProfile knows,
  // since its result is dereferenced.
  void StartWith(const std::string& source, const char* profile, bool subtitles = false) {
    BatchRequest request = Request({source});
    request.profile = *FindOutputProfile(profile);
    request.subtitles = subtitles;
    request.language = "English";
    batch.StartBatch(request);
  }

  // The command with the video and the one audio track copied or encoded.
  CommandLine Expected(const std::string& source, const char* profile, FrameSize size, bool copyVideo,
                       bool copyAudio, const std::string& filter = "", bool cap = false) const {
    EncodeOptions options;
    options.input = source;
    // The encoder writes to the run's temporary file, not to the final output.
    options.output = RunTemporary();
    options.profile = *FindOutputProfile(profile);
    options.size = size;
    options.copyVideo = copyVideo;
    options.audio = {{0, copyAudio}};
    options.videoFilter = filter;
    options.capFrameRate = cap;
    return BuildEncodeCommand(options);
  }
};

TEST_F(ProfileBatch, StreamsThatFitAreCopied) {
  const std::string a = MakeSource("a.mp4");
  StartWith(a, "iphone-hd");
  CompleteInfo(InfoReport("mp4_fits_h264_1280x720_30"));
  // One information run, then one encoding run: copying streams still takes a run of its own.
  ASSERT_EQ(runners.commands.size(), 2u);
  EXPECT_EQ(runners.commands.back(), Expected(a, "iphone-hd", {1280, 720}, true, true));
  EXPECT_TRUE(batch.Jobs()[0].copiesVideo);
  EXPECT_EQ(batch.Jobs()[0].copied, (CopiedStreams{true, true, false}));
  CompleteEncoding("copied");
  EXPECT_EQ(FileBytes(Output("a")), EncodedFile("copied"));
}

TEST_F(ProfileBatch, OtherStreamsAreEncodedAtTheProfilesSize) {
  // The report and the profile together decide the row: the 3840x2160 source shrinks to 480x270
  // with a rate cap under "iphone", yet keeps its size uncapped under "iphone-hevc-4k". The
  // anamorphic 720x576 picture widens to 1024x576, as 576 * 16 / 9 = 1024. The last report is the
  // one copied whole under "iphone-hd".
  const struct {
    const char* report;
    const char* profile;
    FrameSize size;
    bool cap;
    bool copyAudio;  // AAC-LC stereo goes into a profile that copies as it is
  } cases[] = {
      {"hevc10_3840x2160_60", "iphone-hd", {1920, 1080}, false, true},
      {"hevc10_3840x2160_60", "iphone-hevc-4k", {3840, 2160}, false, true},
      {"hevc10_3840x2160_60", "iphone", {480, 270}, true, false},
      {"mpeg2_anamorphic_720x576_169", "iphone-hd", {1024, 576}, false, false},
      {"mp4_fits_h264_1280x720_30", "iphone", {480, 270}, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.report) + " as " + c.profile);
    const std::string source = MakeSource(std::string(c.report) + ".mp4");
    StartWith(source, c.profile);
    CompleteInfo(InfoReport(c.report));
    EXPECT_EQ(runners.commands.back(), Expected(source, c.profile, c.size, false, c.copyAudio, "", c.cap));
    EXPECT_FALSE(batch.Jobs()[0].copiesVideo);
    // Ends the encoding still running, so the next row can start a batch on the same fixture.
    batch.Cancel();
  }
}

TEST_F(ProfileBatch, SubtitlesToBurnInNeedAnEncodingEvenWhereStreamsFit) {
  const std::string a = MakeSource("a.mp4");
  folder.Write("src/a.srt", kSubtitles);
  StartWith(a, "iphone-hd", true);
  CompleteInfo(InfoReport("mp4_fits_h264_1280x720_30"));
  const std::string filter = SubtitleFilterFor(a, "English");
  // An empty filter is also Expected's default, so the comparison below could otherwise pass with
  // no subtitles burned in.
  ASSERT_FALSE(filter.empty());
  // Only the video loses its copy; the audio is still copied and the size stays 1280x720.
  EXPECT_EQ(runners.commands.back(), Expected(a, "iphone-hd", {1280, 720}, false, true, filter));
}

}  // namespace
}  // namespace vantreo::test
