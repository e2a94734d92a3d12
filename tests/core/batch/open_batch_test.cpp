// A batch that files join while it runs, and leave before they are encoded:
// their information runs take free slots first, their checks and questions
// follow the same rules as at the start, and their encodings wait in line.
// Also a source that changes between its information run and its encoding.

#include <filesystem>
#include <string>
#include <vector>

#include "batch_fixture.h"

namespace vantreo::test {
namespace {

using OpenBatch = BatchFixture;

constexpr const char* kLongReport = "avi_mpeg4_mp3_640x480_25_60s";

// The source argument of a command ("-i SOURCE" in both runs).
std::string InputOf(const CommandLine& command) {
  for (std::size_t i = 0; i + 1 < command.arguments.size(); ++i)
    if (command.arguments[i] == "-i") return command.arguments[i + 1];
  return {};
}

TEST_F(OpenBatch, FilesAddedWhileOneIsEncodedAreReadThenEncodedInTheSameBatch) {
  const std::string a = MakeSource("a.avi"), b = MakeSource("b.avi"), c = MakeSource("c.avi");
  Start({a});
  CompleteInfoRuns(1);
  ASSERT_EQ(batch.Phase(), BatchPhase::Conversion);
  batch.Add({b, c});
  // One encoder at a time: b's information run waits for a's encoding.
  EXPECT_EQ(runners.commands.size(), 2u);
  EXPECT_EQ(batch.Jobs().size(), 3u);
  EXPECT_EQ(batch.Progress().Files(), 3u);
  CompleteEncoding("a");
  ASSERT_EQ(runners.commands.size(), 3u);
  EXPECT_EQ(runners.commands[2], BuildInfoCommand(b));
  CompleteInfo();
  EXPECT_EQ(runners.commands[3], BuildInfoCommand(c)) << "the files given together are read together first";
  CompleteInfo();
  EXPECT_EQ(InputOf(runners.commands[4]), b);
  CompleteEncoding("b");
  EXPECT_EQ(InputOf(runners.commands[5]), c);
  CompleteEncoding("c");

  EXPECT_EQ(listener.log, (std::vector<std::string>{"started", "encoding 0", "ended 0 Converted", "encoding 1",
                                                    "ended 1 Converted", "encoding 2", "ended 2 Converted",
                                                    "finished Converted,Converted,Converted"}));
  EXPECT_EQ(FileBytes(Output("c")), EncodedFile("c"));
  EXPECT_EQ(batch.Progress().Finished(), 3u);
  EXPECT_DOUBLE_EQ(batch.Progress().Total(), 15);
  EXPECT_EQ(batch.Phase(), BatchPhase::Idle);
}

TEST_F(OpenBatch, WithSeveralAtOnceAnAddedFileIsReadInAFreeSlotAndTheCostliestWaitingGoesFirst) {
  BatchRequest request = Request({MakeSource("a.avi"), MakeSource("b.avi")});
  request.encodersAtOnce = 3;
  batch.StartBatch(request);
  CompleteInfoRuns(2);
  ASSERT_EQ(runners.commands.size(), 4u) << "a and b encode side by side";
  const std::string shortOne = MakeSource("short.avi"), longOne = MakeSource("long.avi");
  batch.Add({shortOne, longOne});
  ASSERT_EQ(runners.commands.size(), 5u) << "the free slot reads the first added file at once";
  EXPECT_EQ(runners.commands[4], BuildInfoCommand(shortOne));
  runners.Complete(4, GoodReport(), 1);
  EXPECT_EQ(runners.commands[5], BuildInfoCommand(longOne));
  runners.Complete(5, InfoReport(kLongReport), 1);
  // Both wait behind the two running encodings; the long one goes first.
  ASSERT_EQ(runners.commands.size(), 7u);
  EXPECT_EQ(InputOf(runners.commands[6]), longOne);
  WriteFile(runners.commands[2].arguments.back(), EncodedFile("a"));
  runners.Complete(2, "", 0);
  ASSERT_EQ(runners.commands.size(), 8u);
  EXPECT_EQ(InputOf(runners.commands[7]), shortOne);
  EXPECT_DOUBLE_EQ(batch.Progress().Total(), 75);
}

TEST_F(OpenBatch, FilesAddedDuringTheFirstReadingAreCheckedAfterTheFirstFiles) {
  WriteFile(Output("b"), "earlier output of b");
  listener.answers = {OutputAnswer::Replace};
  const std::string a = MakeSource("a.avi");
  Start({a});
  batch.Add({MakeSource("b.avi")});
  EXPECT_EQ(batch.Phase(), BatchPhase::Info);
  CompleteInfo();
  // a is checked; b's run takes the slot before a's encoding does.
  EXPECT_EQ(listener.log, (std::vector<std::string>{"started"}));
  EXPECT_EQ(batch.Phase(), BatchPhase::Conversion);
  CompleteInfo();
  EXPECT_EQ(listener.log, (std::vector<std::string>{"started", "asked " + Output("b"), "encoding 0"}));
  CompleteEncoding("a");
  CompleteEncoding("b");
  EXPECT_EQ(FileBytes(Output("b")), EncodedFile("b"));
}

TEST_F(OpenBatch, AQuestionAboutAnAddedFileLetsTheOthersGoOn) {
  BatchRequest request = Request({MakeSource("a.avi")});
  request.encodersAtOnce = 2;
  batch.StartBatch(request);
  CompleteInfoRuns(1);
  WriteFile(Output("b"), "earlier output of b");
  listener.holdQuestions = true;
  batch.Add({MakeSource("b.avi"), MakeSource("c.avi")});
  runners.Complete(2, GoodReport(), 1);
  runners.Complete(3, GoodReport(), 1);
  ASSERT_EQ(batch.Phase(), BatchPhase::AwaitingAnswer);
  EXPECT_EQ(listener.log.back(), "asked " + Output("b"));
  // a goes on while the question waits: it ends, and nothing of b and c starts.
  EXPECT_TRUE(batch.CanRemove(2)) << "c waits behind the question";
  EXPECT_FALSE(batch.CanRemove(1)) << "the question is about b";
  WriteFile(runners.commands[1].arguments.back(), EncodedFile("a"));
  runners.Complete(1, "", 0);
  EXPECT_EQ(runners.commands.size(), 4u);
  batch.AnswerExistingOutput(OutputAnswer::Skip);
  ASSERT_EQ(runners.commands.size(), 5u);
  EXPECT_EQ(InputOf(runners.commands[4]), Source("c.avi"));
  EXPECT_EQ(batch.Jobs()[1].outcome, JobOutcome::Skipped);
  EXPECT_EQ(FileBytes(Output("b")), "earlier output of b");
}

TEST_F(OpenBatch, AWaitingFileCanBeRemovedButNotOneEncodedOrDone) {
  const std::string a = MakeSource("a.avi"), b = MakeSource("b.avi"), c = MakeSource("c.avi");
  Start({a, b, c});
  CompleteInfoRuns(3);
  EXPECT_FALSE(batch.CanRemove(0)) << "a is being encoded";
  EXPECT_FALSE(batch.Remove(0));
  EXPECT_TRUE(batch.Remove(1));
  EXPECT_FALSE(batch.Remove(1)) << "once only";
  EXPECT_EQ(batch.Progress().Files(), 2u);
  EXPECT_DOUBLE_EQ(batch.Progress().Total(), 10);
  CompleteEncoding("a");
  EXPECT_FALSE(batch.CanRemove(0)) << "a is done";
  EXPECT_EQ(InputOf(runners.commands.back()), c);
  CompleteEncoding("c");
  EXPECT_EQ(listener.log, (std::vector<std::string>{"started", "encoding 0", "ended 0 Converted", "encoding 2",
                                                    "ended 2 Converted", "finished Converted,Removed,Converted"}));
  EXPECT_FALSE(std::filesystem::exists(Output("b")));
  EXPECT_EQ(batch.Progress().Finished(), 2u);
}

TEST_F(OpenBatch, RemovingAFileWhileItIsReadStopsItsRun) {
  const std::string a = MakeSource("a.avi"), b = MakeSource("b.avi");
  Start({a});
  CompleteInfoRuns(1);
  CompleteEncoding("a");
  // The batch has finished; a fresh open one reads b.
  BatchRequest request = Request({b});
  request.open = true;
  batch.StartBatch(request);
  ASSERT_EQ(runners.Live(), 1u);
  EXPECT_TRUE(batch.Remove(0));
  EXPECT_EQ(runners.Live(), 0u) << "b's information run goes with it";
  EXPECT_EQ(batch.Phase(), BatchPhase::Conversion) << "an open batch waits for more";
  batch.Close();
  EXPECT_EQ(listener.log.back(), "finished Removed");
}

TEST_F(OpenBatch, AnOpenBatchStartsEmptyAndFinishesOnceClosedAndDone) {
  BatchRequest request = Request({});
  request.open = true;
  batch.StartBatch(request);
  EXPECT_EQ(listener.log, (std::vector<std::string>{"started"}));
  batch.Add({MakeSource("a.avi")});
  CompleteInfoRuns(1);
  batch.Close();
  EXPECT_EQ(batch.Phase(), BatchPhase::Conversion) << "a is still being encoded";
  CompleteEncoding("a");
  EXPECT_EQ(listener.log.back(), "finished Converted");
  EXPECT_EQ(batch.Phase(), BatchPhase::Idle);
  batch.Add({MakeSource("b.avi")});
  EXPECT_EQ(batch.Jobs().size(), 1u) << "a finished batch takes no more files";
}

// A source taken again (a watched file that changed after its conversion)
// meets its own earlier output as any existing output: kept, or replaced
// when the batch replaces; never refused as another file of the same name,
// which another source still is.
TEST_F(OpenBatch, TheSameSourceAgainMeetsItsOwnOutputAsAnExistingOne) {
  for (const ExistingOutputs existing : {ExistingOutputs::Keep, ExistingOutputs::Replace}) {
    const bool replace = existing == ExistingOutputs::Replace;
    SCOPED_TRACE(replace ? "replace" : "keep");
    std::filesystem::remove(Output("a"));
    listener.log.clear();
    BatchRequest request = Request({}, existing);
    request.open = true;
    request.sourceProblems = SourceProblems::FailFile;
    batch.StartBatch(request);
    const std::string a = MakeSource("a.avi");
    batch.Add({a});
    CompleteInfoRuns(1);
    CompleteEncoding("first");
    batch.Add({a});
    CompleteInfoRuns(1);
    if (replace) CompleteEncoding("second");
    EXPECT_EQ(FileBytes(Output("a")), EncodedFile(replace ? "second" : "first"));
    EXPECT_EQ(batch.Jobs()[1].outcome, replace ? JobOutcome::Converted : JobOutcome::Skipped);

    // Another file that writes the same output is still not converted.
    std::filesystem::create_directories(folder.path() / "src/other");
    const std::string other = MakeSource("other/a.avi");
    batch.Add({other});
    CompleteInfoRuns(1);
    EXPECT_EQ(batch.Jobs()[2].outcome, JobOutcome::Failed);
    EXPECT_EQ(batch.Jobs()[2].problem, StopReason::OutputTaken);
    EXPECT_EQ(FileBytes(Output("a")), EncodedFile(replace ? "second" : "first"));
    batch.Close();
    EXPECT_EQ(batch.Phase(), BatchPhase::Idle);
  }
}

// Added while others are still to convert, unreadable files are asked about
// as at the start; added when nothing else is left, they fail alone rather
// than stop a batch that has done its work.
TEST_F(OpenBatch, AnUnreadableAddedFileIsAskedAboutWhileOthersRemain) {
  BatchRequest request = Request({MakeSource("a.avi")});
  request.sourceProblems = SourceProblems::AskAboutUnreadable;
  request.encodersAtOnce = 2;
  listener.convertOthers = {true};
  batch.StartBatch(request);
  CompleteInfoRuns(1);
  batch.Add({MakeSource("bad.avi")});
  CompleteInfo(InfoReport("text_renamed"));
  EXPECT_EQ(listener.log, (std::vector<std::string>{"started", "encoding 0", "unreadable " + Source("bad.avi"),
                                                    "refused 1 UnreadableSource"}));
  WriteFile(runners.commands[1].arguments.back(), EncodedFile("a"));
  runners.Complete(1, "", 0);
  EXPECT_EQ(listener.log.back(), "finished Converted,Failed");
}

TEST_F(OpenBatch, AnUnreadableFileAddedLastFailsAlone) {
  BatchRequest request = Request({MakeSource("a.avi")});
  request.sourceProblems = SourceProblems::AskAboutUnreadable;
  batch.StartBatch(request);
  CompleteInfoRuns(1);
  batch.Add({MakeSource("bad.avi")});
  CompleteEncoding("a");
  CompleteInfo(InfoReport("text_renamed"));
  EXPECT_EQ(listener.log, (std::vector<std::string>{"started", "encoding 0", "ended 0 Converted",
                                                    "refused 1 UnreadableSource", "finished Converted,Failed"}));
}

TEST_F(OpenBatch, ASourceWithASubfolderWritesItsOutputThereMadeWhenItIsEncoded) {
  const std::string a = MakeSource("a.avi"), b = MakeSource("b.avi");
  BatchRequest request = Request({});
  request.sources = {BatchSource(a, "Holidays/2024"), BatchSource(b, "../escape")};
  batch.StartBatch(request);
  EXPECT_EQ(batch.Jobs()[0].output, Destination() + "Holidays/2024/a.mp4");
  EXPECT_EQ(batch.Jobs()[1].output, Destination() + "b.mp4") << "no output leaves the destination";
  CompleteInfoRuns(2);
  CompleteEncoding("a");
  CompleteEncoding("b");
  EXPECT_EQ(FileBytes(Destination() + "Holidays/2024/a.mp4"), EncodedFile("a"));
  EXPECT_EQ(FileBytes(Output("b")), EncodedFile("b"));
}

// The source changes between its information run and its encoding: its
// information is read again and the encoding follows what it is now.
TEST_F(OpenBatch, ASourceThatChangedIsReadAgainBeforeItIsEncoded) {
  const std::string a = MakeSource("a.avi"), b = MakeSource("b.avi");
  Start({a, b});
  CompleteInfo();
  CompleteInfo(InfoReport("avi_mpeg4_mp3_640x480_25"));
  ASSERT_EQ(runners.commands.size(), 3u);
  // b is replaced by a wider file while a is encoded.
  WriteFile(b, "another file");
  CompleteEncoding("a");
  ASSERT_EQ(runners.commands.size(), 4u);
  EXPECT_EQ(runners.commands[3], BuildInfoCommand(b));
  CompleteInfo(InfoReport("mkv_h264_1280x720_60"));
  ASSERT_EQ(runners.commands.size(), 5u);
  EXPECT_EQ(runners.commands[4], EncodeCommand(b, {480, 270}, RunTemporary(), true));
  CompleteEncoding("b");
  EXPECT_EQ(listener.log.back(), "finished Converted,Converted");
}

TEST_F(OpenBatch, AnAnsweredQuestionIsAskedAgainWhenTheSourceChanged) {
  WriteFile(Output("b"), "earlier output of b");
  listener.answers = {OutputAnswer::Replace, OutputAnswer::Skip};
  const std::string a = MakeSource("a.avi"), b = MakeSource("b.avi");
  Start({a, b});
  CompleteInfoRuns(2);
  WriteFile(b, "another file");
  CompleteEncoding("a");
  CompleteInfo();
  EXPECT_EQ(listener.log, (std::vector<std::string>{"started", "asked " + Output("b"), "encoding 0",
                                                    "ended 0 Converted", "asked " + Output("b"), "skipped 1",
                                                    "finished Converted,Skipped"}));
  EXPECT_EQ(FileBytes(Output("b")), "earlier output of b");
}

}  // namespace
}  // namespace vantreo::test
