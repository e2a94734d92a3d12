// The encoder commands end to end: clips made with the encoder's own test
// sources go through the information run, the media information parser, the
// frame size and rate rules and the encoding run, all started by the real
// runner; ffprobe then checks what came out.

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/media/encoder_command.h"
#include "core/media/frame_size.h"
#include "core/media/media_info.h"
#include "core/media/output_profile.h"
#include "core/media/profile_fit.h"
#include "platform/processes/qt_runner.h"
#include "support/qt_event_loop.h"
#include "support/media_probe.h"
#include "support/run_tool.h"

namespace vantreo {
namespace {

// Each Source entry describes one clip, and SetUpTestSuite makes them all in one temporary folder
// before the first test runs. The parameterised test then takes one clip per instance. CommandRun
// turns the runner's callbacks into a blocking call, so the text of the information run can go
// through ParseMediaInfo and FitToProfile, whose answer shapes the encoding command. A clip and
// its output are linked only by file name, through SourcePath and OutputPath.
constexpr double kClipSeconds = 2.0;

struct Source {
  const char* name;
  // The extension makes ffmpeg choose the container. The part before it must differ between clips,
  // because OutputPath keeps only that part.
  std::string fileName;
  QStringList encodeArguments;  // everything between the lavfi inputs and the file name
  const char* size;
  // Kept as text so that a fraction such as 30000/1001 reaches ffmpeg exactly.
  const char* rate;
  bool rotate = false;
};

// Input 0 is the picture and input 1 the tone, both kClipSeconds long, so every clip has a video
// and an audio stream.
QStringList LavfiInputs(const char* size, const char* rate) {
  const QString seconds = QString::number(kClipSeconds);
  return {"-f", "lavfi", "-i", QString("testsrc2=size=%1:rate=%2:duration=%3").arg(size, rate, seconds),
          "-f", "lavfi", "-i", QString("sine=frequency=440:sample_rate=48000:duration=%1").arg(seconds)};
}

const QStringList kH264Aac = {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p",
                              "-c:a", "aac", "-ac", "2", "-shortest"};
// Neither codec is one the test expects in the output, so clips made this way pass only if both
// streams are really encoded again.
const QStringList kMpeg4Mp3 = {"-c:v", "mpeg4", "-q:v", "5", "-c:a", "libmp3lame", "-ac", "2", "-shortest"};

std::vector<Source> Sources() {
  return {
      {"Avi640x480At25", "avi 640x480.avi", kMpeg4Mp3, "640x480", "25"},
      {"Mkv1280x720At60", "mkv 1280x720.mkv", kH264Aac, "1280x720", "60"},
      {"Mp41920x1080At2997", "mp4 1920x1080.mp4", kH264Aac, "1920x1080", "30000/1001"},
      {"MovPortrait1080x1920", "portrait.mov", kH264Aac, "1080x1920", "30"},
      {"Mp4Rotated90", "phone.mp4", kH264Aac, "1920x1080", "30", true},
      {"Odd351x287At23976", "odd.mkv", kMpeg4Mp3, "351x287", "24000/1001"},
      {"PathWithQuotesAndLetters", "it's a \"clip\" – vidéo 日本 $(x) `y`.mp4", kH264Aac, "640x360", "25"},
  };
}

// Runs one command through a fresh runner, as the batch does for every
// command, and returns its whole console text and exit status.
class CommandRun : public RunnerListener {
 public:
  explicit CommandRun(RunnerFactory& factory) : factory_(factory) {}

  // Blocks until RunCompleted has filled result_. If the command does not start, or does not
  // complete in time, a test failure is recorded and the return value is empty, so callers must
  // check it before use.
  std::optional<std::pair<std::string, int>> Run(const CommandLine& command) {
    // Without this, the result of the previous command would satisfy the wait below at once.
    result_.reset();
    runner_ = factory_.CreateRunner(*this);
    if (const auto error = runner_->Run(command)) {
      ADD_FAILURE() << error->description << " - " << error->source << " - " << error->number;
      return std::nullopt;
    }
    if (!test::WaitFor([this] { return result_.has_value(); })) {
      ADD_FAILURE() << "no completion: " << CommandText(command);
    }
    return result_;
  }

  // The pieces can be dropped because the report given to RunCompleted is what Run returns.
  void RunOutput(std::string_view /*piece*/) override {}
  void RunCompleted(const std::string& report, const RunEnd& end) override { result_.emplace(report, end.exitStatus); }

