// Runs that would never end on their own: a pipe as a source or as a
// subtitle file, a live stream that stops sending, an information run that
// hangs, and an encoder that ignores SIGTERM when the user cancels. The
// limits are shortened through the program's own batch.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTimer>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "program_fixture.h"
#include "robustness_support.h"
#include "support/qt_event_loop.h"
#include "support/run_tool.h"

namespace vantreo::test {
namespace {

using std::chrono::milliseconds;

const std::vector<std::string> kValidOutput = {"h264,320,240", "aac"};

class EndlessRuns : public ProgramTest {
 protected:
  // Whether a process has the pipe open for reading: opening its writing end
  // without waiting fails with ENXIO when none has.
  static bool PipeHasReader(const std::string& pipe) {
    const int fd = open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) close(fd);
    return fd >= 0 || errno != ENXIO;
  }

  std::string FailedMessage(const std::string& source) { return source + ":\n" + Text("error_convertFailed"); }
};

TEST_F(EndlessRuns, PipeAsSourceIsRefusedWithoutARun) {
  const std::string pipe = Source("camera.mkv");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  ASSERT_NO_FATAL_FAILURE(Queue({pipe}));

  Click("cmdConvert");
  // The message came within the click itself: no information run was
  // started that could wait on the pipe.
  EXPECT_EQ(answerer_.texts, std::vector<std::string>{pipe + ":\n" + Text("error_sourceNotRegular")});
  EXPECT_EQ(controller().batch().Phase(), BatchPhase::Idle);
  EXPECT_TRUE(EncoderChildPids().empty());
  EXPECT_FALSE(PipeHasReader(pipe));
  EXPECT_EQ(state().run.status, Text("status_stoppedByFile"));
  ExpectUsableAndClean({});
}

TEST_F(EndlessRuns, PipeNamedLikeTheSubtitleFileIsLeftAlone) {
  ASSERT_NO_FATAL_FAILURE(MakeSource("talk.mkv", 1.0));
  const std::string pipe = Source("talk.srt");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  ASSERT_NO_FATAL_FAILURE(Queue({Source("talk.mkv")}));
  window().Run(&MainWindowController::SetSubtitles, 1);

  Click("cmdConvert");
  ASSERT_TRUE(WaitForStatus("cmdConvert_ed"));
  EXPECT_TRUE(controller().batch().Request().subtitles);
  EXPECT_EQ(StreamSummary(Output("talk")), kValidOutput);
  EXPECT_TRUE(answerer_.texts.empty());
  EXPECT_FALSE(PipeHasReader(pipe));
  ExpectUsableAndClean({"talk.mp4"});
}

TEST_F(EndlessRuns, LiveStreamThatStopsSendingFailsAfterTheStallLimit) {
  // Three one-second segments and a playlist without its end mark: the
  // encoder waits for segments that never come, printing nothing.
  const std::filesystem::path live = folder_.path() / "src" / "live";
  std::filesystem::create_directories(live);
  ASSERT_EQ(RunTool("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=3",
                               "-f", "lavfi", "-i", "sine=duration=3", "-c:v", "libx264", "-preset", "ultrafast",
                               "-g", "25", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest", "-f", "segment",
                               "-segment_time", "1", "-segment_format", "mpegts",
                               QString::fromStdString((live / "segment%d.ts").string())})
                .exitCode,
            0);
  std::string playlist = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:1\n#EXT-X-MEDIA-SEQUENCE:0\n";
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(std::filesystem::exists(live / ("segment" + std::to_string(i) + ".ts")));
    playlist += "#EXTINF:1.0,\nsegment" + std::to_string(i) + ".ts\n";
  }
  const std::string stream = (live / "live.m3u8").string();
  WriteFile(stream, playlist);
  ASSERT_NO_FATAL_FAILURE(MakeSource("after.mkv", 1.0));

  ASSERT_NO_FATAL_FAILURE(StartProgram());
  constexpr milliseconds kStallLimit{3000};
  controller().batch().SetLimits(BatchLimits{milliseconds(60000), kStallLimit});
  ASSERT_NO_FATAL_FAILURE(Queue({stream, Source("after.mkv")}));

  Click("cmdConvert");
  ASSERT_TRUE(WaitForEncodingOf(0, "live"));
  QElapsedTimer clock;
  clock.start();
  ASSERT_TRUE(WaitFor([this] { return EncodingRow() != 0u; }));
  // The run was given up on for standing still, not for an error of its own.
  EXPECT_GE(clock.elapsed(), kStallLimit.count() / 2);
  EXPECT_EQ(controller().batch().Jobs().at(0).outcome, JobOutcome::Failed);
  ASSERT_TRUE(WaitForStatus("cmdConvert_ed"));
  ASSERT_TRUE(WaitForMessages(1));
  EXPECT_EQ(answerer_.texts, std::vector<std::string>{FailedMessage(stream) + " " + Text("reason_stalled") + LogLine()});
  EXPECT_EQ(StreamSummary(Output("after")), kValidOutput);
  EXPECT_FALSE(std::filesystem::exists(Output("live")));
  std::cout << "[stall] live stream given up on after " << clock.elapsed() << " ms (limit " << kStallLimit.count()
            << " ms)\n";
  ExpectUsableAndClean({"after.mp4"});
}

TEST_F(EndlessRuns, InformationRunThatNeverEndsCountsAsUnreadable) {
  ASSERT_NO_FATAL_FAILURE(MakeSource("a.mkv", 1.0));
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  constexpr milliseconds kInformationLimit{1000};
  controller().batch().SetLimits(BatchLimits{kInformationLimit, milliseconds(60000)});
  ASSERT_NO_FATAL_FAILURE(Queue({Source("a.mkv")}));
  const std::filesystem::path log = folder_.path() / "runs.log";
  PathPrefix path(InstallStandin(folder_.path() / "standin"));
  StandinModes modes("hang", "real", log);

  QElapsedTimer clock;
  clock.start();
  Click("cmdConvert");
  ASSERT_TRUE(WaitForMessages(1));
  // The limit never rings before its time.
  EXPECT_GE(clock.elapsed(), kInformationLimit.count());
  EXPECT_EQ(answerer_.texts, std::vector<std::string>{Source("a.mkv") + ":\n" + Text("error_badsource")});
  EXPECT_EQ(ReadLines(log), std::vector<std::string>{"info -i " + Source("a.mkv")});
  EXPECT_EQ(state().run.status, Text("status_stoppedByFile"));
  EXPECT_FALSE(std::filesystem::exists(Output("a")));
  ExpectUsableAndClean({});
}

TEST_F(EndlessRuns, CancelReturnsAtOnceWhileTheEncoderIgnoresSigterm) {
  ASSERT_NO_FATAL_FAILURE(MakeSource("a.mkv", 1.0));
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  ASSERT_NO_FATAL_FAILURE(Queue({Source("a.mkv")}));
  PathPrefix path(InstallStandin(folder_.path() / "standin"));
  StandinModes modes("real", "ignore-term");

  Click("cmdConvert");
  // The stand-in writes to its output only once it ignores SIGTERM.
  std::optional<ProcessState> encoder;
  ASSERT_TRUE(WaitFor([&] {
    const std::vector<std::string> temporaries = TemporaryOutputsOf(Destination(), "a.mp4");
    const std::vector<ProcessState> encoders = ChildrenNamed(getpid(), "ffmpeg");
    std::error_code error;
    if (EncodingRow() == 0u && temporaries.size() == 1 && encoders.size() == 1 &&
        std::filesystem::file_size(Destination() + temporaries.front() + "/a.mp4", error) > 0 && !error)
      encoder = encoders.front();
    return encoder.has_value();
  }));

  Click("cmdCancel");
  ASSERT_NE(window().cancelDialog(), nullptr);
  int ticks = 0;
  QTimer ticker;
  ticker.setTimerType(Qt::PreciseTimer);
  QObject::connect(&ticker, &QTimer::timeout, &ticker, [&ticks] { ++ticks; });
  ticker.start(10);
  QElapsedTimer clock;
  clock.start();
  ClickInCancelDialog("cmdYes");
  const qint64 answeredMs = clock.elapsed();
  // The answer did not wait for the encoder: it still runs, with SIGTERM
  // ignored, while the batch is already over.
  EXPECT_EQ(LifeOf(*encoder), Life::Running) << "the cancel waited for the encoder";
  EXPECT_EQ(state().run.status, Text("cmdCancel_ed"));
  EXPECT_EQ(controller().batch().Phase(), BatchPhase::Idle);
  // A temporary output goes once its encoder has ended, never before: an
  // encoder still running could write or create it again.
  EXPECT_TRUE(TemporaryOutputExists(Output("a"))) << "removed while its encoder still runs";
  EXPECT_TRUE(window().isEnabled());

  const int ticksBefore = ticks;
  ASSERT_TRUE(WaitFor([&] { return LifeOf(*encoder) == Life::Gone; })) << "the encoder was never killed";
  EXPECT_TRUE(WaitFor([&] { return !TemporaryOutputExists(Output("a")); }));
  const qint64 goneMs = clock.elapsed();
  EXPECT_LT(answeredMs, goneMs);
  EXPECT_GT(ticks - ticksBefore, 0) << "the window's timers stood still until the encoder was gone";
  std::cout << "[cancel] Yes handled in " << answeredMs << " ms; the encoder ignoring SIGTERM was gone after "
            << goneMs << " ms, " << ticks - ticksBefore << " ticks of a 10 ms timer in between\n";
  EXPECT_TRUE(answerer_.texts.empty());
  ExpectUsableAndClean({});
}

}  // namespace
}  // namespace vantreo::test
