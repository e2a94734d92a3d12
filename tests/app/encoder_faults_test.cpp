// Faults a user meets during a batch, with the real encoder on real files:
// the encoder missing or killed, a full disk, the destination or a source
// taken away or spoilt, a folder or thousands of non-videos in the queue.

#include <QByteArray>

#include <signal.h>
#include <sys/stat.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <ostream>
#include <string>
#include <vector>

#include "core/files/file_text.h"
#include "program_fixture.h"
#include "support/qt_event_loop.h"
#include "support/run_tool.h"

namespace vantreo::test {
namespace {

const std::vector<std::string> kValidOutput = {"h264,320,240", "aac"};

// PATH for the length of a test.
class PathOverride {
 public:
  explicit PathOverride(const std::string& path) : saved_(qgetenv("PATH")) { qputenv("PATH", path.c_str()); }
  ~PathOverride() { Restore(); }
  void Restore() { qputenv("PATH", saved_); }

 private:
  QByteArray saved_;
};

class EncoderFaults : public ProgramTest {
 protected:
  // The message about a failed source: its path, the failure text and the
  // reason, with the encoder's own error line where it gave one.
  std::string FailedMessage(const std::string& source, const char* reasonKey, const std::string& detail = "") {
    return source + ":\n" + Text("error_convertFailed") + " " + Text(reasonKey) +
           (detail.empty() ? "" : " (" + detail + ")");
  }
};

TEST_F(EncoderFaults, EncoderMissingFromPath) {
  ASSERT_NO_FATAL_FAILURE(MakeSource("a.mkv", 1.0));
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  ASSERT_NO_FATAL_FAILURE(Queue({Source("a.mkv")}));
  const std::filesystem::path emptyFolder = folder_.path() / "no-programs";
  std::filesystem::create_directories(emptyFolder);
  PathOverride path(emptyFolder.string());

  Click("cmdConvert");
  ASSERT_TRUE(WaitForMessages(1));
  // The message names the encoder and where it was looked for; the batch has
  // ended and the window is idle again, without a cancel.
  const std::string missing = Text("error_encoderMissing");
  ASSERT_EQ(answerer_.texts.size(), 1u);
  EXPECT_EQ(answerer_.texts[0].rfind(missing.substr(0, missing.find("%1")) + "ffmpeg", 0), 0u) << answerer_.texts[0];
  EXPECT_NE(answerer_.texts[0].find("(" + emptyFolder.string() + ")"), std::string::npos) << answerer_.texts[0];
  EXPECT_EQ(controller().batch().Phase(), BatchPhase::Idle);
  EXPECT_FALSE(state().run.converting);
  EXPECT_NE(state().run.status, Text("cmdConvert_ing"));
  Describe("encoder missing from PATH");
  ExpectUsableAndClean({});

  // With the encoder back, the same window converts.
  path.Restore();
  Click("cmdConvert");
  ASSERT_TRUE(WaitForBatchEnd());
  EXPECT_EQ(state().run.status, Text("cmdConvert_ed"));
  EXPECT_EQ(StreamSummary(Output("a")), kValidOutput);
  ExpectUsableAndClean({"a.mp4"});
}

// Sources the window cannot convert, each for a reason of its own: asked
// about together, then, once the others are converted, listed with their
// reasons, and each row says why. No run ever reads the pipe or the device.
TEST_F(EncoderFaults, SourcesThatCannotBeConvertedAreEachNamedForWhatTheyAre) {
  ASSERT_NO_FATAL_FAILURE(MakeSource("good.mkv", 1.0));
  const ToolResult sound = RunTool("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "sine=duration=1", "-c:a", "aac",
                                              QString::fromStdString(Source("sound.mkv"))});
  ASSERT_EQ(sound.exitCode, 0) << sound.errors;
  ASSERT_EQ(mkfifo(Source("camera.mkv").c_str(), 0600), 0);
  const std::vector<std::string> bad = {Source("sound.mkv"), Source("camera.mkv"), "/dev/null"};
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  ASSERT_NO_FATAL_FAILURE(Queue({Source("good.mkv"), bad[0], bad[1], bad[2]}));
  answerer_.answers = {QMessageBox::Yes};

  Click("cmdConvert");
  ASSERT_TRUE(WaitForBatchEnd());
  ASSERT_TRUE(WaitForMessages(2));
  EXPECT_EQ(answerer_.texts[0], "These files cannot be read:\n" + bad[0] + "\n" + bad[1] + "\n" + bad[2] +
                                    "\n\nConvert the others?");
  const std::vector<std::string> reasons = {Text("error_noVideoStream"), Text("error_sourceNotRegular"),
                                            Text("error_sourceNotRegular")};
  EXPECT_EQ(answerer_.texts[1], bad[0] + ":\n" + reasons[0] + "\n\n" + bad[1] + ":\n" + reasons[1] + "\n\n" + bad[2] +
                                    ":\n" + reasons[2] + LogLine());
  for (std::size_t i = 0; i < bad.size(); ++i)
    EXPECT_EQ(controller().QueueCell(i + 1, QueueColumn::Status), FilledText(controller().texts(), "queue_failed", {reasons[i]}))
        << bad[i];
  EXPECT_EQ(StreamSummary(Output("good")), kValidOutput);
  const std::string log = ReadFileText(controller().batch().LogPath());
  EXPECT_EQ(log.find("\"-i\"\n  \"" + bad[1] + "\""), std::string::npos) << log;
  EXPECT_EQ(log.find("\"-i\"\n  \"/dev/null\""), std::string::npos) << log;
  Describe("a sound file, a pipe and a device in the queue");
  ExpectUsableAndClean({"good.mp4"});
}

struct OutsideSignalCase {
  const char* name;
  int signal;
  // What the message says of the run after "The conversion of this file failed. ".
  std::string (*said)(const TextLookup& texts);
  const char* logged;  // what the batch log says of the run's end
};

class EncoderStoppedFromOutside : public EncoderFaults, public ::testing::WithParamInterface<OutsideSignalCase> {};

TEST_P(EncoderStoppedFromOutside, MidRunFailsItsFileAndSaysHow) {
  // An encoder that dies of a signal leaves no core file behind in the test.
  const rlimit noCore{0, 0};
  ASSERT_EQ(setrlimit(RLIMIT_CORE, &noCore), 0);
  ASSERT_NO_FATAL_FAILURE(MakeSource("a.mkv", 1.0));
  ASSERT_NO_FATAL_FAILURE(MakeSource("b.mkv", 30.0));
  WriteFile(Output("b"), "earlier output of b");
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  ASSERT_NO_FATAL_FAILURE(Queue({Source("a.mkv"), Source("b.mkv")}));

  Click("cmdConvert");
  ASSERT_TRUE(WaitForEncodingOf(1, "b"));
  // Mid-run: b's encoder has written a second of it (a is one second long),
  // and so has set up its own handling of signals.
  ASSERT_TRUE(WaitFor([&] { return controller().batch().Progress().Position() > 2.0; }));
  const std::vector<int> encoders = EncoderChildPids();
  ASSERT_EQ(encoders.size(), 1u);
  ASSERT_EQ(kill(encoders.front(), GetParam().signal), 0);

  ASSERT_TRUE(WaitForBatchEnd());
  ASSERT_TRUE(WaitForMessages(1));
  EXPECT_EQ(state().run.status, Text("cmdConvert_ed"));
  EXPECT_EQ(answerer_.texts, std::vector<std::string>{Source("b.mkv") + ":\n" + Text("error_convertFailed") + " " +
                                                      GetParam().said(controller().texts()) + LogLine()});
  const std::string log = ReadFileText(controller().batch().LogPath());
  EXPECT_NE(log.find("[2/2] encoding run ended" + std::string(GetParam().logged) + "\n"), std::string::npos) << log;
  EXPECT_EQ(StreamSummary(Output("a")), kValidOutput);
  EXPECT_EQ(ReadFileText(Output("b")), "earlier output of b");
  Describe(std::string("encoder stopped from outside mid-run by ") + GetParam().name);
  ExpectUsableAndClean({"a.mp4", "b.mp4"});
}

// Killed outright or crashed, the encoder has no last word: the signal is
// named. The encoder ends itself on SIGTERM, and says so.
INSTANTIATE_TEST_SUITE_P(
    Signals, EncoderStoppedFromOutside,
    ::testing::Values(
        OutsideSignalCase{"SIGKILL", SIGKILL,
                          [](const TextLookup& texts) { return FilledText(texts, "reason_encoderKilled", {"9", "SIGKILL"}); },
                          ": killed by signal 9 (SIGKILL)"},
        OutsideSignalCase{"SIGSEGV", SIGSEGV,
                          [](const TextLookup& texts) {
                            return FilledText(texts, "reason_encoderKilled", {"11", "SIGSEGV"});
                          },
                          ": killed by signal 11 (SIGSEGV)"},
        OutsideSignalCase{"SIGTERM", SIGTERM,
                          [](const TextLookup& texts) {
                            return texts.GetText("reason_encoderFailed") + " (Exiting normally, received signal 15.)";
                          },
                          " with exit status 255"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EncoderFaults, FullDiskAtTheDestination) {
  SmallFilesystem small(folder_.path() / "small", "1m");
  if (!small.mounted()) {
    GTEST_SKIP() << "a 1 MB tmpfs cannot be mounted here (" << small.error()
                 << "); mounting needs root or CAP_SYS_ADMIN";
  }
  const std::string smallFolder = (folder_.path() / "small").string() + "/";
  settings_["Destination"] = smallFolder;
  const std::string earlier = RandomBytes(100 * 1024, 1);
  WriteFile(smallFolder + "earlier-on-small.mp4", earlier);
  // Noise keeps the encoder from compressing: the output outgrows the disk.
  ASSERT_EQ(RunTool("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i",
                               "testsrc2=size=320x240:rate=25:duration=8,noise=alls=100:allf=t", "-f", "lavfi", "-i",
                               "sine=duration=8", "-c:v", "libx264", "-preset", "ultrafast", "-crf", "10", "-c:a",
                               "aac", "-shortest", QString::fromStdString(Source("noise.mkv"))})
                .exitCode,
            0);
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  ASSERT_NO_FATAL_FAILURE(Queue({Source("noise.mkv")}));

  Click("cmdConvert");
  ASSERT_TRUE(WaitForBatchEnd());
  ASSERT_TRUE(WaitForMessages(1));
  EXPECT_EQ(state().run.status, Text("cmdConvert_ed"));
  EXPECT_EQ(answerer_.texts, std::vector<std::string>{FailedMessage(Source("noise.mkv"), "reason_outOfSpace",
                                                                     "No space left on device") +
                                                               LogLine()});
  EXPECT_FALSE(std::filesystem::exists(smallFolder + "noise.mp4"));
  EXPECT_EQ(ReadFileText(smallFolder + "earlier-on-small.mp4"), earlier);
  EXPECT_EQ(FileNamesIn(smallFolder), std::vector<std::string>{"earlier-on-small.mp4"});
  Describe("full disk at the destination");
  ExpectUsableAndClean({});
}

TEST_F(EncoderFaults, DestinationRemovedBeforeTheSecondFile) {
  // Long enough that the folder goes while a's run still writes.
  ASSERT_NO_FATAL_FAILURE(MakeSource("a.mkv", 8.0));
  ASSERT_NO_FATAL_FAILURE(MakeSource("b.mkv", 1.0));
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  ASSERT_NO_FATAL_FAILURE(Queue({Source("a.mkv"), Source("b.mkv")}));

  Click("cmdConvert");
  ASSERT_TRUE(WaitForEncodingOf(0, "a"));
  std::filesystem::remove_all(folder_.path() / "out");

  ASSERT_TRUE(WaitForBatchEnd());
  ASSERT_TRUE(WaitForMessages(1));
  EXPECT_EQ(state().run.status, Text("cmdConvert_ed"));
  // The first encoder loses its file as it writes; the second cannot even begin.
  ASSERT_EQ(answerer_.texts.size(), 1u);
  EXPECT_TRUE(answerer_.texts[0].starts_with(FailedMessage(Source("a.mkv"), "reason_encoderFailed") + " (" + Destination()))
      << answerer_.texts[0];
  EXPECT_TRUE(answerer_.texts[0].ends_with("\n\n" + FailedMessage(Source("b.mkv"), "reason_couldNotStart",
                                                                   "No such file or directory") +
                                                     LogLine()))
      << answerer_.texts[0];
  EXPECT_FALSE(std::filesystem::exists(folder_.path() / "out"));
  Describe("destination folder removed during the batch");
  ExpectUsableAndClean({}, false);

  // The next press of Convert refuses the missing folder before anything runs.
  Click("cmdConvert");
  ASSERT_TRUE(WaitForMessages(2));
  // It says what is wrong with the folder.
  EXPECT_EQ(answerer_.texts.back(), Destination() + ":\n" + Text("error_destinationMissing"));
  EXPECT_FALSE(std::filesystem::exists(folder_.path() / "out"));
  ExpectUsableAndClean({}, false);
}

TEST_F(EncoderFaults, SourceReplacedByGarbageAfterItsInformationRun) {
  // Long enough that b is spoilt while a's run still goes on.
  ASSERT_NO_FATAL_FAILURE(MakeSource("a.mkv", 6.0));
  ASSERT_NO_FATAL_FAILURE(MakeSource("b.mkv", 1.0));
  WriteFile(Output("b"), "earlier output of b");
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  ASSERT_NO_FATAL_FAILURE(Queue({Source("a.mkv"), Source("b.mkv")}));

  Click("cmdConvert");
  ASSERT_TRUE(WaitFor([&] { return EncodingRow() == 0u; }));
  WriteFile(Source("b.mkv"), RandomBytes(256 * 1024, 2));

  ASSERT_TRUE(WaitForBatchEnd());
  ASSERT_TRUE(WaitForMessages(1));
  // b is read again as its encoding would begin: what it is now is refused,
  // with what the encoder said of it.
  EXPECT_EQ(answerer_.texts,
            std::vector<std::string>{Source("b.mkv") + ":\n" + Text("error_badsource") + " (" + Source("b.mkv") +
                                     ": Invalid data found when processing input)" + LogLine()});
  EXPECT_EQ(StreamSummary(Output("a")), kValidOutput);
  EXPECT_EQ(ReadFileText(Output("b")), "earlier output of b");
  Describe("source replaced by garbage after its information run");
  ExpectUsableAndClean({"a.mp4", "b.mp4"});
}

struct SwapCase {
  const char* name;
  const char* profile;
  QStringList swappedFor;  // the encoder's arguments for the file put in its place
  std::string expected;    // codec, width and height of the output's picture
};

void PrintTo(const SwapCase& c, std::ostream* os) { *os << c.name; }

class SourceSwapped : public EncoderFaults, public ::testing::WithParamInterface<SwapCase> {};

// A source swapped for another file between its information run and its
// encoding is read again as its encoding would begin: the output follows the
// file that is there, never the facts of the one that was.
TEST_P(SourceSwapped, BeforeItsEncodingIsReadAgain) {
  settings_["Profile"] = GetParam().profile;
  // Long enough that b is swapped while a's run still goes on.
  ASSERT_NO_FATAL_FAILURE(MakeSource("a.mkv", 6.0));
  const std::string b = Source("b.mkv");
  ASSERT_EQ(RunTool("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=1",
                               "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p",
                               QString::fromStdString(b)})
                .exitCode,
            0);
  const std::string replacement = (folder_.path() / "replacement.mkv").string();
  QStringList arguments = {"-v", "error", "-y"};
  arguments << GetParam().swappedFor << QString::fromStdString(replacement);
  ASSERT_EQ(RunTool("ffmpeg", arguments).exitCode, 0);
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  ASSERT_NO_FATAL_FAILURE(Queue({Source("a.mkv"), b}));

  Click("cmdConvert");
  ASSERT_TRUE(WaitFor([&] { return EncodingRow() == 0u; }));
  std::filesystem::rename(replacement, b);
  ASSERT_TRUE(WaitForStatus("cmdConvert_ed"));
  EXPECT_TRUE(answerer_.texts.empty());
  const std::vector<std::string> written = StreamSummary(Output("b"));
  ASSERT_FALSE(written.empty());
  EXPECT_EQ(written.front(), GetParam().expected);
  const ToolResult format = RunTool("ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_entries",
                                                "stream=pix_fmt", "-of", "csv=p=0", QString::fromStdString(Output("b"))});
  EXPECT_EQ(format.output, "yuv420p\n") << "a phone plays 4:2:0 pictures";
  ExpectUsableAndClean({"a.mp4", "b.mp4"});
}

const QStringList kUltrafast = {"-c:v", "libx264", "-preset", "ultrafast"};

INSTANTIATE_TEST_SUITE_P(
    Swaps, SourceSwapped,
    ::testing::Values(
        // A 4:3 picture replaced by a 16:9 one: the new picture's shape.
        SwapCase{"WiderPicture", "iphone",
                 QStringList{"-f", "lavfi", "-i", "testsrc2=size=640x360:rate=25:duration=1"} + kUltrafast +
                     QStringList{"-pix_fmt", "yuv420p"},
                 "h264,480,270"},
        // A file the HD profile copies replaced by one it cannot copy: encoded.
        SwapCase{"NoLongerCopyable", "iphone-hd",
                 QStringList{"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=1"} + kUltrafast +
                     QStringList{"-pix_fmt", "yuv444p"},
                 "h264,320,240"}),
    [](const auto& info) { return std::string(info.param.name); });

// A folder stands for the videos under it: one named like a video that
// holds none is named at once and leaves nothing in the queue, and the batch
// has nothing to do.
TEST_F(EncoderFaults, SourcePathIsAFolder) {
  std::filesystem::create_directories(Source("holiday.avi"));
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  ASSERT_NO_FATAL_FAILURE(Queue({Source("holiday.avi")}));
  // The drop says so at once.
  ASSERT_TRUE(WaitForMessages(1));
  EXPECT_EQ(answerer_.texts, std::vector<std::string>{Source("holiday.avi") + ":\n" + Text("folder_noVideo")});

  Click("cmdConvert");
  ASSERT_TRUE(WaitForMessages(2));
  EXPECT_EQ(answerer_.texts.back(), Text("error_noSources"));
  EXPECT_FALSE(std::filesystem::exists(Output("holiday")));
  Describe("source path is a folder");
  ExpectUsableAndClean({});
}

TEST_F(EncoderFaults, TwoThousandQueuedFilesMostlyNotVideos) {
  constexpr int kFiles = 2000;
  std::vector<std::string> queue;
  for (int i = 0; i < kFiles; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "%04d.avi", i);
    queue.push_back(Source(name));
    if (i == 0) {
      ASSERT_NO_FATAL_FAILURE(MakeSource(name, 1.0));
    } else {
      WriteFile(queue.back(), "not a video, number " + std::to_string(i) + "\n");
    }
  }
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  ASSERT_NO_FATAL_FAILURE(Queue(queue));
  EXPECT_EQ(controller().queue().Count(), static_cast<std::size_t>(kFiles));

  // Every file is read before the one question about those that cannot be;
  // side by side, as many as the machine runs encoders.
  controller().SetOption(WindowOption::Parallel, 1);
  window().Run(&MainWindowController::ShowPage, kConvertPage);
  const auto started = std::chrono::steady_clock::now();
  Click("cmdConvert");
  ASSERT_TRUE(WaitFor([&] { return !answerer_.texts.empty(); }, 10 * kConditionCeilingMs));
  ASSERT_TRUE(WaitForBatchEnd());
  const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  // No to "convert the others?": the batch stops naming the first, before
  // anything is encoded.
  ASSERT_GE(answerer_.texts.size(), 1u);
  EXPECT_NE(answerer_.texts.front().find(queue[1]), std::string::npos);
  EXPECT_EQ(answerer_.texts.front().find(queue[0]), std::string::npos) << "the good file is listed as unreadable";
  EXPECT_EQ(state().run.status, Text("status_stoppedByFile"));
  EXPECT_FALSE(std::filesystem::exists(Output("0000")));
  EXPECT_EQ(state().queue.rows.size(), static_cast<std::size_t>(kFiles));
  std::cout << "[fault] 2000 queued files: asked and stopped after " << seconds << " s\n";
  Describe("2000 queued files, most not videos");
  ExpectUsableAndClean({});
}

}  // namespace
}  // namespace vantreo::test
