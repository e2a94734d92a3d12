// Outputs that exist before the batch, and outputs that two sources of one
// batch would both write: asked about, replaced or kept as the request says,
// once the source's information run has ended.

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "batch_fixture.h"

namespace vantreo::test {
namespace {

using ExistingOutput = BatchFixture;

// Only b has an output beforehand, so one answer is enough. The last information run triggers the
// question, its answer and the first encoding run in one go.
TEST_F(ExistingOutput, AskedOnlyAboutOutputsThatExist) {
  const std::string a = MakeSource("a.avi"), b = MakeSource("b.avi"), c = MakeSource("c.avi");
  WriteFile(Output("b"), "earlier output of b");
  listener.answers = {OutputAnswer::Replace};
  Start({a, b, c});
  CompleteInfoRuns(2);
  EXPECT_EQ(listener.log, std::vector<std::string>{"started"});
  // The question comes after every information run, before any encoding run.
  CompleteInfo();
  EXPECT_EQ(listener.log, (std::vector<std::string>{"started", "asked " + Output("b"), "encoding 0"}));
  // Three information runs and one encoding run: the runs go one at a time, so b and c have no
  // encoding command yet.
  EXPECT_EQ(runners.commands.size(), 4u);
  CompleteEncoding("new a");
  CompleteEncoding("new b");
  CompleteEncoding("new c");
  EXPECT_EQ(FileBytes(Output("b")), EncodedFile("new b"));
  EXPECT_EQ(listener.log.back(), "finished Converted,Converted,Converted");
  // Started, asked, then an "encoding" and an "ended" line for each of the three sources, then
  // finished: 1 + 1 + 6 + 1 = 9. A second question or a skipped file would change the sum.
  EXPECT_EQ(listener.log.size(), 9u);
}

// The question is about the second source, yet StopBatch also ends the batch for a, which had no
// conflict. Conflicts are settled for the whole batch before the first encoder starts, so there is
// no partial result to undo.
TEST_F(ExistingOutput, AnsweredNoEndsTheBatchBeforeAnyEncodingRun) {
  WriteFile(Output("b"), "earlier output");
  listener.answers = {OutputAnswer::StopBatch};
  Start({MakeSource("a.avi"), MakeSource("b.avi"), MakeSource("c.avi")});
  CompleteInfoRuns(3);

  // These are the three information runs; a fourth command would mean that an encoder had been
  // started despite the answer.
  EXPECT_EQ(runners.commands.size(), 3u);
  EXPECT_EQ(listener.log, (std::vector<std::string>{"started", "asked " + Output("b"),
                                                    "stopped OverwriteDeclined " + Output("b")}));
  EXPECT_EQ(batch.Phase(), BatchPhase::Idle);
  EXPECT_EQ(runners.current, nullptr);
  EXPECT_EQ(FileBytes(Output("b")), "earlier output");
  EXPECT_FALSE(std::filesystem::exists(Output("a")));
  EXPECT_TRUE(PartFiles().empty());
  // A declined batch ends with "stopped" in place of "finished", so the listener gets no list of
  // jobs.
  EXPECT_FALSE(listener.finishedJobs.has_value());
}

// A skipped job keeps its place in the batch: the events go on with index 2 for c, and the final
// list still has three outcomes. "skipped 1" is heard before "encoding 0" because the answer is
// handled before the first encoding run.
TEST_F(ExistingOutput, AnsweredSkipKeepsThatOutputAndConvertsTheOthers) {
  const std::string a = MakeSource("a.avi"), b = MakeSource("b.avi"), c = MakeSource("c.avi");
  WriteFile(Output("b"), "earlier output");
  listener.answers = {OutputAnswer::Skip};
  Start({a, b, c});
  CompleteInfoRuns(3);
  // Argument 2 of an encoding command is the source path, which shows here which file is being
  // encoded: a first, then c, with b passed over.
  EXPECT_EQ(runners.commands.back().arguments[2], a);
  CompleteEncoding();
  EXPECT_EQ(runners.commands.back().arguments[2], c);
  CompleteEncoding();

  // Three information runs plus encoding runs for a and c; b costs an information run but no
  // encoding run.
  EXPECT_EQ(runners.commands.size(), 5u);
  EXPECT_EQ(FileBytes(Output("b")), "earlier output");
  EXPECT_EQ(listener.log, (std::vector<std::string>{"started", "asked " + Output("b"), "skipped 1", "encoding 0",
                                                    "ended 0 Converted", "encoding 2", "ended 2 Converted",
                                                    "finished Converted,Skipped,Converted"}));
}

TEST_F(ExistingOutput, ReplacePolicyReplacesWithoutAQuestion) {
  WriteFile(Output("a"), "earlier output");
  Start({MakeSource("a.avi")}, ExistingOutputs::Replace);
  CompleteInfoRuns(1);
  // The earlier output stays whole while the encoder writes beside it.
  EXPECT_EQ(FileBytes(Output("a")), "earlier output");
  CompleteEncoding("new output");
  EXPECT_EQ(FileBytes(Output("a")), EncodedFile("new output"));
  EXPECT_EQ(listener.log.back(), "finished Converted");
  // Started, encoding, ended and finished: a question would have added a fifth line.
  EXPECT_EQ(listener.log.size(), 4u);
}

TEST_F(ExistingOutput, KeepPolicySkipsExistingOutputsWithoutAsking) {
  const std::string a = MakeSource("a.avi"), b = MakeSource("b.avi");
  WriteFile(Output("a"), "earlier output");
  Start({a, b}, ExistingOutputs::Keep);
  CompleteInfoRuns(2);
  // The check stops the test here if the encoding run is absent, because the next line indexes the
  // third command.
  ASSERT_EQ(runners.commands.size(), 3u);
  // The first two commands are the information runs, so index 2 is the first encoding run. It
  // already belongs to b, and it writes to the temporary file, not to the output's own name.
  EXPECT_EQ(runners.commands[2], EncodeCommand(b, kSizeOf640x480, RunTemporary()));
  CompleteEncoding();

  EXPECT_EQ(FileBytes(Output("a")), "earlier output");
  EXPECT_EQ(FileBytes(Output("b")), EncodedFile("encoded"));
  EXPECT_EQ(listener.log,
            (std::vector<std::string>{"started", "skipped 0", "encoding 1", "ended 1 Converted",
                                      "finished Skipped,Converted"}));
}

// With nothing left to encode, the end of the last information run also ends the batch: both skips
// and "finished" are heard without any encoding run, and the batch is idle again.
TEST_F(ExistingOutput, KeepPolicyWithEveryOutputPresentEncodesNothing) {
  WriteFile(Output("a"), "earlier a");
  WriteFile(Output("b"), "earlier b");
  Start({MakeSource("a.avi"), MakeSource("b.avi")}, ExistingOutputs::Keep);
  CompleteInfoRuns(2);

  EXPECT_EQ(runners.commands.size(), 2u);
  EXPECT_EQ(listener.log, (std::vector<std::string>{"started", "skipped 0", "skipped 1", "finished Skipped,Skipped"}));
  EXPECT_EQ(batch.Phase(), BatchPhase::Idle);
  EXPECT_EQ(runners.current, nullptr);
  EXPECT_EQ(FileBytes(Output("a")), "earlier a");
  EXPECT_EQ(FileBytes(Output("b")), "earlier b");
  EXPECT_TRUE(PartFiles().empty());
}

// The skip is heard first, before a is encoded, but the final list follows the order of the
// sources: Failed for a, Skipped for b, Converted for c. The failure of a doesn't keep c from
// being encoded.
TEST_F(ExistingOutput, EveryOutcomeInOneBatch) {
  WriteFile(Output("b"), "earlier b");
  Start({MakeSource("a.avi"), MakeSource("b.avi"), MakeSource("c.avi")}, ExistingOutputs::Keep);
  CompleteInfoRuns(3);
  CompleteEncoding("half", 1);
  CompleteEncoding("encoded");
  EXPECT_EQ(listener.log, (std::vector<std::string>{"started", "skipped 1", "encoding 0", "ended 0 Failed",
                                                    "encoding 2", "ended 2 Converted",
                                                    "finished Failed,Skipped,Converted"}));
}

// The two tests below run one round for each entry, so a policy added to the enum is covered only
// once it is listed here and named in PolicyName.
const ExistingOutputs kEveryPolicy[] = {ExistingOutputs::Ask, ExistingOutputs::Replace, ExistingOutputs::Keep};

const char* PolicyName(ExistingOutputs policy) {
  switch (policy) {
    case ExistingOutputs::Ask:
      return "Ask";
    case ExistingOutputs::Replace:
      return "Replace";
    case ExistingOutputs::Keep:
      return "Keep";
  }
  // Reached only by a value outside the cases above. Without a default case, a compiler that
  // checks switches over enums can report an enumerator that was left out.
  return "?";
}

// No output exists beforehand, so the conflict lies between the two sources alone. Replace and
// Keep speak only for files from before the batch and don't settle it, which is why even they lead
// to a question.
TEST_F(ExistingOutput, SameOutputOfTwoSourcesIsAskedWhateverThePolicy) {
  // src/a.avi and a.mkv beside src/ both give out/a.mp4.
  const std::string first = MakeSource("a.avi");
  const std::string second = folder.Write("a.mkv", "");
  for (const ExistingOutputs policy : kEveryPolicy) {
    SCOPED_TRACE(PolicyName(policy));
    // All rounds share one fixture and one batch object. The log and the commands are emptied so
    // that the exact comparisons below count this round alone, and the batch must be idle again
    // before the next Start.
    listener.log.clear();
    runners.ClearCommands();
    listener.answers = {OutputAnswer::StopBatch};
    Start({first, second}, policy);
    CompleteInfoRuns(2);
    EXPECT_EQ(listener.log, (std::vector<std::string>{"started", "asked " + Output("a"),
                                                      "stopped OverwriteDeclined " + Output("a")}));
    EXPECT_EQ(runners.commands.size(), 2u);
    EXPECT_EQ(batch.Phase(), BatchPhase::Idle);
    EXPECT_FALSE(std::filesystem::exists(Output("a")));
  }
}

TEST_F(ExistingOutput, SameOutputOfTwoSourcesAnsweredYesGoesOn) {
  const std::string first = MakeSource("a.avi");
  const std::string second = folder.Write("a.mkv", "");
  for (const ExistingOutputs policy : kEveryPolicy) {
    SCOPED_TRACE(PolicyName(policy));
    // The output of the round before must go: under Keep it would count as an earlier output and
    // source 0 would be skipped. In the first round there is nothing to remove, which is no error.
    std::filesystem::remove(Output("a"));
    listener.log.clear();
    listener.answers = {OutputAnswer::Replace};
    Start({first, second}, policy);
    CompleteInfoRuns(2);
    ASSERT_EQ(batch.Phase(), BatchPhase::Conversion);
    CompleteEncoding("from a.avi");
    CompleteEncoding("from a.mkv");
    EXPECT_EQ(FileBytes(Output("a")), EncodedFile("from a.mkv"));
    EXPECT_EQ(listener.log, (std::vector<std::string>{"started", "asked " + Output("a"), "encoding 0",
                                                      "ended 0 Converted", "encoding 1", "ended 1 Converted",
                                                      "finished Converted,Converted"}));
  }
}

TEST_F(ExistingOutput, ExistingOutputWrittenByTwoSourcesIsAskedForEach) {
  // The output exists and a second source writes it too: the first source is
  // asked about the file that exists, the second about the first one's output.
  WriteFile(Output("a"), "earlier output");
  // One answer for each expected question, in the order of the sources; both questions name the
  // same path.
  listener.answers = {OutputAnswer::Replace, OutputAnswer::Replace};
  Start({MakeSource("a.avi"), folder.Write("a.mkv", "")});
  CompleteInfoRuns(2);
  EXPECT_EQ(listener.log, (std::vector<std::string>{"started", "asked " + Output("a"), "asked " + Output("a"),
                                                    "encoding 0"}));
}

// The question leaves the batch waiting: nothing new runs until the answer,
// which may come at any later time.
TEST_F(ExistingOutput, TheBatchWaitsForTheAnswer) {
  const std::string a = MakeSource("a.avi"), b = MakeSource("b.avi"), c = MakeSource("c.avi");
  WriteFile(Output("a"), "earlier output");
  WriteFile(Output("c"), "earlier output");
  // Questions now stay open until the test answers them itself, so the waiting phase can be looked
  // at between the steps.
  listener.holdQuestions = true;
  Start({a, b, c});
  CompleteInfoRuns(3);
  EXPECT_EQ(listener.log, (std::vector<std::string>{"started", "asked " + Output("a")}));
  EXPECT_EQ(batch.Phase(), BatchPhase::AwaitingAnswer);
  EXPECT_EQ(runners.commands.size(), 3u);
  EXPECT_EQ(alarms.SetCount(), 0u) << "no time limit runs while the user thinks";

  batch.AnswerExistingOutput(OutputAnswer::Replace);
  // b has no conflict and is passed over, so the first answer leads straight to the question about
  // c. No encoder starts until that one is answered too.
  EXPECT_EQ(listener.log.back(), "asked " + Output("c"));
  EXPECT_EQ(batch.Phase(), BatchPhase::AwaitingAnswer);
  batch.AnswerExistingOutput(OutputAnswer::Skip);
  EXPECT_EQ(batch.Phase(), BatchPhase::Conversion);
  EXPECT_EQ(runners.commands.back(), EncodeCommand(a, kSizeOf640x480, RunTemporary()));
  // A second answer to the same question is ignored.
  batch.AnswerExistingOutput(OutputAnswer::StopBatch);
  // Had the late StopBatch been taken, the batch would have ended here and the encoding runs below
  // would have nothing to complete.
  EXPECT_EQ(batch.Phase(), BatchPhase::Conversion);
  CompleteEncoding("new a");
  CompleteEncoding("new b");
  EXPECT_EQ(FileBytes(Output("a")), EncodedFile("new a"));
  EXPECT_EQ(FileBytes(Output("c")), "earlier output");
  EXPECT_EQ(listener.log.back(), "finished Converted,Converted,Skipped");
}

TEST_F(ExistingOutput, AnswersThatComeAfterTheQuestionAreIgnored) {
  WriteFile(Output("a"), "earlier output");
  listener.holdQuestions = true;
  // Before any batch, and during an information run: nothing is asked.
  batch.AnswerExistingOutput(OutputAnswer::StopBatch);
  Start({MakeSource("a.avi"), MakeSource("b.avi")});
  batch.AnswerExistingOutput(OutputAnswer::StopBatch);
  EXPECT_EQ(batch.Phase(), BatchPhase::Info);
  CompleteInfoRuns(2);
  ASSERT_EQ(batch.Phase(), BatchPhase::AwaitingAnswer);

  // Cancelled while waiting: the answer that comes afterwards is ignored.
  batch.Cancel();
  EXPECT_EQ(batch.Phase(), BatchPhase::Idle);
  // Each kind of answer is tried, since each would do something different if it were taken: start
  // an encoder, skip a file or report a stop.
  for (const OutputAnswer answer : {OutputAnswer::Replace, OutputAnswer::Skip, OutputAnswer::StopBatch})
    batch.AnswerExistingOutput(answer);
  EXPECT_EQ(batch.Phase(), BatchPhase::Idle);
  EXPECT_EQ(runners.commands.size(), 2u);
  EXPECT_EQ(runners.current, nullptr);
  // Cancelling adds no line of its own, and neither do the late answers.
  EXPECT_EQ(listener.log, (std::vector<std::string>{"started", "asked " + Output("a")}));
  EXPECT_EQ(FileBytes(Output("a")), "earlier output");
}

// Answered from inside the question's event, the answer is a step of its
// own: the batch goes on at once, and the events of that step are heard once
// the question's event has returned, never inside it.
TEST_F(ExistingOutput, AnAnswerFromInsideTheQuestionIsHeardAfterIt) {
  WriteFile(Output("a"), "earlier output");
  // The listener must not answer by itself here, because the hook below gives the answer from
  // within the event.
  listener.holdQuestions = true;
  std::size_t eventsInside = 0;
  listener.afterEvent = [&](const std::string& line) {
    // Searching backwards from position 0 can match only at the start of the line, so this is a
    // prefix test; the hook lets the other events pass.
    if (line.rfind("asked", 0) != 0) return;
    batch.AnswerExistingOutput(OutputAnswer::Skip);
    EXPECT_EQ(batch.Phase(), BatchPhase::Conversion);
    EXPECT_EQ(runners.commands.size(), 3u) << "b's encoding run starts with the answer";
    eventsInside = listener.log.size();
  };
  Start({MakeSource("a.avi"), MakeSource("b.avi")});
  CompleteInfoRuns(2);
  // The two lines are "started" and "asked". "skipped 0" and "encoding 1" were already due but not
  // yet delivered when the hook counted. A hook that never ran would leave 0 and fail here as
  // well.
  EXPECT_EQ(eventsInside, 2u) << "an event was heard inside the question";
  EXPECT_EQ(runners.commands.size(), 3u);
  EXPECT_EQ(listener.log, (std::vector<std::string>{"started", "asked " + Output("a"), "skipped 0", "encoding 1"}));
}

// A file that takes the output's name while the source encodes (another
// program's, a user's) is replaced only where the batch was told to replace:
// by the request, or by the answer to the question about an earlier output.
struct AppearedCase {
  const char* name;
  ExistingOutputs policy;
  bool earlier;  // an output is there when the batch checks the source
  // The expected result: true if the policy is Replace, or if an earlier output led to a question
  // that was answered with Replace.
  bool replaced;
};

// GoogleTest finds this by argument lookup and prints the case's name in its messages instead of
// the raw bytes of the struct.
void PrintTo(const AppearedCase& c, std::ostream* os) { *os << c.name; }

class FileThatAppears : public ExistingOutput, public ::testing::WithParamInterface<AppearedCase> {};

TEST_P(FileThatAppears, IsReplacedOnlyWhereTheBatchWasToldTo) {
  const AppearedCase& c = GetParam();
  if (c.earlier) WriteFile(Output("a"), "earlier output");
  // Used only in the case that asks, which is Ask with an earlier output; in the others no
  // question comes up.
  listener.answers = {OutputAnswer::Replace};
  Start({MakeSource("a.avi")}, c.policy);
  CompleteInfoRuns(1);
  ASSERT_EQ(batch.Phase(), BatchPhase::Conversion);
  // The batch has checked the output's name and the encoder is running, so this file comes too
  // late for a question. Where an earlier output exists, it overwrites that one.
  WriteFile(Output("a"), "my precious notes");
  CompleteEncoding("new output");

  const Job& job = batch.Jobs().front();
  if (c.replaced) {
    EXPECT_EQ(FileBytes(Output("a")), EncodedFile("new output"));
    EXPECT_EQ(listener.log.back(), "finished Converted");
  } else {
    EXPECT_EQ(FileBytes(Output("a")), "my precious notes");
    EXPECT_EQ(listener.log.back(), "finished Failed");
    ASSERT_TRUE(job.failure.has_value());
    EXPECT_EQ(job.failure->kind, FailureKind::OutputTaken);
    EXPECT_EQ(job.failure->detail, "another file took the output's name while this one was encoded; it was kept");
  }
  // Holds on both paths: the temporary file is gone whether it took the output's place or the run
  // was refused it.
  EXPECT_TRUE(PartFiles().empty());
}

// Keep with an earlier output is left out because that source would be skipped: no encoding run
// would start, and there would be no moment for a file to appear in.
INSTANTIATE_TEST_SUITE_P(
    Policies, FileThatAppears,
    ::testing::Values(AppearedCase{"AskWithoutAnEarlierOutput", ExistingOutputs::Ask, false, false},
                      AppearedCase{"KeepWithoutAnEarlierOutput", ExistingOutputs::Keep, false, false},
                      AppearedCase{"AskAnsweredReplace", ExistingOutputs::Ask, true, true},
                      AppearedCase{"ReplaceWithoutAnEarlierOutput", ExistingOutputs::Replace, false, true},
                      AppearedCase{"ReplaceOverAnEarlierOutput", ExistingOutputs::Replace, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantreo::test
