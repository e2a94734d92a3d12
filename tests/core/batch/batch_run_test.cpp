// A batch's walk from Start to its end: the checks before anything runs, the
// commands in order, the job table, the runners it takes and releases, and the
// progress of the encoding runs.

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "batch_fixture.h"
#include "core/media/media_info.h"

namespace vantreo::test {
namespace {

using BatchRun = BatchFixture;

// The runs move only when the test completes them: each completion lets the batch start its next
// command, so the command count grows by one at a time. All information runs come before the first
// encoding, which is why the two sources give info a, info b, encode a, encode b.
TEST_F(BatchRun, TwoSourcesGiveFourCommandsInOrder) {
  const std::string a = MakeSource("a.avi"), b = MakeSource("b.avi");
  Start({a, b});
  EXPECT_EQ(batch.Phase(), BatchPhase::Info);
  // The count is asserted, not just expected, because the next line indexes the vector and would
  // read past its end if the command were not there.
  ASSERT_EQ(runners.commands.size(), 1u);
  EXPECT_EQ(runners.commands[0], BuildInfoCommand(a));
  CompleteInfo();
  ASSERT_EQ(runners.commands.size(), 2u);
  EXPECT_EQ(runners.commands[1], BuildInfoCommand(b));
  CompleteInfo();

  EXPECT_EQ(batch.Phase(), BatchPhase::Conversion);
  ASSERT_EQ(runners.commands.size(), 3u);
  const std::string temporaryA = RunTemporary();
  EXPECT_TRUE(IsTemporaryOf(temporaryA, Output("a")));
  // Created new and empty before the encoder starts; the output is not there yet.
  EXPECT_EQ(FileBytes(temporaryA), "");
  EXPECT_FALSE(std::filesystem::exists(Output("a")));
  EXPECT_EQ(runners.commands[2], EncodeCommand(a, kSizeOf640x480, temporaryA));
  CompleteEncoding("output of a");
  // The output appears under its own name only when its encoding has completed, and the temporary
  // file is gone by then, so a half-written file never stands under the output's name.
  EXPECT_EQ(FileBytes(Output("a")), EncodedFile("output of a"));
  EXPECT_FALSE(std::filesystem::exists(temporaryA));

  ASSERT_EQ(runners.commands.size(), 4u);
  const std::string temporaryB = RunTemporary();
  EXPECT_TRUE(IsTemporaryOf(temporaryB, Output("b")));
  EXPECT_EQ(runners.commands[3], EncodeCommand(b, kSizeOf640x480, temporaryB));
  CompleteEncoding("output of b");
  EXPECT_EQ(FileBytes(Output("b")), EncodedFile("output of b"));
  EXPECT_FALSE(std::filesystem::exists(temporaryB));

  EXPECT_EQ(runners.commands.size(), 4u);
  EXPECT_EQ(batch.Phase(), BatchPhase::Idle);
  EXPECT_EQ(runners.current, nullptr);
  // Each command has its own runner, and each runner is given back: two information runs and two
  // encodings make four.
  EXPECT_EQ(runners.released, 4);
  EXPECT_TRUE(PartFiles().empty());
  EXPECT_EQ(listener.log, (std::vector<std::string>{"started", "encoding 0", "ended 0 Converted", "encoding 1",
                                                    "ended 1 Converted", "finished Converted,Converted"}));
  ASSERT_TRUE(listener.finishedJobs.has_value());
  ASSERT_EQ(listener.finishedJobs->size(), 2u);
  for (const Job& job : *listener.finishedJobs) {
    SCOPED_TRACE(job.source);
    EXPECT_EQ(job.media, ParseMediaInfo(GoodReport()));
    // Needed besides the comparison above: two empty optionals are equal, so a report that failed
    // to parse on both sides would pass there. It also guards the dereference that follows.
    ASSERT_TRUE(job.media.has_value());
    EXPECT_EQ(job.media->durationSeconds, 5);
    EXPECT_EQ(job.size, kSizeOf640x480);
    EXPECT_EQ(job.outcome, JobOutcome::Converted);
  }
  EXPECT_EQ((*listener.finishedJobs)[0].source, a);
  EXPECT_EQ((*listener.finishedJobs)[0].output, Output("a"));
  EXPECT_EQ((*listener.finishedJobs)[1].source, b);
  EXPECT_EQ((*listener.finishedJobs)[1].output, Output("b"));
}

// The report is what the information run answers; size and capFrameRate are what the encoding
// command must then hold. The source's name only supplies a file with a fitting extension.
struct ReportCase {
  const char* name;
  const char* report;  // a case of the information fixtures
  const char* source;
  FrameSize size;
  bool capFrameRate;
};

void PrintTo(const ReportCase& c, std::ostream* os) { *os << c.name; }

// BatchFixture already brings in the GoogleTest base class, so only the parameter interface is
// added. TestWithParam would bring that base in a second time and make it ambiguous.
class EncodingFollowsTheReport : public BatchFixture, public ::testing::WithParamInterface<ReportCase> {};

TEST_P(EncodingFollowsTheReport, SizeAndRateCap) {
  const ReportCase& c = GetParam();
  const std::string source = MakeSource(c.source);
  Start({source});
  CompleteInfo(InfoReport(c.report));
  ASSERT_EQ(batch.Phase(), BatchPhase::Conversion);
  ASSERT_EQ(runners.commands.size(), 2u);
  EXPECT_EQ(runners.commands.back(), EncodeCommand(source, c.size, RunTemporary(), c.capFrameRate));
  EXPECT_EQ(batch.Jobs()[0].size, c.size);
}

// The longer side comes down to 480 and the other follows in proportion: 1280x720 is scaled by
// 0.375 to 480x270, and the portrait 1080x1920 by 0.25 to 270x480. A frame of 320x240 already fits
// and is not enlarged. Of these rates only 60 is capped; 29.97 and 30 are left alone.
INSTANTIATE_TEST_SUITE_P(
    Reports, EncodingFollowsTheReport,
    ::testing::Values(ReportCase{"Mkv60FpsIsCapped", "mkv_h264_1280x720_60", "a.mkv", {480, 270}, true},
                      ReportCase{"Avi25Fps", "avi_mpeg4_mp3_640x480_25", "a.avi", {480, 360}, false},
                      ReportCase{"Mp4At2997Fps", "mp4_h264high_aac_1920x1080_2997", "a.mp4", {480, 270}, false},
                      ReportCase{"PortraitAt30Fps", "mov_h264_portrait_1080x1920_30", "a.mov", {270, 480}, false},
                      ReportCase{"SmallFrameKept", "flv_default_320x240_25", "a.flv", {320, 240}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// An unknown duration is no reason to refuse a source: the report still parses, and the duration
// is held as 0.
TEST_F(BatchRun, ReportWithoutDurationIsEncodedWithZeroDuration) {
  const std::string source = MakeSource("raw.h264");
  Start({source});
  CompleteInfo(InfoReport("raw_h264_elementary_320x240_25"));
  ASSERT_EQ(batch.Phase(), BatchPhase::Conversion);
  ASSERT_TRUE(batch.Jobs()[0].media.has_value());
  EXPECT_EQ(batch.Jobs()[0].media->durationSeconds, 0);
  // The stream has no sound to take.
  CommandLine expected = EncodeCommand(source, {320, 240}, RunTemporary());
  // The expected command is made with sound and then loses its sound mapping: first the value,
  // then the "-map" that introduced it. The search skips the first four arguments so that a "-map"
  // among them stays. It has to find one, since erasing the end iterator is undefined.
  std::erase(expected.arguments, "0:a:0?");
  expected.arguments.erase(std::find(expected.arguments.begin() + 4, expected.arguments.end(), "-map"));
  EXPECT_EQ(runners.commands.back(), expected);
}

// A null destination differs from "" here: an empty string would be joined to the temporary folder
// and its slash, and so name a folder that exists.
struct CheckCase {
  const char* name;
  bool withSource;
  const char* destination;  // under the temporary folder; nullptr: the empty text
  StopReason reason;
};

void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

class StartChecks : public BatchFixture, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(StartChecks, StopTheBatchBeforeAnythingRuns) {
  const CheckCase& c = GetParam();
  BatchRequest request;
  if (c.withSource) request.sources = {MakeSource("a.avi")};
  request.destination = c.destination == nullptr ? "" : folder.path().string() + "/" + c.destination;
  batch.StartBatch(request);

  // The stop is the only event. No "started" comes before it, so a listener must not count on
  // having seen the start of a batch that it is told has stopped.
  EXPECT_EQ(listener.log, std::vector<std::string>{"stopped " + ReasonName(c.reason)});
  EXPECT_TRUE(runners.commands.empty());
  EXPECT_EQ(runners.released, 0);
  EXPECT_EQ(runners.current, nullptr);
  EXPECT_EQ(batch.Phase(), BatchPhase::Idle);
  EXPECT_TRUE(PartFiles().empty());
}

// The order of the checks shows in EmptyQueueBeforeBadDestination: both the queue and the folder
// are wrong there, and the empty queue is what is reported. A missing folder is refused with or
// without its final slash.
INSTANTIATE_TEST_SUITE_P(
    Requests, StartChecks,
    ::testing::Values(CheckCase{"EmptyQueue", false, "out/", StopReason::NoSources},
                      CheckCase{"EmptyQueueBeforeBadDestination", false, "missing", StopReason::NoSources},
                      CheckCase{"MissingDestination", true, "missing/", StopReason::BadDestination},
                      CheckCase{"MissingDestinationWithoutSlash", true, "missing", StopReason::BadDestination},
                      CheckCase{"EmptyDestination", true, nullptr, StopReason::BadDestination},
                      CheckCase{"DestinationIsAFile", true, "src/a.avi/", StopReason::BadDestination}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BatchRun, AFolderWithoutItsFinalSlashIsThatFolder) {
  const std::string a = MakeSource("a.avi");
  BatchRequest request = Request({a});
  // Takes off the final slash. The batch puts it back in its own copy of the request, as the next
  // check shows, while the caller's request keeps the shorter text.
  request.destination.pop_back();
  batch.StartBatch(request);
  EXPECT_EQ(batch.Request().destination, Destination());
  CompleteInfoRuns(1);
  CompleteEncoding();
  EXPECT_EQ(listener.log.back(), "finished Converted");
  EXPECT_TRUE(std::filesystem::is_regular_file(Output("a")));
}

// The default destination does not exist before the first batch; a batch
// told so creates it, folders above it included, and nothing else does.
TEST_F(BatchRun, AMissingDestinationIsCreatedOnlyWhenTheRequestSaysSo) {
  const std::string a = MakeSource("a.avi");
  // Two levels are missing, "Videos" and the folder in it, so creating only the last one would not
  // be enough.
  const std::string fresh = (folder.path() / "Videos" / "Clipvault").string() + "/";
  BatchRequest request = Request({a});
  request.destination = fresh;
  batch.StartBatch(request);
  EXPECT_EQ(listener.log, std::vector<std::string>{"stopped BadDestination"});
  // The upper folder is checked, since finding it would show that a refused start had already
  // created part of the path.
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "Videos"));

  request.createDestination = true;
  // The same batch object takes the request again with only the flag changed: a stop at the checks
  // leaves it ready for another start.
  batch.StartBatch(request);
  EXPECT_TRUE(std::filesystem::is_directory(fresh));
  CompleteInfoRuns(1);
  CompleteEncoding();
  EXPECT_EQ(listener.log.back(), "finished Converted");
  EXPECT_TRUE(std::filesystem::is_regular_file(fresh + "a.mp4"));
}

TEST_F(BatchRun, JobTableIsMadeAnewAtEachStart) {
  const std::string a = MakeSource("a.avi"), b = MakeSource("b.avi"), c = MakeSource("c.avi");
  Start({a});
  CompleteInfoRuns(1);
  CompleteEncoding();
  ASSERT_EQ(batch.Jobs().size(), 1u);
  ASSERT_EQ(batch.Jobs()[0].outcome, JobOutcome::Converted);

  Start({b, c});
  EXPECT_EQ(batch.Request().sources, SourcesAt({b, c}));
  ASSERT_EQ(batch.Jobs().size(), 2u);
  EXPECT_EQ(batch.Jobs()[0].source, b);
  EXPECT_EQ(batch.Jobs()[0].output, Output("b"));
  EXPECT_EQ(batch.Jobs()[1].source, c);
  // Straight after a start no information run has completed, so no job may hold an outcome or
  // media details, least of all those of the batch before.
  for (const Job& job : batch.Jobs()) {
    EXPECT_EQ(job.outcome, JobOutcome::Pending);
    EXPECT_FALSE(job.media.has_value());
  }
  batch.Cancel();

  // Even a start refused at the first check drops the former table, so Jobs() does not go on
  // showing the two jobs of the cancelled batch.
  Start({});
  EXPECT_TRUE(batch.Jobs().empty());
  EXPECT_EQ(listener.log.back(), "stopped NoSources");
}

TEST_F(BatchRun, OutputsOfAnEarlierBatchAreNotThisBatchsOwn) {
  // The output of a.avi exists once the first batch is done; told to replace
  // existing outputs, the second batch writes it again without a question.
  Start({MakeSource("a.avi")});
  CompleteInfoRuns(1);
  CompleteEncoding("first");
  // Both a.avi and a.mkv give a.mp4, so this batch meets a file that it did not write itself.
  // Replace settles that without a question, and the bytes checked below are those of the second
  // run.
  Start({MakeSource("a.mkv")}, ExistingOutputs::Replace);
  CompleteInfoRuns(1);
  CompleteEncoding("second");
  EXPECT_EQ(FileBytes(Output("a")), EncodedFile("second"));
  EXPECT_EQ(listener.log.back(), "finished Converted");
  // Calling rfind with position 0 looks only at the start of the line, so the result is 0 exactly
  // when the line begins with "asked".
  for (const std::string& line : listener.log) EXPECT_NE(line.rfind("asked", 0), 0u) << line;
}

TEST_F(BatchRun, StartDuringABatchEndsTheFormerOne) {
  Start({MakeSource("a.avi"), MakeSource("b.avi")});
  CompleteInfoRuns(2);
  const std::string temporaryA = RunTemporary();
  // Stands in for what an encoder has written by the time it is interrupted; the next start has to
  // remove it.
  WriteFile(temporaryA, "half written");
  const std::size_t eventsBefore = listener.log.size();

  const std::string c = MakeSource("c.avi");
  Start({c});
  EXPECT_FALSE(std::filesystem::exists(temporaryA));
  // Two information runs and the interrupted encoding. The runner of the new batch is still in use
  // and is not counted.
  EXPECT_EQ(runners.released, 3);
  EXPECT_EQ(batch.Phase(), BatchPhase::Info);
  EXPECT_EQ(runners.commands.back(), BuildInfoCommand(c));
  CompleteInfoRuns(1);
  CompleteEncoding();
  // Only the lines after the mark are compared. They begin with "started", so the former batch
  // ends without an event: no "ended 0" and no "finished" for a.avi or b.avi.
  EXPECT_EQ(std::vector<std::string>(listener.log.begin() + static_cast<std::ptrdiff_t>(eventsBefore),
                                     listener.log.end()),
            (std::vector<std::string>{"started", "encoding 0", "ended 0 Converted", "finished Converted"}));
  EXPECT_FALSE(std::filesystem::exists(Output("a")));
  EXPECT_TRUE(std::filesystem::exists(Output("c")));
  EXPECT_TRUE(PartFiles().empty());
}

TEST_F(BatchRun, CompletionFromAReleasedRunnerChangesNothing) {
  Start({MakeSource("a.avi")});
  CompleteInfoRuns(1);
  ASSERT_NE(runners.current, nullptr);
  // What the last runner reported to; the runner itself goes with its completion.
  RunnerListener& lastListener = runners.current->listener();
  CompleteEncoding("encoded");
  ASSERT_EQ(runners.current, nullptr);
  const std::vector<std::string> log = listener.log;
  const std::size_t commands = runners.commands.size();

  // Three late calls are tried: a piece of progress, a completion with status 0 and one with
  // status 1. Each must leave the log, the commands, the phase and the finished output as they
  // were.
  lastListener.RunOutput("frame=  10 fps=0.0 q=0.0 size=       0kB time=00:00:01.00 bitrate=   1.0kbits/s\r");
  lastListener.RunCompleted(GoodReport(), RunEnd{0, std::nullopt});
  lastListener.RunCompleted("", RunEnd{1, std::nullopt});
  EXPECT_EQ(listener.log, log);
  EXPECT_EQ(runners.commands.size(), commands);
  EXPECT_EQ(batch.Phase(), BatchPhase::Idle);
  EXPECT_EQ(FileBytes(Output("a")), EncodedFile("encoded"));
}

TEST_F(BatchRun, CompletionAfterAStopChangesNothing) {
  Start({MakeSource("a.avi"), MakeSource("b.avi")});
  RunnerListener& lastListener = runners.current->listener();
  // The window's batch stops at the first unreadable source as soon as its
  // run has ended: b's run would be wasted.
  CompleteInfo(InfoReport("text_renamed"));
  ASSERT_EQ(listener.log.back(), "stopped UnreadableSource " + Source("a.avi"));
  const std::vector<std::string> log = listener.log;

  // The late report is a good one on purpose: had the batch still been listening, it could have
  // gone on to another command.
  lastListener.RunCompleted(GoodReport(), RunEnd{1, std::nullopt});
  EXPECT_EQ(listener.log, log);
  EXPECT_EQ(runners.commands.size(), 1u);
  EXPECT_EQ(batch.Phase(), BatchPhase::Idle);
}

// A missing encoder would refuse every later command too: the batch ends at
// once, as after a cancel, and says why.
TEST_F(BatchRun, RefusedInformationCommandEndsTheBatch) {
  runners.refuse = CommandError{"File not found: ffmpeg", "Vantreo runner", 2};
  const std::string a = MakeSource("a.avi");
  Start({a, MakeSource("b.avi")});
  EXPECT_EQ(listener.log, (std::vector<std::string>{"started", "refused File not found: ffmpeg"}));
  ASSERT_EQ(listener.refusals.size(), 1u);
  EXPECT_EQ(listener.refusals[0].source, "Vantreo runner");
  EXPECT_EQ(listener.refusals[0].number, 2);
  // The fake records a command even when it refuses it, so a single entry means that the batch
  // tried a.avi and did not go on to b.avi.
  EXPECT_EQ(runners.commands, std::vector<CommandLine>{BuildInfoCommand(a)});
  EXPECT_EQ(batch.Phase(), BatchPhase::Idle);
  EXPECT_EQ(runners.current, nullptr);
}

TEST_F(BatchRun, RefusedEncodingCommandEndsTheBatchAndLeavesNothing) {
  Start({MakeSource("a.avi"), MakeSource("b.avi")});
  CompleteInfo();
  // Set between the two completions: the first one still has to start b's information run, while
  // the second one leads to the encoding of a.avi, which is then refused.
  runners.refuse = CommandError{"Cannot start ffmpeg", "Vantreo runner", 8};
  CompleteInfo();
  EXPECT_EQ(batch.Phase(), BatchPhase::Idle);
  // The encoding is announced before its command is tried, so a listener may see "encoding 0" with
  // no "ended 0" after it; the refusal is then the last event.
  EXPECT_EQ(listener.log, (std::vector<std::string>{"started", "encoding 0", "refused Cannot start ffmpeg"}));
  EXPECT_EQ(runners.commands.size(), 3u);
  EXPECT_EQ(runners.current, nullptr);
  // The temporary file is made before the encoder starts, so it was there when the command was
  // refused and had to be removed.
  EXPECT_TRUE(PartFiles().empty());
  EXPECT_FALSE(std::filesystem::exists(Output("a")));
}

TEST_F(BatchRun, MoreThanAThousandSourcesAreAllConverted) {
  constexpr std::size_t kSources = 1205;
  std::vector<std::string> sources;
  for (std::size_t i = 0; i < kSources; ++i) sources.push_back(MakeSource("clip" + std::to_string(i) + ".avi"));
  Start(sources);
  ASSERT_EQ(batch.Jobs().size(), kSources);
  // A fatal failure inside a helper only leaves that helper. The macro makes it end this test as
  // well, instead of going on through a thousand more runs.
  ASSERT_NO_FATAL_FAILURE(CompleteInfoRuns(kSources));
  ASSERT_EQ(batch.Phase(), BatchPhase::Conversion);
  for (std::size_t i = 0; i < kSources; ++i) {
    // The source is the argument at index 2 of an encoding command, so this checks that the
    // encodings follow the order of the queue.
    ASSERT_EQ(runners.commands.back().arguments[2], sources[i]);
    ASSERT_NO_FATAL_FAILURE(CompleteEncoding("clip " + std::to_string(i)));
  }

  EXPECT_EQ(runners.commands.size(), 2 * kSources);
  EXPECT_EQ(batch.Phase(), BatchPhase::Idle);
  ASSERT_TRUE(listener.finishedJobs.has_value());
  ASSERT_EQ(listener.finishedJobs->size(), kSources);
  for (std::size_t i = 0; i < kSources; ++i) {
    EXPECT_EQ((*listener.finishedJobs)[i].outcome, JobOutcome::Converted) << i;
    EXPECT_EQ(FileBytes(Output("clip" + std::to_string(i))), EncodedFile("clip " + std::to_string(i))) << i;
  }
  EXPECT_TRUE(PartFiles().empty());
}

// The progress lines of a real encoding run (encoder 5.1, a 60 s AVI).
std::string EncodingReport() {
  const std::optional<std::string> text =
      ReadWholeFile(std::string(VANTREO_FIXTURES_DIR) + "/encoder/encode/5.1/avi_mpeg4_mp3_640x480_25_60s.txt");
  EXPECT_TRUE(text.has_value());
  return text.value_or("");
}

// In seconds, one for each progress line in order. The last, 60.04, lies slightly past the clip's
// 60 s, so a time may exceed the nominal duration.
const std::vector<double> kEncodingReportTimes = {0.30, 4.57, 14.44, 24.82, 34.73, 45.04, 55.44, 60.04};

// Cuts by size alone, through lines and numbers. With pieces of 64 a text of 130 characters goes
// out as 64, 64 and 2, since substr shortens the last one. The size must not be 0, or the loop
// would never end.
void FeedInPieces(FakeRunnerFactory& runners, const std::string& text, std::size_t pieceSize) {
  for (std::size_t at = 0; at < text.size(); at += pieceSize)
    runners.Output(std::string_view(text).substr(at, pieceSize));
}

// The counts are compared first, so that the loop cannot index past the shorter list. The small
// tolerance allows for decimals that have no exact binary form.
void ExpectTimes(const std::vector<double>& times, const std::vector<double>& expected) {
  ASSERT_EQ(times.size(), expected.size());
  for (std::size_t i = 0; i < times.size(); ++i) EXPECT_NEAR(times[i], expected[i], 1e-6) << i;
}

using BatchProgress = BatchFixture;

// Real progress lines are fed during the information run, so it is the phase, not the text, that
// keeps them from the listener. None may be held back either: the log shows no progress once the
// encoding begins.
TEST_F(BatchProgress, PiecesOfInformationRunsAreIgnored) {
  Start({MakeSource("a.avi")});
  FeedInPieces(runners, EncodingReport(), 64);
  EXPECT_TRUE(listener.progress.empty());
  CompleteInfo();
  EXPECT_EQ(listener.log, (std::vector<std::string>{"started", "encoding 0"}));
}

TEST_F(BatchProgress, EncodingPiecesReachTheListenerWithTheirTimes) {
  // From a single character at a time to very large pieces, the same times must come out, so a
  // line cut between pieces has to be kept until its rest arrives.
  for (const std::size_t pieceSize : {std::size_t{1}, std::size_t{7}, std::size_t{500}, std::size_t{100000}}) {
    SCOPED_TRACE(pieceSize);
    listener.progress.clear();
    // From the second round on, a.mp4 is there from the round before; Replace keeps the batch from
    // asking about it.
    Start({MakeSource("a.avi")}, ExistingOutputs::Replace);
    CompleteInfoRuns(1);
    FeedInPieces(runners, EncodingReport(), pieceSize);
    ExpectTimes(listener.AllTimes(), kEncodingReportTimes);
    for (const auto& [index, times] : listener.progress) {
      EXPECT_EQ(index, 0u);
      // A piece that completes no time raises no event, so a listener can read the last time of an
      // event without checking for an empty list.
      EXPECT_FALSE(times.empty());
    }
    CompleteEncoding();
  }
}

TEST_F(BatchProgress, EachEncodingRunReportsUnderItsOwnJob) {
  Start({MakeSource("a.avi"), MakeSource("b.avi")});
  CompleteInfoRuns(2);
  FeedInPieces(runners, EncodingReport(), 300);
  CompleteEncoding("a", 0, kEncodingReportTimes.back());
  // Marks where the first run's events end: those before it must carry job 0 and those after it
  // job 1.
  const std::size_t firstRun = listener.progress.size();
  FeedInPieces(runners, EncodingReport(), 300);
  CompleteEncoding("b", 0, kEncodingReportTimes.back());

  ASSERT_GT(firstRun, 0u);
  ASSERT_GT(listener.progress.size(), firstRun);
  for (std::size_t i = 0; i < listener.progress.size(); ++i)
    EXPECT_EQ(listener.progress[i].first, i < firstRun ? 0u : 1u) << i;
  // The second run starts again at 0.30 and gives all eight times, sixteen in total, so nothing of
  // the first run's text or times may carry over into it.
  std::vector<double> twice = kEncodingReportTimes;
  twice.insert(twice.end(), kEncodingReportTimes.begin(), kEncodingReportTimes.end());
  ExpectTimes(listener.AllTimes(), twice);
  // Progress comes between the start and the end of its run.
  std::vector<std::string> order;
  // How many progress events there are depends on where the pieces are cut, so neighbouring equal
  // lines are folded into one before the order is compared.
  for (const std::string& line : listener.log)
    if (order.empty() || order.back() != line) order.push_back(line);
  EXPECT_EQ(order, (std::vector<std::string>{"started", "encoding 0", "progress 0", "ended 0 Converted", "encoding 1",
                                             "progress 1", "ended 1 Converted", "finished Converted,Converted"}));
}

TEST_F(BatchProgress, TextWithoutProgressLinesRaisesNoEvent) {
  Start({MakeSource("a.avi")});
  CompleteInfoRuns(1);
  runners.Output(GoodReport());
  // A progress line whose time is N/A counts as no time at all; reporting it as 0 would make the
  // progress jump back.
  runners.Output("frame=   10 fps=0.0 q=0.0 size=       0kB time=N/A bitrate=N/A speed=N/A    \r");
  EXPECT_TRUE(listener.progress.empty());
}

}  // namespace
}  // namespace vantreo::test