 private:
  RunnerFactory& factory_;
  std::unique_ptr<Runner> runner_;
  std::optional<std::pair<std::string, int>> result_;
};

class EncoderEndToEnd : public ::testing::TestWithParam<Source> {
 public:
  static void SetUpTestSuite() {
    test::EnsureCoreApplication();
    s_folder = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(s_folder->isValid());
    // Outputs need a folder of their own: the output for "mp4 1920x1080.mp4" has the same name as
    // its source and would otherwise land on it.
    ASSERT_TRUE(QDir(s_folder->path()).mkdir("out"));
    // All clips are made at once; each maker runs on its own.
    std::vector<std::unique_ptr<QProcess>> makers;
    for (const Source& source : Sources()) {
      const QString target = QString::fromStdString(SourcePath(source));
      // ffmpeg cannot rewrite a file in place, so a clip to be rotated is first made under another
      // name; phone.mp4 starts as phone.mp4.unrotated.mp4.
      const QString made = source.rotate ? target + ".unrotated.mp4" : target;
      QStringList arguments = {"-nostdin", "-hide_banner", "-loglevel", "error", "-y"};
      arguments << LavfiInputs(source.size, source.rate) << source.encodeArguments << made;
      auto maker = std::make_unique<QProcess>();
      // Puts ffmpeg's error text into what readAll returns for the failure message below.
      maker->setProcessChannelMode(QProcess::MergedChannels);
      maker->start("ffmpeg", arguments);
      makers.push_back(std::move(maker));
    }
    for (auto& maker : makers) {
      ASSERT_TRUE(maker->waitForFinished(test::kConditionCeilingMs));
      ASSERT_EQ(maker->exitCode(), 0) << maker->readAll().toStdString();
    }
    // A phone's portrait clip: stored landscape with a display matrix. This
    // encoder writes the matrix only when copying streams, and with the
    // opposite sense, so 270 gives a phone's 90.
    for (const Source& source : Sources()) {
      if (!source.rotate) continue;
      const QString target = QString::fromStdString(SourcePath(source));
      const test::ToolResult rotated =
          test::RunTool("ffmpeg", {"-nostdin", "-hide_banner", "-loglevel", "error", "-y", "-i",
                                   target + ".unrotated.mp4", "-map", "0", "-c", "copy", "-metadata:s:v:0",
                                   "rotate=270", target});
      ASSERT_EQ(rotated.exitCode, 0) << rotated.errors;
    }
  }

  static void TearDownTestSuite() { s_folder.reset(); }

 protected:
  static std::string SourcePath(const Source& source) { return s_folder->path().toStdString() + "/" + source.fileName; }
  static std::string OutputPath(const Source& source) {
    // Cuts at the last dot only: "avi 640x480.avi" becomes "out/avi 640x480.mp4".
    const std::string name = source.fileName.substr(0, source.fileName.rfind('.'));
    return s_folder->path().toStdString() + "/out/" + name + ".mp4";
  }

  static std::unique_ptr<QTemporaryDir> s_folder;
};

std::unique_ptr<QTemporaryDir> EncoderEndToEnd::s_folder;

TEST_P(EncoderEndToEnd, GivesAPhoneSizedH264AacFileOfTheSameShapeAndLength) {
  const Source& source = GetParam();
  const std::optional<test::MediaProbe> original = test::ProbeMedia(SourcePath(source));
  ASSERT_TRUE(original.has_value());
  if (source.rotate) {
    // Only the size of the turn matters here, since tools differ on its sign.
    ASSERT_EQ(std::abs(original->rotation), 90) << "the clip lacks its display matrix";
  }

  QtRunnerFactory factory(VANTREO_BIN_DIR);
  CommandRun run(factory);
  const auto info = run.Run(BuildInfoCommand(SourcePath(source)));
  ASSERT_TRUE(info.has_value());
  const std::optional<MediaInfo> media = ParseMediaInfo(info->first);
  ASSERT_TRUE(media.has_value()) << info->first;
  // The parsed duration is expected in whole seconds, rounded down: a probed 2.04 must give 2.
  EXPECT_EQ(media->durationSeconds, std::floor(original->duration)) << info->first;
  const std::optional<ProfileFit> fit = FitToProfile(DefaultOutputProfile(), *media, info->first);
  ASSERT_TRUE(fit.has_value()) << media->width << "x" << media->height;
  const std::optional<FrameSize> size = fit->size;

  EncodeOptions options;
  options.input = SourcePath(source);
  options.capFrameRate = fit->capsFrameRate;
  options.size = *size;
  options.output = OutputPath(source);
  const CommandLine command = BuildEncodeCommand(options);
  const auto encoded = run.Run(command);
  ASSERT_TRUE(encoded.has_value());
  ASSERT_EQ(encoded->second, 0) << CommandText(command) << "\n" << encoded->first;

  const std::optional<test::MediaProbe> result = test::ProbeMedia(OutputPath(source));
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->codec, "h264");
  EXPECT_EQ(result->audioCodec, "aac");
  EXPECT_EQ(result->width, size->width);
  EXPECT_EQ(result->height, size->height);
  // Checks the longer side, so the limit holds for portrait clips too: 1920x1080 may become
  // 480x270, and 1080x1920 may become 270x480.
  EXPECT_LE(std::max(result->width, result->height), 480);
  // 4:2:0 video stores colour at half the width and height, so both sides must be even; the
  // 351x287 clip puts this to the test.
  EXPECT_EQ(result->width % 2, 0) << result->width;
  EXPECT_EQ(result->height % 2, 0) << result->height;
  EXPECT_LE(result->frameRate, 30.0 + 1e-6);
  // Square pixels: a frame squeezed into the wrong size would be stretched back
  // by its pixel shape, which phones do not all honour.
  EXPECT_NEAR(result->sampleAspect, 1.0, 0.02) << result->width << "x" << result->height;
  // Comparing the ratio makes the tolerance relative. Rounding to even sides fits within it:
  // 350x286 has an aspect of 1.2238 against 1.2230 for 351x287.
  EXPECT_NEAR(result->DisplayedAspect() / original->DisplayedAspect(), 1.0, 0.02)
      << result->width << "x" << result->height << " from " << original->width << "x" << original->height;
  EXPECT_NEAR(result->duration, original->duration, 0.2);
}

// GoogleTest accepts only letters, digits and underscores in these names and needs them to be
// unique, hence Source::name rather than the file name.
INSTANTIATE_TEST_SUITE_P(Clips, EncoderEndToEnd, ::testing::ValuesIn(Sources()),
                         [](const ::testing::TestParamInfo<Source>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantreo
