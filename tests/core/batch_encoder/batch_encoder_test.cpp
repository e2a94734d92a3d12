// Whole batches through the core alone: the core's Batch, the real process
// runner and the real encoder, on clips the encoder makes here. No window takes
// part; the test listens to the batch as a front end would.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/batch/batch.h"
#include "core/batch/batch_messages.h"
#include "core/files/file_text.h"
#include "platform/files/posix_file_identities.h"
#include "platform/files/posix_temporary_outputs.h"
#include "platform/processes/qt_alarms.h"
#include "platform/processes/qt_runner.h"
#include "support/batch_names.h"
#include "support/qt_event_loop.h"
#include "support/run_tool.h"
#include "support/temp_folder.h"

namespace vantreo::test {
namespace {

// Writes the batch's events down as short lines ("started", "encoding I",
// "progress I", "ended I OUTCOME", "finished OUTCOME,...", "stopped REASON PATH",
// "asked OUTPUT", "refused TEXT") and answers questions from a script.
class Recorder : public BatchListener {
 public:
  // Holds the lines of successive batches one after another; a test that runs a second batch
  // remembers the size before it.
  std::vector<std::string> log;
  // Set by the fixture's constructor; a question that arrives while it is null fails the test.
  Batch* batch = nullptr;  // the batch the answers go to
  // Taken from the front, one for each question about an existing output.
  std::deque<OutputAnswer> answers;
  // Empty until a batch finishes. A stop or a cancel leaves it as it was.
  std::optional<std::vector<Job>> finishedJobs;
  // Keyed by the job's index and not emptied when a new batch starts, so times of a second batch
  // would follow those of the first.
  std::map<std::size_t, std::vector<double>> times;  // progress times per job
  // Called after the line is in the log and while the batch is still inside its event, so a test
  // can change files at an exact moment.
  std::function<void(const std::string&)> afterEvent;

  // Answers from within the question itself, so the batch has to accept an answer before this call
  // returns.
  void AskExistingOutput(const std::string& output) override {
    Note("asked " + output);
    ASSERT_NE(batch, nullptr);
    if (answers.empty()) {
      ADD_FAILURE() << "unexpected question about " << output;
      // Stopping ends the batch, so a test with a missing answer fails with this message instead
      // of waiting for an end that cannot come.
      return batch->AnswerExistingOutput(OutputAnswer::StopBatch);
    }
    const OutputAnswer answer = answers.front();
    // Taken off before the answer is given, because the answer may lead straight to the next
    // question, which must find its own answer in front.
    answers.pop_front();
    batch->AnswerExistingOutput(answer);
  }
  void BatchStarted(const std::vector<Job>&) override { Note("started"); }
  void EncodingStarted(const std::vector<Job>&, std::size_t index) override {
    Note("encoding " + std::to_string(index));
  }
  void EncodingProgress(const std::vector<Job>&, std::size_t index, const std::vector<double>& more) override {
    // Each event's times are added to those already there, so the last element is the latest
    // progress of the job.
    times[index].insert(times[index].end(), more.begin(), more.end());
    Note("progress " + std::to_string(index));
  }
  void EncodingEnded(const std::vector<Job>& jobs, std::size_t index) override {
    Note("ended " + std::to_string(index) + " " + OutcomeName(jobs[index].outcome));
  }
  void BatchStopped(StopReason reason, const std::string& path) override {
    // The path is left out together with its blank when it is empty, so the line then ends with
    // the reason.
    Note("stopped " + ReasonName(reason) + (path.empty() ? "" : " " + path));
  }
  void BatchFinished(const std::vector<Job>& jobs) override {
    // A copy, since the test reads the jobs after this call has returned.
    finishedJobs = jobs;
    std::string outcomes;
    // Joins the outcomes in job order with commas but no blanks, as in "Converted,Failed".
    for (const Job& job : jobs) outcomes += (outcomes.empty() ? "" : ",") + OutcomeName(job.outcome);
    Note("finished " + outcomes);
  }
  void JobRefused(const std::vector<Job>& jobs, std::size_t index) override {
    // The question mark shows a refused job without a problem; it matches no expected line and so
    // fails the comparison.
    Note("refused " + std::to_string(index) + " " + (jobs[index].problem ? ReasonName(*jobs[index].problem) : "?"));
  }
  // Carries no job index, which tells this line from the one JobRefused writes.
  void CommandRefused(const CommandError& error) override { Note("refused " + error.description); }

  bool Saw(const std::string& line) const {
    for (const std::string& seen : log)
      if (seen == line) return true;
    return false;
  }
  // Looks at the last line alone. The "started" of a following batch makes it false again, so one
  // recorder can be waited on several times. A cancel writes no line, so waiting for the end after
  // one would not succeed.
  bool Ended() const {
    return !log.empty() && (log.back().rfind("finished", 0) == 0 || log.back().rfind("stopped", 0) == 0);
  }
  // The log from line `from` on, without the progress lines (their number
  // depends on the machine's speed).
  std::vector<std::string> Events(std::size_t from = 0) const {
    // The start is a position in the full log, progress lines included, so take it from log.size()
    // and not from the size of an earlier result.
    std::vector<std::string> events;
    for (std::size_t i = from; i < log.size(); ++i)
      if (log[i].rfind("progress", 0) != 0) events.push_back(log[i]);
    return events;
  }

 private:
  void Note(const std::string& line) {
    // The line is stored before the hook runs, so the hook sees a log that already holds it.
    log.push_back(line);
    if (afterEvent) afterEvent(line);
  }
};

// Makes a clip of a test picture (or black) and a tone with the encoder
// itself, in H.264 8-bit 4:2:0 unless another codec and pixel format are given.
bool MakeClip(const std::string& path, const std::string& size, int rate, double seconds, bool black = false,
              const QString& codec = "libx264", const QString& pixelFormat = "yuv420p") {
  const QString duration = QString::number(seconds);
  // Gives for instance "testsrc2=size=640x480:rate=25:duration=2". The moving test picture gives
  // the encoder real work, while the black one is a still background for subtitles.
  const QString picture = QString::fromStdString((black ? "color=c=black:size=" : "testsrc2=size=") + size +
                                                 ":rate=" + std::to_string(rate) + ":duration=") +
                          duration;
  const ToolResult result = RunTool(
      "ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", picture, "-f", "lavfi", "-i",
                 "sine=frequency=440:sample_rate=44100:duration=" + duration, "-c:v", codec, "-preset",
                 "ultrafast", "-pix_fmt", pixelFormat, "-c:a", "aac", "-shortest", QString::fromStdString(path)});
  // Records the encoder's messages here; the returned false then keeps the suite from making
  // further clips.
  EXPECT_EQ(result.exitCode, 0) << result.errors;
  return result.exitCode == 0;
}

// Numbers stay 0 where ffprobe gives none, as for the width and height of an audio stream.
struct Stream {
  std::string codec;
  int width = 0;
  int height = 0;
  double frameRate = 0;
  std::string profile;
  std::string pixelFormat;
};

// ffprobe's view of a file: its video and audio streams (the first of each).
struct Probe {
  std::optional<Stream> video;
  std::optional<Stream> audio;
};

// Reads "30000/1001" as about 29.97 and "25" as 25, because a text without a slash is taken over
// 1. "0/0", which ffprobe gives for streams without a rate, becomes 0 instead of a division by
// zero.
double RateValue(const std::string& fraction) {
  const std::size_t slash = fraction.find('/');
  const double numerator = std::atof(fraction.substr(0, slash).c_str());
  const double denominator = slash == std::string::npos ? 1 : std::atof(fraction.substr(slash + 1).c_str());
  return denominator == 0 ? 0 : numerator / denominator;
}

Probe ProbeFile(const std::string& path) {
  const ToolResult result =
      RunTool("ffprobe", {"-v", "error", "-show_entries",
                          "stream=codec_type,codec_name,width,height,avg_frame_rate,profile,pix_fmt", "-of", "flat",
                          QString::fromStdString(path)});
  Probe probe;
  // A file that ffprobe cannot read gives a probe without streams, which PlaysOnAPhone then
  // reports as a missing video stream.
  if (result.exitCode != 0) return probe;
  // Lines as: streams.stream.0.codec_name="h264"
  std::map<std::string, std::map<std::string, std::string>> streams;
  std::istringstream text(result.output);
  for (std::string line; std::getline(text, line);) {
    const std::string prefix = "streams.stream.";
    // The prefix is 15 characters long, so in the example the stream number is at 15, this dot at
    // 16 and the equals sign at 27. The field name is then the 10 characters from 17 on.
    const std::size_t dot = line.find('.', prefix.size());
    const std::size_t equals = line.find('=');
    // Lines of another shape are dropped before their positions are used to cut the text.
    if (line.rfind(prefix, 0) != 0 || dot == std::string::npos || equals == std::string::npos) continue;
    std::string value = line.substr(equals + 1);
    // Texts come in quotes and numbers without; both are stored bare.
    if (value.size() >= 2 && value.front() == '"') value = value.substr(1, value.size() - 2);
    streams[line.substr(prefix.size(), dot - prefix.size())][line.substr(dot + 1, equals - dot - 1)] = value;
  }
  for (auto& [index, fields] : streams) {
    // A field that was not printed is created here as an empty text, which reads as 0 in the
    // numeric members.
    Stream stream{fields["codec_name"],         std::atoi(fields["width"].c_str()),
                  std::atoi(fields["height"].c_str()), RateValue(fields["avg_frame_rate"]),
                  fields["profile"],            fields["pix_fmt"]};
    // A later stream of the same kind, such as a cover picture after the film, does not replace
    // the first.
    if (fields["codec_type"] == "video" && !probe.video) probe.video = stream;
    if (fields["codec_type"] == "audio" && !probe.audio) probe.audio = stream;
  }
  return probe;
}

// H.264 and AAC, at most 480 pixels on the longer side, at most 30 frames per
// second, 8-bit 4:2:0 in a profile a phone decodes.
::testing::AssertionResult PlaysOnAPhone(const std::string& path) {
  // The checks run in order and the first that fails gives the message, so a file with several
  // faults names one of them.
  const Probe probe = ProbeFile(path);
  if (!probe.video) return ::testing::AssertionFailure() << path << " has no video stream";
  if (!probe.audio) return ::testing::AssertionFailure() << path << " has no audio stream";
  const Stream& video = *probe.video;
  if (video.codec != "h264") return ::testing::AssertionFailure() << path << ": video " << video.codec;
  if (probe.audio->codec != "aac") return ::testing::AssertionFailure() << path << ": audio " << probe.audio->codec;
  // Both sides are held to 480, so an upright picture is limited as well as a wide one. Zero means
  // that no size was read and fails too.
  if (video.width <= 0 || video.height <= 0 || video.width > 480 || video.height > 480)
    return ::testing::AssertionFailure() << path << ": " << video.width << "x" << video.height;
  // The small margin allows for a rate computed from a fraction; 0 means that it could not be
  // read.
  if (video.frameRate <= 0 || video.frameRate > 30.01)
    return ::testing::AssertionFailure() << path << ": " << video.frameRate << " frames per second";
  if (video.pixelFormat != "yuv420p") return ::testing::AssertionFailure() << path << ": " << video.pixelFormat;
  // The names as ffprobe prints them. "High 10" and "High 4:2:2" are absent, so a file that kept
  // its source's bit depth or chroma fails here too.
  const std::set<std::string> phoneProfiles = {"Constrained Baseline", "Baseline", "Main", "High"};
  if (phoneProfiles.count(video.profile) == 0)
    return ::testing::AssertionFailure() << path << ": profile " << video.profile;
  return ::testing::AssertionSuccess();
}

// The grey picture of the frame at the given second, one byte per pixel.
std::string GreyFrame(const std::string& path, double second) {
  // The raw picture comes through standard output without any header: a 320x240 frame is 76800
  // bytes, row after row. A time past the end yields no frame, so callers check the size before
  // they compare pixels.
  return RunTool("ffmpeg", {"-v", "error", "-ss", QString::number(second), "-i", QString::fromStdString(path),
                            "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "gray", "-"})
      .output;
}

// Encoder processes that are children of this test program.
int EncoderChildren() {
  const std::string parent = std::to_string(getpid());
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::ifstream file(entry.path() / "stat");
    std::string stat;
    // Entries that are not processes have no such file to read, and a process may end between the
    // listing and the opening; both are passed over.
    if (!file || !std::getline(file, stat)) continue;
    // "pid (name) state ppid ...": the name may hold blanks, so cut at the last ')'.
    const auto open = stat.find('('), close = stat.rfind(')');
    if (open == std::string::npos || close == std::string::npos) continue;
    // After the name come the state and then the parent's number, so two reads are enough.
    std::istringstream rest(stat.substr(close + 1));
    std::string state, ppid;
    rest >> state >> ppid;
    // A process in state Z has ended and only waits to be reaped, so it does not count as a
    // running encoder. The comparison with the parent leaves out encoders started by other
    // programs.
    if (stat.substr(open + 1, close - open - 1) == "ffmpeg" && ppid == parent && state != "Z") ++count;
  }
  return count;
}

// Joins a Batch to the real runner, alarms, file identities and temporary files, with a fresh
// folder for each test. The clips are shared, since making them takes longer than copying them.
// Tests queue copies, start a batch and wait until the recorder has seen its end.
class CoreBatchWithTheEncoder : public ::testing::Test {
 protected:
  // The clips are made once, and copied into each test's folder.
  static void SetUpTestSuite() {
    // Comes first because making the clips already runs processes.
    EnsureCoreApplication();
    clips = new TempFolder;
    const auto clip = [](const char* name) { return (clips->path() / name).string(); };
    // The chain stops at the first clip that fails, and clipsMade then stays false, which SetUp
    // turns into a failure of each test.
    clipsMade = MakeClip(clip("vga25.mkv"), "640x480", 25, 2.0) && MakeClip(clip("hd60.mkv"), "1280x720", 60, 1.0) &&
                // Long enough that its encoding run is still under way when it is cancelled.
                MakeClip(clip("long.mkv"), "640x480", 25, 30.0) &&
                MakeClip(clip("black.mkv"), "320x240", 25, 2.0, true) &&
                // What phones film or cameras give: 10-bit HEVC, and 4:2:2.
                MakeClip(clip("hevc10.mkv"), "640x360", 30, 1.0, false, "libx265", "yuv420p10le") &&
                MakeClip(clip("h264_422.mkv"), "640x360", 25, 1.0, false, "libx264", "yuv422p") &&
                MakeClip(clip("h264_10bit.mkv"), "640x360", 25, 1.0, false, "libx264", "yuv420p10le");
  }
  static void TearDownTestSuite() {
    delete clips;
    clips = nullptr;
  }

  CoreBatchWithTheEncoder() {
    EnsureCoreApplication();
    // The recorder is made before the batch, so it can only be given the batch's address here.
    recorder.batch = &batch;
    // Both folders must exist before a test queues a clip or writes an earlier output.
    std::filesystem::create_directories(folder.path() / "src");
    std::filesystem::create_directories(folder.path() / "out");
    // An empty program folder: the encoder is found on PATH.
    std::filesystem::create_directories(folder.path() / "programs");
  }

  // A fatal failure here keeps the test's body from running without its clips.
  void SetUp() override { ASSERT_TRUE(clipsMade) << "the encoder could not make the clips"; }

  // The closing slash is needed, as Output appends the file name to it directly.
  std::string Destination() const { return (folder.path() / "out").string() + "/"; }
  std::string Source(const std::string& name) const { return (folder.path() / "src" / name).string(); }
  std::string Output(const std::string& baseName) const { return Destination() + baseName + ".mp4"; }

  // A copy of a clip made for the suite, under the given name.
  std::string Queue(const std::string& clip, const std::string& name) const {
    // Copying onto an existing file throws, so a name can be used once in a test. As it is a copy,
    // a test may overwrite or remove it without touching the shared clip.
    std::filesystem::copy_file(clips->path() / clip, Source(name));
    return Source(name);
  }

  // Ask is the default, so an output that is unexpectedly present shows up as a question in the
  // log. Tests change further fields of the result before they start the batch.
  BatchRequest Request(const std::vector<std::string>& sources, ExistingOutputs existing = ExistingOutputs::Ask) const {
    BatchRequest request;
    request.sources = SourcesAt(sources);
    request.destination = Destination();
    request.existingOutputs = existing;
    request.language = "English";
    return request;
  }

  bool WaitForTheEnd() { return WaitFor([&] { return recorder.Ended(); }); }

  std::vector<std::string> PartFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path() / "out")) {
      const std::string name = entry.path().filename().string();
      // The length is checked first, since size() - 5 would wrap round for a shorter name and
      // compare would throw.
      if (name.size() >= 5 && name.compare(name.size() - 5, 5, ".part") == 0) names.push_back(name);
    }
    return names;
  }

  static inline TempFolder* clips = nullptr;
  static inline bool clipsMade = false;
  // Declared before the runners, whose initializer uses its path, and therefore removed after the
  // batch and its ports are gone.
  TempFolder folder;
  QtRunnerFactory runners{(folder.path() / "programs").string()};
  QtAlarmFactory alarms;
  PosixFileIdentities identities;
  PosixTemporaryOutputs outputs;
  Recorder recorder;
  // Declared last because it holds on to the ports and the recorder above: they exist before it is
  // made and are still there while it is destroyed.
  Batch batch{BatchPorts{runners, alarms, identities, outputs}, recorder};
};

TEST_F(CoreBatchWithTheEncoder, TwoSourcesAreConverted) {
  const std::string a = Queue("vga25.mkv", "a.mkv");
  const std::string b = Queue("hd60.mkv", "b.mkv");
  batch.StartBatch(Request({a, b}));
  ASSERT_TRUE(WaitForTheEnd());

  // The second encoding starts after the first has ended, so one encoder works at a time.
  EXPECT_EQ(recorder.Events(), (std::vector<std::string>{"started", "encoding 0", "ended 0 Converted", "encoding 1",
                                                          "ended 1 Converted", "finished Converted,Converted"}));
  EXPECT_TRUE(PlaysOnAPhone(Output("a")));
  EXPECT_TRUE(PlaysOnAPhone(Output("b")));
  const Probe probeA = ProbeFile(Output("a")), probeB = ProbeFile(Output("b"));
  ASSERT_TRUE(probeA.video && probeB.video);
  // The longer side shrinks to 480 and the other follows: 640x480 times 0.75 is 480x360, and
  // 1280x720 times 0.375 is 480x270. The rate of 25 stays, while 60 comes down to 30.
  EXPECT_EQ(probeA.video->width, 480);
  EXPECT_EQ(probeA.video->height, 360);
  EXPECT_NEAR(probeA.video->frameRate, 25, 0.01);
  EXPECT_EQ(probeB.video->width, 480);
  EXPECT_EQ(probeB.video->height, 270);
  EXPECT_NEAR(probeB.video->frameRate, 30, 0.01);

  // What the information runs read, and the progress of both runs.
  ASSERT_TRUE(recorder.finishedJobs.has_value());
  const std::vector<Job>& jobs = *recorder.finishedJobs;
  ASSERT_TRUE(jobs[0].media && jobs[1].media);
  EXPECT_EQ(jobs[0].media->width, 640);
  EXPECT_EQ(jobs[0].media->durationSeconds, 2);
  EXPECT_NEAR(jobs[1].media->frameRate, 60, 0.01);
  for (std::size_t index : {std::size_t{0}, std::size_t{1}}) {
    SCOPED_TRACE(index);
    ASSERT_FALSE(recorder.times[index].empty());
    // The clips last 2 and 1 seconds, so the last time must lie clearly past the start even for
    // the shorter one. The number of progress events is left open.
    EXPECT_GT(recorder.times[index].back(), 0.5);
  }
  EXPECT_TRUE(PartFiles().empty());
  EXPECT_EQ(batch.Phase(), BatchPhase::Idle);
  EXPECT_EQ(EncoderChildren(), 0);
}

// Left to itself the encoder keeps a source's bit depth and chroma, and gives
// High 10 or High 4:2:2 files that no phone plays.
TEST_F(CoreBatchWithTheEncoder, TenBitAnd422SourcesGiveEightBit420Files) {
  const std::vector<std::string> sources = {Queue("hevc10.mkv", "hevc10.mkv"), Queue("h264_422.mkv", "h264_422.mkv"),
                                            Queue("h264_10bit.mkv", "h264_10bit.mkv")};
  for (const std::string& source : sources) {
    const Probe probe = ProbeFile(source);
    ASSERT_TRUE(probe.video);
    // Checks the clips themselves: if one were already 8-bit 4:2:0, its conversion would show
    // nothing.
    ASSERT_NE(probe.video->pixelFormat, "yuv420p") << "the source is " << probe.video->pixelFormat;
  }
  batch.StartBatch(Request(sources));
  ASSERT_TRUE(WaitForTheEnd());
  EXPECT_EQ(recorder.Events().back(), "finished Converted,Converted,Converted");
  for (const char* name : {"hevc10", "h264_422", "h264_10bit"}) EXPECT_TRUE(PlaysOnAPhone(Output(name)));
}

// Runs two batches on the same source: the declined one must leave the earlier output as it was,
// and the second must replace it.
TEST_F(CoreBatchWithTheEncoder, OverwriteQuestionAnsweredNoThenYes) {
  const std::string a = Queue("vga25.mkv", "a.mkv");
  // Plain text instead of a video, so that its survival can be compared exactly and its
  // replacement is certain to show.
  std::ofstream(Output("a"), std::ios::binary) << "earlier output";

  recorder.answers = {OutputAnswer::StopBatch};
  batch.StartBatch(Request({a}));
  ASSERT_TRUE(WaitForTheEnd());
  EXPECT_EQ(recorder.Events(), (std::vector<std::string>{"started", "asked " + Output("a"),
                                                          "stopped OverwriteDeclined " + Output("a")}));
  EXPECT_EQ(ReadFileText(Output("a")), "earlier output");
  EXPECT_TRUE(PartFiles().empty());

  // The place in the log where the second batch begins; the lines before it belong to the declined
  // one.
  const std::size_t second = recorder.log.size();
  recorder.answers = {OutputAnswer::Replace};
  batch.StartBatch(Request({a}));
  ASSERT_TRUE(WaitForTheEnd());
  EXPECT_EQ(recorder.Events(second), (std::vector<std::string>{"started", "asked " + Output("a"), "encoding 0",
                                                                "ended 0 Converted", "finished Converted"}));
  EXPECT_TRUE(PlaysOnAPhone(Output("a")));
  EXPECT_TRUE(PartFiles().empty());
}

TEST_F(CoreBatchWithTheEncoder, SourcesThatChangedBeforeTheirEncodingAreReadAgain) {
  const std::string a = Queue("vga25.mkv", "a.mkv");
  const std::string b = Queue("vga25.mkv", "b.mkv");
  const std::string c = Queue("vga25.mkv", "c.mkv");
  const std::string d = Queue("vga25.mkv", "d.mkv");
  // The information runs have passed; before the encoding runs, b turns to
  // garbage and c goes: both are read again, and refused for what they are now.
  recorder.afterEvent = [&](const std::string& line) {
    // By this line each source has passed its information run and a has begun to encode, so the
    // changes fall between the reading of b and c and their encoding.
    if (line != "encoding 0") return;
    std::ofstream(b, std::ios::binary | std::ios::trunc) << "this is not a video any more";
    std::filesystem::remove(c);
  };
  BatchRequest request = Request({a, b, c, d});
  // With FailFile a refused source fails by itself and the batch goes on, so d is still reached.
  request.sourceProblems = SourceProblems::FailFile;
  batch.StartBatch(request);
  ASSERT_TRUE(WaitForTheEnd());

  // The refusal of c is logged after d's encoding has started, not before it. The comparison is
  // exact, so a change to that order shows here.
  EXPECT_EQ(recorder.Events(),
            (std::vector<std::string>{"started", "encoding 0", "ended 0 Converted", "refused 1 UnreadableSource",
                                      "encoding 3", "refused 2 SourceMissing", "ended 3 Converted",
                                      "finished Converted,Failed,Failed,Converted"}));
  ASSERT_TRUE(recorder.finishedJobs.has_value());
  EXPECT_EQ(FailedSources(*recorder.finishedJobs), (std::vector<std::string>{b, c}));
  EXPECT_TRUE(PlaysOnAPhone(Output("a")));
  EXPECT_TRUE(PlaysOnAPhone(Output("d")));
  EXPECT_FALSE(std::filesystem::exists(Output("b")));
  EXPECT_FALSE(std::filesystem::exists(Output("c")));
  EXPECT_TRUE(PartFiles().empty());
}

TEST_F(CoreBatchWithTheEncoder, CancelDuringTheSecondEncodingLeavesNothingBehind) {
  // The output that the cancelled run was to replace; it must outlast the cancel unchanged.
  std::ofstream(Output("b"), std::ios::binary) << "earlier output of b";
  const std::string a = Queue("vga25.mkv", "a.mkv");
  const std::string b = Queue("long.mkv", "b.mkv");
  batch.StartBatch(Request({a, b}, ExistingOutputs::Replace));
  ASSERT_TRUE(WaitFor([&] { return recorder.Saw("encoding 1"); }));
  // The event comes before the process is sure to be running, so the test waits for the process
  // itself: the cancel is meant to hit a live encoder.
  ASSERT_TRUE(WaitFor([&] { return EncoderChildren() == 1; }));
  ASSERT_FALSE(recorder.Ended());
  // The one temporary file belongs to b; a's went when its output was completed.
  EXPECT_EQ(PartFiles().size(), 1u);

  batch.Cancel();
  // The batch is idle as soon as Cancel returns, although the encoder process may still be alive.
  EXPECT_EQ(batch.Phase(), BatchPhase::Idle);
  // The stopped encoder is ended and reaped by the event loop, never waited for.
  EXPECT_TRUE(WaitFor([] { return EncoderChildren() == 0; }));
  // Its temporary file goes once it has ended, never before: an encoder still
  // starting could create it again.
  EXPECT_TRUE(WaitFor([&] { return PartFiles().empty(); }));
  EXPECT_EQ(ReadFileText(Output("b")), "earlier output of b");
  EXPECT_TRUE(PlaysOnAPhone(Output("a")));
  EXPECT_EQ(recorder.Events(), (std::vector<std::string>{"started", "encoding 0", "ended 0 Converted", "encoding 1"}));

  // Nothing of the stopped run arrives while a following batch runs to its end.
  const std::size_t following = recorder.log.size();
  const std::string c = Queue("vga25.mkv", "c.mkv");
  batch.StartBatch(Request({c}));
  ASSERT_TRUE(WaitForTheEnd());
  EXPECT_EQ(recorder.Events(following),
            (std::vector<std::string>{"started", "encoding 0", "ended 0 Converted", "finished Converted"}));
  // The new batch has a single job with index 0, so a "progress 1" could only come from the
  // cancelled run.
  for (std::size_t i = following; i < recorder.log.size(); ++i) EXPECT_NE(recorder.log[i], "progress 1");
  EXPECT_EQ(ReadFileText(Output("b")), "earlier output of b");
  EXPECT_TRUE(PlaysOnAPhone(Output("c")));
  EXPECT_TRUE(PartFiles().empty());
}

TEST_F(CoreBatchWithTheEncoder, CancelDuringTheInformationRunHearsNothingMore) {
  const std::string a = Queue("vga25.mkv", "a.mkv");
  batch.StartBatch(Request({a}));
  // Follows the start without any waiting between, so the information run is cancelled before its
  // result can arrive.
  batch.Cancel();
  EXPECT_EQ(recorder.log, std::vector<std::string>{"started"});
  EXPECT_TRUE(WaitFor([] { return EncoderChildren() == 0; }));

  const std::string c = Queue("vga25.mkv", "c.mkv");
  batch.StartBatch(Request({c}));
  ASSERT_TRUE(WaitForTheEnd());
  // Read from the beginning of the log, so the first "started" is the cancelled batch's, with
  // nothing between it and the second.
  EXPECT_EQ(recorder.Events(), (std::vector<std::string>{"started", "started", "encoding 0", "ended 0 Converted",
                                                          "finished Converted"}));
  EXPECT_FALSE(std::filesystem::exists(Output("a")));
}

// Pixels of the lower third whose brightness differs clearly.
int LowerThirdDifference(const std::string& a, const std::string& b, int width, int height) {
  // For a height of 240 the rows 160 to 239 are compared, where subtitles are drawn: 25600 pixels
  // at a width of 320. Both pictures must hold width times height bytes, which the callers check
  // first.
  int count = 0;
  for (int y = height * 2 / 3; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const std::size_t i = static_cast<std::size_t>(y * width + x);
      // The casts matter where char is signed: a white of 235 would read as -21, only 37 away from
      // a black of 16, and would not be counted. With them the difference is 219.
      if (std::abs(static_cast<unsigned char>(a[i]) - static_cast<unsigned char>(b[i])) > 64) ++count;
    }
  return count;
}

class SubtitlesWithTheEncoder : public CoreBatchWithTheEncoder {
 protected:
  // Converts the sources into a folder of their own with the box as given and
  // returns the grey picture of base's output at one second.
  std::string Convert(const std::vector<std::string>& sources, bool subtitles, const std::string& language,
                      const std::string& outFolder, const std::string& base) {
    // A folder for each conversion keeps the results apart, and no earlier output there can raise
    // a question.
    std::filesystem::create_directories(folder.path() / outFolder);
    BatchRequest request = Request(sources);
    request.destination = (folder.path() / outFolder).string() + "/";
    request.subtitles = subtitles;
    request.language = language;
    const std::size_t from = recorder.log.size();
    batch.StartBatch(request);
    EXPECT_TRUE(WaitForTheEnd());
    EXPECT_EQ(recorder.Events(from).back(), "finished Converted");
    // One second lies inside the 2-second clip and inside the time its subtitle is shown.
    return GreyFrame((folder.path() / outFolder / (base + ".mp4")).string(), 1.0);
  }

  // The size of the black clip. It is already below 480, so the outputs are expected to keep it.
  static constexpr int kWidth = 320, kHeight = 240;
};

// Converts one clip three times: with the box cleared, with it ticked, and with it ticked after
// the file is gone. The first picture is the measure for the other two.
TEST_F(SubtitlesWithTheEncoder, TickedBoxBurnsTheSubtitlesIn) {
  const std::string talk = Queue("black.mkv", "talk.mkv");
  const std::string srt = Source("talk.srt");
  std::ofstream(srt, std::ios::binary) << "1\n00:00:00,000 --> 00:00:02,000\nHELLO SUBTITLE\n";

  const std::string cleared = Convert({talk}, false, "English", "cleared", "talk");
  const std::string ticked = Convert({talk}, true, "English", "ticked", "talk");
  ASSERT_EQ(cleared.size(), static_cast<std::size_t>(kWidth * kHeight));
  ASSERT_EQ(ticked.size(), cleared.size());
  EXPECT_GT(LowerThirdDifference(cleared, ticked, kWidth, kHeight), 200);

  std::filesystem::remove(srt);
  const std::string withoutFile = Convert({talk}, true, "English", "nofile", "talk");
  // Equal to the byte: without a file the ticked box must lead to the same encoding as the cleared
  // one.
  EXPECT_EQ(withoutFile, cleared);
}

TEST_F(SubtitlesWithTheEncoder, EightBitSubtitlesWithANameThatNeedsEscaping) {
  // A name that needs both escaping levels of the filter argument.
  const std::string base = "Bob's movie: part 1, [final];x";
  const std::string source = Queue("black.mkv", base + ".mkv");
  // Windows-1251 text, not UTF-8.
  std::ofstream(Source(base + ".srt"), std::ios::binary)
      << "1\n00:00:00,000 --> 00:00:02,000\n\xcf\xf0\xe8\xe2\xe5\xf2 \xec\xe8\xf0 HELLO\n";
  const std::string ticked = Convert({source}, true, "Russian", "ticked", base);
  // Stands in for a conversion without subtitles. 16 is the brightness of black in limited-range
  // video, and a black some steps away would do no harm, as differences up to 64 are not counted.
  const std::string black(static_cast<std::size_t>(kWidth * kHeight), '\x10');
  ASSERT_EQ(ticked.size(), black.size());
  EXPECT_GT(LowerThirdDifference(black, ticked, kWidth, kHeight), 200);
}

}  // namespace
}  // namespace vantreo::test
