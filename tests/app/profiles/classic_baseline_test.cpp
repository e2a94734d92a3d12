// "iPhone (all models)" through the program's command line: generated clips
// that would lead the encoder away from Baseline (10-bit 4:2:2, a High clip
// with B-frames at 60 fps, an MPEG-4 clip) are converted by the real program
// with the real encoder, and ffprobe must read Constrained Baseline at level
// 3.0 without B-frames, the only H.264 the first iPhones play.

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>
#include <string>

#include "support/media_probe.h"
#include "support/qt_event_loop.h"
#include "support/run_tool.h"

namespace vantreo {
namespace {

constexpr int kProgramCeilingMs = 600000;

struct Clip {
  const char* name;
  const char* file;
  QStringList encoding;  // the encoder's arguments between the sources and the file
  const char* picture;   // the lavfi source
};

void PrintTo(const Clip& clip, std::ostream* out) { *out << clip.name; }

const Clip kClips[] = {
    {"TenBit422", "tenbit422.mkv", {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv422p10le"},
     "testsrc2=size=720x576:rate=25:duration=0.4"},
    {"HighWithBFrames60", "high60.mp4",
     {"-c:v", "libx264", "-preset", "veryfast", "-profile:v", "high", "-bf", "3", "-pix_fmt", "yuv420p"},
     "testsrc2=size=1280x720:rate=60:duration=0.4"},
    {"Mpeg4", "mpeg4.avi", {"-c:v", "mpeg4", "-q:v", "4"}, "testsrc2=size=320x240:rate=25:duration=0.4"},
};

class ClassicProfileCommandLine : public ::testing::TestWithParam<Clip> {
 protected:
  void SetUp() override {
    test::EnsureCoreApplication();
    ASSERT_TRUE(folder_.isValid());
    ASSERT_TRUE(QDir().mkpath(Path("out")));
  }

  QString Path(const QString& name) const { return folder_.path() + "/" + name; }

  // The program with a home of its own and no display.
  test::ToolResult RunProgram(const QStringList& arguments) const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) environment.remove(name);
    environment.insert("XDG_CONFIG_HOME", Path("home/config"));
    environment.insert("XDG_DATA_HOME", Path("home/data"));
    environment.insert("XDG_STATE_HOME", Path("home/state"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(VANTREO_PROGRAM, arguments);
    if (!process.waitForFinished(kProgramCeilingMs)) return {-1, {}, process.errorString().toStdString()};
    const int code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return {code, process.readAllStandardOutput().toStdString(), process.readAllStandardError().toStdString()};
  }

  QTemporaryDir folder_;
};

TEST_P(ClassicProfileCommandLine, GivesConstrainedBaselineAtLevelThree) {
  const Clip& clip = GetParam();
  const QString source = Path(clip.file);
  const test::ToolResult made = test::RunTool(
      "ffmpeg", QStringList{"-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i", clip.picture, "-f", "lavfi",
                            "-i", "sine=frequency=440:sample_rate=48000:duration=0.4"} +
                    clip.encoding + QStringList{"-c:a", "aac", "-shortest", source});
  ASSERT_EQ(made.exitCode, 0) << made.errors;

  const test::ToolResult run =
      RunProgram({"--convert", "--profile", "iphone", "--to", Path("out") + "/", source});
  ASSERT_EQ(run.exitCode, 0) << run.errors;

  const QString output = Path("out/" + QString(clip.file).section('.', 0, 0) + ".mp4");
  const std::optional<test::MediaProbe> result = test::ProbeMedia(output.toStdString());
  ASSERT_TRUE(result.has_value()) << run.errors;
  EXPECT_EQ(result->codec, "h264");
  EXPECT_EQ(result->profile, "Constrained Baseline");
  EXPECT_EQ(result->level, 30);
  EXPECT_EQ(result->pixelFormat, "yuv420p");
  const test::ToolResult bFrames = test::RunTool(
      "ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_entries", "stream=has_b_frames", "-of", "csv=p=0",
                  output});
  EXPECT_EQ(bFrames.output, "0\n");
}

INSTANTIATE_TEST_SUITE_P(Clips, ClassicProfileCommandLine, ::testing::ValuesIn(kClips),
                         [](const ::testing::TestParamInfo<Clip>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantreo
