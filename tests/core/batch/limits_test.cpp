// What the batch does about sources and runs that would never end: only files
// are read, an information run has a time limit, and an encoding run whose
// progress time stands still is given up.

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include "batch_fixture.h"
#include "core/batch/encoding_schedule.h"

namespace vantreo::test {
namespace {

// Both defaults are a minute, so an alarm's time alone does not tell which of the two limits it
// was set with; TheLimitsCanBeChanged uses two different values for that.
constexpr std::chrono::milliseconds kInformationLimit{60000};
constexpr std::chrono::milliseconds kStallLimit{60000};

using Limits = BatchFixture;

// Progress lines of the encoder at the given times.
std::string ProgressLine(const std::string& time) {
  // The line ends in a carriage return, as the encoder rewrites its status line in place. Only the
  // time differs between calls, so a change in the alarm can come from nothing else.
  return "frame=  250 fps= 31 q=28.0 size=     900kB time=" + time + " bitrate= 737.3kbits/s speed=1.2x    \r";
}

struct NotAFileCase {
  const char* name;
  std::function<std::string(const std::string& path)> make;  // makes it, returns its path
  const char* reason;                                        // why it is refused
};

// BatchFixture is already a test class, so the parameter comes in through WithParamInterface;
// TestWithParam would add a second Test base.
class SourceThatIsNoFile : public BatchFixture, public ::testing::WithParamInterface<NotAFileCase> {};

// A pipe or a folder would keep the encoder's information run waiting for
// ever; none reaches the encoder.
TEST_P(SourceThatIsNoFile, StopsTheBatchWithoutAnInformationRun) {
  // A readable source goes first, so that the log and the commands show the batch had begun its
  // work: the only run ever started is the one for this file.
  const std::string good = MakeSource("good.avi");
  const std::string odd = GetParam().make(Source("odd.avi"));
  Start({good, odd});
  CompleteInfo();
  EXPECT_EQ(listener.log, (std::vector<std::string>{"started", "stopped " + std::string(GetParam().reason) + " " + odd}));
  EXPECT_EQ(runners.commands, std::vector<CommandLine>{BuildInfoCommand(good)});
  EXPECT_EQ(batch.Phase(), BatchPhase::Idle);
}

// A socket bound at path, left open for the test's life.
std::string BoundSocket(const std::string& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  // These checks are EXPECT and not ASSERT because ASSERT returns without a value, which a
  // function returning a string cannot do. Execution therefore goes on after a failed check.
  EXPECT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // sun_path is a short fixed array, and the strict comparison keeps one byte for the terminating
  // null. Should the path be too long, the copy below stops one byte early and the zeroed address
  // still ends in a null.
  EXPECT_LT(path.size(), sizeof address.sun_path);
  path.copy(address.sun_path, sizeof address.sun_path - 1);
  // Binding is what creates the socket's entry in the file system; the descriptor alone would
  // leave nothing at path.
  EXPECT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  return path;
}

// A link is judged by what it leads to: one to a pipe is no regular file, and one to nothing is
// missing. Each maker returns the path to queue, which for the character device is not the one it
// was given.
INSTANTIATE_TEST_SUITE_P(
    Kinds, SourceThatIsNoFile,
    ::testing::Values(NotAFileCase{"Pipe",
                                   [](const std::string& path) {
                                     EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
                                     return path;
                                   },
                                   "SourceNotRegular"},
                      NotAFileCase{"Folder",
                                   [](const std::string& path) {
                                     std::filesystem::create_directory(path);
                                     return path;
                                   },
                                   "SourceIsFolder"},
                      NotAFileCase{"Missing", [](const std::string& path) { return path; }, "SourceMissing"},
                      NotAFileCase{"LinkToNothing",
                                   [](const std::string& path) {
                                     // The target is never created; a symbolic link can be made
                                     // without one.
                                     std::filesystem::create_symlink(path + ".gone", path);
                                     return path;
                                   },
                                   "SourceMissing"},
                      NotAFileCase{"LinkToAPipe",
                                   [](const std::string& path) {
                                     const std::string pipe = path + ".pipe";
                                     EXPECT_EQ(mkfifo(pipe.c_str(), 0600), 0);
                                     std::filesystem::create_symlink(pipe, path);
                                     return path;
                                   },
                                   "SourceNotRegular"},
                      NotAFileCase{"CharacterDevice", [](const std::string&) { return std::string("/dev/null"); },
                                   "SourceNotRegular"},
                      NotAFileCase{"Socket", BoundSocket, "SourceNotRegular"}),
    [](const auto& info) { return std::string(info.param.name); });

// The encoder gets the path that was queued, not the target the link resolves to.
TEST_F(Limits, ALinkToAFileIsAFile) {
  const std::string target = MakeSource("target.avi");
  const std::string link = Source("link.avi");
  std::filesystem::create_symlink(target, link);
  Start({link});
  EXPECT_EQ(runners.commands, std::vector<CommandLine>{BuildInfoCommand(link)});
}

// Without a request for several at once, information runs follow one another. That is why one
// alarm is set here, and why b's run never starts once a has stopped the batch.
TEST_F(Limits, AnInformationRunThatNeverEndsCountsAsAnUnreadableSource) {
  const std::string a = MakeSource("a.avi");
  Start({a, MakeSource("b.avi")});
  ASSERT_EQ(alarms.SetCount(), 1u);
  EXPECT_EQ(alarms.alarms.front()->setFor, kInformationLimit);

  alarms.RingSetAlarms();
  EXPECT_EQ(listener.log, (std::vector<std::string>{"started", "stopped UnreadableSource " + a}));
  EXPECT_EQ(runners.Live(), 0u) << "the hanging run is stopped";
  EXPECT_EQ(runners.commands.size(), 1u);
  EXPECT_EQ(alarms.SetCount(), 0u);
}

TEST_F(Limits, EachInformationRunHasALimitOfItsOwn) {
  Start({MakeSource("a.avi"), MakeSource("b.avi")});
  // The batch sets the same alarm again for the next run, so this state counts 2 sets after a's
  // run has ended and b's has begun.
  const std::shared_ptr<FakeAlarmFactory::State> limit = alarms.alarms.front();
  CompleteInfo();
  EXPECT_EQ(limit->sets, 2);
  EXPECT_EQ(limit->setFor, kInformationLimit);
  batch.Cancel();
  EXPECT_EQ(alarms.SetCount(), 0u) << "a cancelled batch leaves no alarm behind";
}

// The commands are two information runs, a's encoding and, after the alarm, b's encoding, which
// makes four. A stalled encoding fails its own file only, whereas an endless information run stops
// the batch under the same default request.
TEST_F(Limits, AnEncodingWhoseTimeStandsStillIsGivenUpAndTheNextFileRuns) {
  const std::string a = MakeSource("a.avi"), b = MakeSource("b.avi");
  Start({a, b});
  CompleteInfoRuns(2);
  const std::shared_ptr<FakeAlarmFactory::State> stall = alarms.alarms.front();
  ASSERT_EQ(stall->setFor, kStallLimit);
  // The information runs have used this alarm too, so the checks below count from here and not
  // from zero.
  const int setsAtStart = stall->sets;

  // The first time reported counts as movement and sets the alarm again. The same time once more,
  // or output without a time, leaves it running, so an encoder that keeps talking without
  // advancing is still caught.
  runners.Output(ProgressLine("00:00:01.00"));
  EXPECT_EQ(stall->sets, setsAtStart + 1) << "a moving time gives the run another minute";
  runners.Output(ProgressLine("00:00:01.00"));
  runners.Output("[hls @ 0x55] Opening 'live.m3u8' for reading\n");
  EXPECT_EQ(stall->sets, setsAtStart + 1) << "a time that stands still does not";

  // Taken before the alarm rings, because b's run starts at once after it and has a temporary file
  // of its own.
  const std::string temporary = RunTemporary();
  alarms.RingSetAlarms();
  EXPECT_FALSE(std::filesystem::exists(temporary));
  EXPECT_FALSE(std::filesystem::exists(Output("a")));
  ASSERT_EQ(runners.commands.size(), 4u) << "b's encoding run follows";
  EXPECT_EQ(runners.Live(), 1u) << "a's run is stopped";
  CompleteEncoding();
  EXPECT_EQ(listener.log.back(), "finished Failed,Converted");
}

// The first value limits the information run and the second the encoding; being different, they
// would show a mix-up. They must be set before the batch starts the run they are to apply to.
TEST_F(Limits, TheLimitsCanBeChanged) {
  batch.SetLimits(BatchLimits{std::chrono::milliseconds(1500), std::chrono::milliseconds(2500)});
  Start({MakeSource("a.avi")});
  EXPECT_EQ(alarms.alarms.front()->setFor, std::chrono::milliseconds(1500));
  CompleteInfo();
  EXPECT_EQ(alarms.alarms.front()->setFor, std::chrono::milliseconds(2500));
}

TEST_F(Limits, AnOutputNameThatIsAFolderStopsTheBatchBeforeAnyQuestion) {
  const std::string a = MakeSource("a.avi");
  std::filesystem::create_directory(Output("a"));
  // An answer to replace lies ready, yet the folder is refused all the same and is still there at
  // the end.
  listener.answers = {OutputAnswer::Replace};
  Start({a});
  CompleteInfo();
  EXPECT_EQ(listener.log, (std::vector<std::string>{"started", "stopped OutputIsFolder " + Output("a")}));
  EXPECT_TRUE(std::filesystem::is_directory(Output("a")));
}

// The command line goes on past a source it cannot convert.
class FailingFiles : public BatchFixture {
 protected:
  // Sets the policy that turns a source problem into a failure of that file. With the request that
  // Start makes, the same problem stops the whole batch.
  void StartFailingFiles(const std::vector<std::string>& sources) {
    BatchRequest request = Request(sources);
    request.sourceProblems = SourceProblems::FailFile;
    batch.StartBatch(request);
  }
};

// Queue indexes in the log follow the list passed below: 0 is missing, 1 garbage, 2 taken, 3
// itself, 4 good and 5 the file of the same name. All refusals come before the first encoding, and
// the final list keeps queue order.
TEST_F(FailingFiles, EveryKindOfProblemFailsItsFileAndTheOthersConvert) {
  const std::string missing = Source("missing.avi");
  const std::string garbage = MakeSource("garbage.avi");
  const std::string folderOutput = MakeSource("taken.avi");
  std::filesystem::create_directory(Output("taken"));
  // This source lies exactly where its own output would go, so converting it would overwrite the
  // source. Its content is compared at the end to show it was left alone.
  const std::string itself = Output("itself");
  WriteFile(itself, "source");
  const std::string good = MakeSource("good.avi");
  // Beside src/, and so converted to the same output as good.avi: nobody is
  // there to say whether it may replace good.avi's.
  const std::string sameName = folder.Write("good.mkv", "");
  StartFailingFiles({missing, garbage, folderOutput, itself, good, sameName});
  // The missing file is refused at once; then five information runs.
  CompleteInfo(InfoReport("text_renamed"));
  // The four runs left are those for taken, itself, good and the file of the same name. Their
  // problems lie in the output, so they are read like any other source before being refused.
  CompleteInfoRuns(4);
  CompleteEncoding("from good.avi");
  EXPECT_EQ(listener.log,
            (std::vector<std::string>{"started", "refused 0 SourceMissing", "refused 1 UnreadableSource",
                                      "refused 2 OutputIsFolder", "refused 3 SameFile", "refused 5 OutputTaken",
                                      "encoding 4", "ended 4 Converted", "finished Failed,Failed,Failed,Failed,Converted,Failed"}));
  EXPECT_EQ(FileBytes(itself), "source");
  EXPECT_EQ(FileBytes(Output("good")), EncodedFile("from good.avi"));
}

// A file the encoder cannot read is refused for what it is, never told that
// another file of the batch takes its output's name.
TEST_F(FailingFiles, AnUnreadableSourceIsNamedAsSuchBeforeItsOutputsName) {
  const std::string good = MakeSource("clip.avi");
  // Without its extension clip.avi has the same stem as clip, so both would be written to the same
  // output. Were names checked first, index 1 would be refused as OutputTaken instead of
  // UnreadableSource.
  const std::string notes = MakeSource("clip");
  StartFailingFiles({good, notes});
  CompleteInfo();
  CompleteInfo(InfoReport("text_renamed"));
  CompleteEncoding("from clip.avi");
  EXPECT_EQ(listener.log, (std::vector<std::string>{"started", "refused 1 UnreadableSource", "encoding 0",
                                                    "ended 0 Converted", "finished Converted,Failed"}));
  ASSERT_TRUE(listener.finishedJobs.has_value());
  // The detail is the encoder's own error line, so it shows the path in the recorded report and
  // not the path of this test's source.
  EXPECT_EQ(listener.finishedJobs->at(1).problemDetail,
            "/home/user/Videos/text_renamed.avi: Invalid data found when processing input");
}

// The alarm ends a's run and b's takes its place, so the CompleteInfo that follows answers for b.
TEST_F(FailingFiles, AnInformationRunThatNeverEndsFailsOnlyItsFile) {
  StartFailingFiles({MakeSource("a.avi"), MakeSource("b.avi")});
  alarms.RingSetAlarms();
  CompleteInfo();
  CompleteEncoding();
  EXPECT_EQ(listener.log,
            (std::vector<std::string>{"started", "refused 0 UnreadableSource", "encoding 1", "ended 1 Converted",
                                      "finished Failed,Converted"}));
}

// No run is ever started, so nothing is left to complete: the batch must have finished by the time
// StartBatch returns, with every job in its result.
TEST_F(FailingFiles, ThousandsOfMissingFilesAreRefusedWithoutRunningAnything) {
  std::vector<std::string> sources;
  for (int i = 0; i < 5000; ++i) sources.push_back(Source("missing-" + std::to_string(i) + ".avi"));
  StartFailingFiles(sources);
  EXPECT_TRUE(runners.commands.empty());
  ASSERT_TRUE(listener.finishedJobs.has_value());
  ASSERT_EQ(listener.finishedJobs->size(), sources.size());
  for (const Job& job : *listener.finishedJobs) EXPECT_EQ(job.problem, StopReason::SourceMissing);
}

// Several encoders side by side once every information run is done.
class SideBySide : public BatchFixture {
 protected:
  // On return the commands from 0 to count - 1 are the information runs, and the encoders begin at
  // index count. With five files, Finish(5) therefore ends the first encoder started.
  void StartSideBySide(std::size_t count, std::size_t atOnce) {
    for (std::size_t i = 0; i < count; ++i) sources.push_back(MakeSource("s" + std::to_string(i) + ".avi"));
    BatchRequest request = Request(sources);
    request.encodersAtOnce = atOnce;
    batch.StartBatch(request);
    CompleteInfoRuns(count);
  }
  // The encoder of commands[command] writes its file and exits.
  // The encoder of that command writes a whole MP4 as long as its source.
  void Finish(std::size_t command, int exitStatus = 0) {
    // The temporary file is the last argument of the encoder's command. The reference points into
    // runners.commands, which can grow when Complete starts the next run, so it must not be used
    // after that call.
    const std::string& temporary = runners.commands[command].arguments.back();
    double seconds = 5;
    // Finds the job by the file name its output shares with the temporary. The MP4 has to last as
    // long as that job's source, or the check of the written file would fail it as cut short; 5
    // seconds serve when no job matches.
    for (const Job& job : batch.Jobs())
      if (PathFileName(temporary) == PathFileName(job.output) && job.media)
        seconds = job.media->durationSeconds;
    // The file must be in place before the run is completed, since its end is what makes the batch
    // check the result.
    WriteFile(temporary, EncodedFile("encoded", seconds));
    runners.Complete(command, "", exitStatus);
  }
  // StartSideBySide appends to this list. Tests that need another request fill it themselves and
  // start the batch without that helper.
  std::vector<std::string> sources;
};

// Commands 5, 6 and 7 encode s0, s1 and s2. Finish(6) lets s3 start as command 8, and the failed
// Finish(5, 1) lets s4 start as command 9: a failure frees its place just as a success does. The
// failed file is s0, hence the first outcome in the last line.
TEST_F(SideBySide, UpToTheAskedNumberRunAtOnceAndEachFinishedOneMakesRoom) {
  StartSideBySide(5, 3);
  // Five information runs, then three encoders at once.
  ASSERT_EQ(runners.commands.size(), 8u);
  EXPECT_EQ(runners.Live(), 3u);
  EXPECT_EQ(listener.log.back(), "encoding 2");

  Finish(6);
  ASSERT_EQ(runners.commands.size(), 9u) << "s3 follows the first one to finish";
  EXPECT_EQ(runners.Live(), 3u);
  Finish(5, 1);
  Finish(7);
  Finish(8);
  EXPECT_EQ(batch.Phase(), BatchPhase::Conversion) << "s4 still runs";
  Finish(9);
  EXPECT_EQ(listener.log.back(), "finished Failed,Converted,Converted,Converted,Converted");
  EXPECT_EQ(runners.Live(), 0u);
  EXPECT_TRUE(PartFiles().empty());
}

// Two information runs and two encoders make four commands, although eight encoders were allowed.
TEST_F(SideBySide, NeverMoreEncodersThanFiles) {
  StartSideBySide(2, 8);
  EXPECT_EQ(runners.commands.size(), 4u);
  EXPECT_EQ(runners.Live(), 2u);
}

// Command 2 encodes s0 and command 3 encodes s1. The output arrives in the reverse order, so each
// report must carry the index of its own file and not that of the latest or first run.
TEST_F(SideBySide, ProgressComesUnderEachRunsOwnFile) {
  StartSideBySide(2, 2);
  runners.Output(3, ProgressLine("00:00:02.00"));
  runners.Output(2, ProgressLine("00:00:01.00"));
  ASSERT_EQ(listener.progress.size(), 2u);
  EXPECT_EQ(listener.progress[0], (std::pair<std::size_t, std::vector<double>>{1, {2.0}}));
  EXPECT_EQ(listener.progress[1], (std::pair<std::size_t, std::vector<double>>{0, {1.0}}));
}

// Commands 4, 5 and 6 encode s0 to s2. Ending command 4 lets s3 start, so there are again three
// temporary files to remove, while the finished output of s0 outlives the cancel.
TEST_F(SideBySide, CancelStopsEveryEncoderAndRemovesEveryTemporaryFile) {
  StartSideBySide(4, 3);
  Finish(4);
  ASSERT_EQ(PartFiles().size(), 3u);
  batch.Cancel();
  EXPECT_EQ(runners.Live(), 0u);
  EXPECT_TRUE(PartFiles().empty());
  EXPECT_TRUE(std::filesystem::exists(Output("s0")));
  EXPECT_EQ(batch.Phase(), BatchPhase::Idle);
}

TEST_F(SideBySide, ARefusedEncoderEndsTheBatchWithTheOthers) {
  for (std::size_t i = 0; i < 3; ++i) sources.push_back(MakeSource("s" + std::to_string(i) + ".avi"));
  BatchRequest request = Request(sources);
  request.encodersAtOnce = 2;
  batch.StartBatch(request);
  CompleteInfoRuns(2);
  // Set only now, when the last information run is already under way, so the refusal can hit
  // nothing but the start of an encoder. A single refusal in the list shows that the second
  // encoder was not tried after it.
  runners.refuse = CommandError{"cannot start", "test", 2};
  CompleteInfo();  // the last information run: the first encoder is refused
  runners.refuse.reset();
  EXPECT_EQ(listener.refusals.size(), 1u);
  EXPECT_EQ(batch.Phase(), BatchPhase::Idle);
  EXPECT_EQ(runners.Live(), 0u);
  EXPECT_TRUE(PartFiles().empty());
}

// The existing output of s1 is kept, so commands 3 and 4 encode s0 and s2. Just two runs are live
// although three are allowed, and the skipped file still has its place in the outcomes.
TEST_F(SideBySide, ASkippedFileTakesNoEncoder) {
  WriteFile(Output("s1"), "kept");
  for (std::size_t i = 0; i < 3; ++i) sources.push_back(MakeSource("s" + std::to_string(i) + ".avi"));
  BatchRequest request = Request(sources, ExistingOutputs::Keep);
  request.encodersAtOnce = 3;
  batch.StartBatch(request);
  CompleteInfoRuns(3);
  EXPECT_EQ(runners.Live(), 2u);
  Finish(3);
  Finish(4);
  EXPECT_EQ(listener.log.back(), "finished Converted,Skipped,Converted");
  EXPECT_EQ(FileBytes(Output("s1")), "kept");
}

// The information runs, too, run side by side; their checks follow in queue
// order once all have ended, whatever order they ended in.
TEST_F(SideBySide, InformationRunsSideBySideAreCheckedInQueueOrder) {
  // With two places, commands 0 and 1 read s0 and s1. Ending 1 starts 2 for s2, and ending 2
  // starts 3 for s3, so the runs end in the order 1, 2, 0, 3 while the log must name the files in
  // queue order.
  for (std::size_t i = 0; i < 4; ++i) sources.push_back(MakeSource("s" + std::to_string(i) + ".avi"));
  BatchRequest request = Request(sources);
  request.sourceProblems = SourceProblems::FailFile;
  request.encodersAtOnce = 2;
  batch.StartBatch(request);
  ASSERT_EQ(runners.commands.size(), 2u);
  EXPECT_EQ(runners.commands[1], BuildInfoCommand(sources[1]));
  EXPECT_EQ(alarms.SetCount(), 2u) << "each run has its own time limit";

  runners.Complete(1, InfoReport("text_renamed"), 1);
  ASSERT_EQ(runners.commands.size(), 3u) << "s2's run takes the free place";
  // The exit status is 1 even for a readable source, because an information run names no output
  // and the encoder counts that as an error. The report decides, not the status.
  runners.Complete(2, GoodReport(), 1);
  runners.Complete(0, InfoReport("text_renamed"), 1);
  EXPECT_EQ(listener.log, std::vector<std::string>{"started"}) << "no check before every run has ended";
  runners.Complete(3, GoodReport(), 1);
  EXPECT_EQ(listener.log, (std::vector<std::string>{"started", "refused 0 UnreadableSource",
                                                    "refused 1 UnreadableSource", "encoding 2", "encoding 3"}));
}

// With several at once the costliest file (duration times output pixels)
// starts first; one at a time keeps queue order. Outcomes stay in queue order.
TEST_F(SideBySide, TheCostliestFilesStartFirst) {
  // 5 s at 480x360, 60 s at 480x360, an hour at 32x32.
  const std::vector<std::string> reports = {GoodReport(), InfoReport("avi_mpeg4_mp3_640x480_25_60s"),
                                            InfoReport("long_1h02m05s_32x32_1fps")};
  // The costs are 5 x 480 x 360 = 864,000 for s0, 60 x 480 x 360 = 10,368,000 for s1 and 3,725 x
  // 32 x 32 = 3,814,400 for s2. That gives the order 1, 2, 0, in which the longest file is not the
  // first.
  for (std::size_t i = 0; i < 3; ++i) sources.push_back(MakeSource("s" + std::to_string(i) + ".avi"));
  struct Case {
    std::size_t atOnce;
    std::vector<std::size_t> started;
  };
  for (const Case& c : {Case{1, {0, 1, 2}}, Case{2, {1, 2, 0}}, Case{3, {1, 2, 0}}}) {
    SCOPED_TRACE(c.atOnce);
    // Command indexes start again at 0 in each round, so 0 to 2 are information runs and encoders
    // begin at 3. The outputs of the round before are still there, which is why the request
    // replaces them.
    runners.ClearCommands();
    listener.log.clear();
    BatchRequest request = Request(sources, ExistingOutputs::Replace);
    request.encodersAtOnce = c.atOnce;
    batch.StartBatch(request);
    for (std::size_t i = 0; i < 3; ++i) CompleteInfo(reports[i]);
    // Each encoding run that ends makes room for the next one.
    for (std::size_t command = 3; command < runners.commands.size(); ++command) Finish(command);
    std::vector<std::string> started;
    // rfind with position 0 matches only at the start of the line, so the lines for refused, ended
    // and finished files are left out.
    for (const std::string& line : listener.log)
      if (line.rfind("encoding ", 0) == 0) started.push_back(line);
    std::vector<std::string> expected;
    for (const std::size_t i : c.started) expected.push_back("encoding " + std::to_string(i));
    EXPECT_EQ(started, expected);
    EXPECT_EQ(listener.log.back(), "finished Converted,Converted,Converted");
  }
}

// The size set here is that of the output frame, which the cost is worked out from; the source's
// own dimensions stay unset.
Job CostedJob(double seconds, int width, int height, JobOutcome outcome = JobOutcome::Pending) {
  Job j;
  MediaInfo media;
  media.durationSeconds = seconds;
  j.media = media;
  j.size = FrameSize{width, height};
  j.outcome = outcome;
  return j;
}

// The jobs in the order a queue gives them back, with a job taken out and
// one that joins late (costliest of all) on the way.
std::vector<std::size_t> QueueOrder(bool costliestFirst) {
  // By duration times pixels the costs are 1,728,000, 17,280,000, 2,592,000, 1,728,000, 61,440, 0
  // and 86,400,000. Jobs 0 and 3 tie, and a duration of 0 costs nothing, which puts job 5 last.
  const std::vector<Job> jobs = {CostedJob(10, 480, 360), CostedJob(100, 480, 360), CostedJob(20, 480, 270),
                                 CostedJob(10, 480, 360), CostedJob(60, 32, 32),   CostedJob(0, 480, 360),
                                 CostedJob(500, 480, 360)};
  EncodingQueue queue(costliestFirst);
  for (std::size_t i = 0; i < 6; ++i) queue.Push(i, EncodingCost(jobs[i]));
  // Job 1 would be the costliest of the first six, so the first Pop shows whether it has really
  // gone.
  queue.Erase(1);
  // Job 6 joins after this Pop, so even as the costliest it can come second at best: 2, 6, 0, 3,
  // 4, 5. Pop gives an optional, and reading it directly is valid only while the queue holds a
  // job.
  std::vector<std::size_t> order{*queue.Pop()};
  queue.Push(6, EncodingCost(jobs[6]));
  while (!queue.Empty()) order.push_back(*queue.Pop());
  return order;
}

TEST(EncodingQueue, BatchOrderOrCostliestFirstTiesInBatchOrder) {
  EXPECT_EQ(QueueOrder(false), (std::vector<std::size_t>{0, 2, 3, 4, 5, 6}));
  EXPECT_EQ(QueueOrder(true), (std::vector<std::size_t>{2, 6, 0, 3, 4, 5}));
}

// An encoder that keeps to the CPU set chooses its threads itself: the cores a
// finished one frees go to those left. One whose pool ignores the CPU set is
// held to it: the cores go to the files that run together in proportion to
// their work, so that none of them idles while another still has much to do.
TEST(EncoderThreads, TheirOwnChoiceOrTheCoresByEachFilesShareOfTheWorkThatRunsWithIt) {
  const auto equal = [](std::size_t count) { return std::vector<Job>(count, CostedJob(20, 854, 480)); };
  std::vector<Job> mixed(7, CostedJob(10, 854, 480));
  mixed.push_back(CostedJob(120, 854, 480));
  // The 57 converted files must not count in the shares. Only the three pending ones do, and 8
  // cores / 3 = 2.67 rounds to 3.
  std::vector<Job> lastOfSixty(60, CostedJob(2, 854, 480, JobOutcome::Converted));
  for (std::size_t i = 57; i < 60; ++i) lastOfSixty[i].outcome = JobOutcome::Pending;
  std::vector<Job> unknown = equal(2);
  unknown[0].media.reset();
  unknown[1].media.reset();
  struct Case {
    const char* what;
    std::vector<Job> jobs;
    std::size_t index, encoders;
    // The pool expected when the encoder has to be held to the cores. For the long file, 120 of
    // 190 seconds of work on 8 cores is 5.05, so 5. A short one gets 10 / 190 x 8 = 0.42, which is
    // raised to 1, since 0 would mean the encoder's own choice.
    unsigned cores, pool;
  } const cases[] = {
      {"eight equal files on eight cores: one each", equal(8), 3, 8, 8, 1},
      {"eight equal files, two at a time: half the cores each", equal(8), 0, 2, 8, 4},
      {"two equal files on eight cores", equal(2), 1, 8, 8, 4},
      {"the long file among short ones: most of the cores", mixed, 7, 8, 8, 5},
      {"a short file beside the long one: one", mixed, 0, 8, 8, 1},
      {"the last three of sixty", lastOfSixty, 58, 8, 8, 3},
      {"one file alone: every core", equal(1), 0, 8, 8, 8},
      {"one at a time: every core", equal(8), 0, 1, 8, 8},
      {"a share of every core: every core", mixed, 7, 2, 2, 2},
      {"the cores unknown: the encoder's own choice", equal(8), 0, 8, 0, 0},
      {"no durations: every core", unknown, 0, 8, 8, 8},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EncoderThreads(c.jobs, c.index, c.encoders, c.cores, true), c.pool) << c.what;
    // With the last argument false the result is 0 for the same jobs and cores, which leaves the
    // number of threads to the encoder.
    EXPECT_EQ(EncoderThreads(c.jobs, c.index, c.encoders, c.cores, false), 0u) << c.what;
  }
}

}  // namespace
}  // namespace vantreo::test
