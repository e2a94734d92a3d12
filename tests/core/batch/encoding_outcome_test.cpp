// The end of each encoding run: only a run that exits with status 0 and leaves
// a whole MP4 puts it in the output's place; any other run fails with its
// reason, leaves the earlier output as it was and removes its temporary file.

#include <unistd.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "batch_fixture.h"
#include "core/batch/batch_messages.h"

namespace vantreo::test {
namespace {

struct OutcomeCase {
  const char* name;
  int exitStatus;
  const char* temporaryBytes;  // nullptr: the temporary file is gone when the run ends
  bool converted;
  bool whole = false;          // the bytes are the tag of a whole MP4 (see EncodedFile)
  std::optional<FailureKind> failure = std::nullopt;
};

void PrintTo(const OutcomeCase& c, std::ostream* os) { *os << c.name; }

class RunOutcome : public BatchFixture, public ::testing::WithParamInterface<OutcomeCase> {
 protected:
  static std::string Written(const OutcomeCase& c) { return c.whole ? EncodedFile(c.temporaryBytes) : c.temporaryBytes; }

  void EndRun(const OutcomeCase& c) {
    const std::string temporary = RunTemporary();
    if (c.temporaryBytes == nullptr)
      std::filesystem::remove(temporary);
    else
      WriteFile(temporary, Written(c));
    runners.Complete(c.exitStatus == 0 ? "" : "Conversion failed!\n", c.exitStatus);
    EXPECT_FALSE(std::filesystem::exists(temporary));
  }
};

TEST_P(RunOutcome, OnlyASuccessfulRunReplacesTheOutput) {
  const OutcomeCase& c = GetParam();
  // old.avi has an output from before, new.avi none.
  WriteFile(Output("old"), "earlier output");
  Start({MakeSource("old.avi"), MakeSource("new.avi")}, ExistingOutputs::Replace);
  CompleteInfoRuns(2);
  EndRun(c);
  EndRun(c);

  const std::string outcome = c.converted ? "Converted" : "Failed";
  EXPECT_EQ(listener.log, (std::vector<std::string>{"started", "encoding 0", "ended 0 " + outcome, "encoding 1",
                                                    "ended 1 " + outcome, "finished " + outcome + "," + outcome}));
  if (c.converted) {
    EXPECT_EQ(FileBytes(Output("old")), Written(c));
    EXPECT_EQ(FileBytes(Output("new")), Written(c));
  } else {
    EXPECT_EQ(FileBytes(Output("old")), "earlier output");
    EXPECT_FALSE(std::filesystem::exists(Output("new")));
  }
  EXPECT_TRUE(PartFiles().empty());
  EXPECT_EQ(batch.Phase(), BatchPhase::Idle);
  EXPECT_EQ(runners.current, nullptr);
  ASSERT_TRUE(listener.finishedJobs.has_value());
  for (const Job& job : *listener.finishedJobs)
    EXPECT_EQ(job.failure ? std::optional<FailureKind>(job.failure->kind) : std::nullopt, c.failure) << job.source;
}

// A run that exits with status 0 proves nothing: the encoder says 0 on a full
// disk too, having written a file that no player opens.
INSTANTIATE_TEST_SUITE_P(Outcomes, RunOutcome,
                         ::testing::Values(OutcomeCase{"Success", 0, "new output", true, true},
                                           OutcomeCase{"NonZeroExit", 1, "half written", false, false,
                                                       FailureKind::EncoderFailed},
                                           OutcomeCase{"Crashed", -1, "half written", false, false,
                                                       FailureKind::EncoderFailed},
                                           OutcomeCase{"EmptyFile", 0, "", false, false, FailureKind::NotWhole},
                                           OutcomeCase{"NotAnMp4", 0, "half written", false, false,
                                                       FailureKind::NotWhole},
                                           OutcomeCase{"NonZeroExitWithoutFile", 1, "", false, false,
                                                       FailureKind::EncoderFailed},
                                           OutcomeCase{"FileGone", 0, nullptr, false, false, FailureKind::NotWhole}),
                         [](const auto& info) { return std::string(info.param.name); });

using EncodingRuns = BatchFixture;

TEST_F(EncodingRuns, FailedSourcesAreCollectedInBatchOrder) {
  const std::string a = MakeSource("a.avi"), b = MakeSource("b.avi"), c = MakeSource("c.avi");
  WriteFile(Output("b"), "earlier output of b");
  Start({a, b, c}, ExistingOutputs::Replace);
  CompleteInfoRuns(3);
  runners.Complete("Conversion failed!\n", 1);  // a: the encoder gave up
  CompleteEncoding("half", -1);                 // b: killed half way
  CompleteEncoding("encoded");                  // c

  ASSERT_TRUE(listener.finishedJobs.has_value());
  const std::vector<std::string> failed = FailedSources(*listener.finishedJobs);
  EXPECT_EQ(failed, (std::vector<std::string>{a, b}));
  EXPECT_FALSE(std::filesystem::exists(Output("a")));
  EXPECT_EQ(FileBytes(Output("b")), "earlier output of b");
  EXPECT_EQ(FileBytes(Output("c")), EncodedFile("encoded"));
  EXPECT_TRUE(PartFiles().empty());
}

// An encoder killed by a signal fails its file with that signal; what it
// said before it was killed is no reason, and the temporary file goes.
TEST_F(EncodingRuns, AnEncoderKilledByASignalFailsWithTheSignal) {
  Start({MakeSource("a.avi")});
  CompleteInfoRuns(1);
  WriteFile(RunTemporary(), "half a file");
  runners.Complete("Press [q] to stop, [?] for help\n[mp4 @ 0x55] Codec AVOption b has not been used\n"
                   "frame=  10 fps=0.0 q=0.0 size=0kB time=00:00:01.00 bitrate=N/A\r",
                   RunEnd{-1, EndingSignal{9, "SIGKILL"}});
  ASSERT_TRUE(listener.finishedJobs.has_value());
  const Job& job = listener.finishedJobs->front();
  EXPECT_EQ(job.outcome, JobOutcome::Failed);
  EXPECT_EQ(job.failure, (Failure{FailureKind::EncoderFailed, "", EndingSignal{9, "SIGKILL"}}));
  EXPECT_EQ(FailedJobText(DeliveredTexts(), job),
            "The conversion of this file failed. The encoder was killed by signal 9 (SIGKILL).");
  EXPECT_FALSE(std::filesystem::exists(Output("a")));
  EXPECT_TRUE(PartFiles().empty());
}

TEST_F(EncodingRuns, FailedSourcesBelongToOneBatch) {
  Start({MakeSource("a.avi")});
  CompleteInfoRuns(1);
  CompleteEncoding("", 1);
  ASSERT_TRUE(listener.finishedJobs.has_value());
  ASSERT_EQ(FailedSources(*listener.finishedJobs).size(), 1u);

  Start({MakeSource("a.avi")});
  CompleteInfoRuns(1);
  CompleteEncoding();
  ASSERT_TRUE(listener.finishedJobs.has_value());
  EXPECT_TRUE(FailedSources(*listener.finishedJobs).empty());
}

TEST_F(EncodingRuns, OutputThatIsALinkIsReplacedNotWrittenThrough) {
  const std::string elsewhere = folder.Write("elsewhere.mp4", "not the batch's file");
  ASSERT_EQ(symlink(elsewhere.c_str(), Output("a").c_str()), 0);
  Start({MakeSource("a.avi")}, ExistingOutputs::Replace);
  CompleteInfoRuns(1);
  CompleteEncoding("encoded");

  EXPECT_EQ(FileBytes(elsewhere), "not the batch's file");
  EXPECT_FALSE(std::filesystem::is_symlink(Output("a")));
  EXPECT_EQ(FileBytes(Output("a")), EncodedFile("encoded"));
}

TEST_F(EncodingRuns, TemporaryFileThatCannotBeMadeFailsTheRunAtOnce) {
  Start({MakeSource("a.avi"), MakeSource("b.avi")});
  CompleteInfoRuns(2);
  // The destination goes while a is encoded: a's file is lost, b's cannot be made.
  std::filesystem::remove_all(folder.path() / "out");
  runners.Complete("", 0);

  EXPECT_EQ(listener.log, (std::vector<std::string>{"started", "encoding 0", "ended 0 Failed", "encoding 1",
                                                    "ended 1 Failed", "finished Failed,Failed"}));
  EXPECT_EQ(runners.commands.size(), 3u);
  EXPECT_EQ(batch.Phase(), BatchPhase::Idle);
  EXPECT_EQ(runners.current, nullptr);
}

TEST_F(EncodingRuns, TemporaryFileThatCannotBeMadeLetsTheNextSourceRun) {
  // An open batch: a fails at once while the destination is gone; b, added
  // once it is back, is converted.
  BatchRequest request = Request({MakeSource("a.avi")});
  request.open = true;
  batch.StartBatch(request);
  std::filesystem::remove_all(folder.path() / "out");
  CompleteInfoRuns(1);
  std::filesystem::create_directories(folder.path() / "out");
  const std::string b = MakeSource("b.avi");
  batch.Add({b});
  CompleteInfoRuns(1);
  EXPECT_EQ(runners.commands.back().arguments[2], b);
  CompleteEncoding("b");

  EXPECT_EQ(listener.log, (std::vector<std::string>{"started", "encoding 0", "ended 0 Failed", "encoding 1",
                                                    "ended 1 Converted"}));
  ASSERT_TRUE(batch.Jobs()[0].failure.has_value());
  EXPECT_EQ(batch.Jobs()[0].failure->kind, FailureKind::CouldNotStart);
  EXPECT_EQ(runners.commands.size(), 3u);
  EXPECT_EQ(FileBytes(Output("b")), EncodedFile("b"));
  EXPECT_EQ(batch.Phase(), BatchPhase::Conversion) << "an open batch waits for more files";
  batch.Close();
  EXPECT_EQ(listener.log.back(), "finished Failed,Converted");
  EXPECT_EQ(batch.Phase(), BatchPhase::Idle);
}

TEST_F(EncodingRuns, SourceWithTheLongestNameTheSystemAcceptsIsConverted) {
  // "NAME.mp4" of 255 bytes is a valid output name; its temporary file must
  // find a name too.
  const std::string base(251, 'x');
  Start({MakeSource(base + ".avi")});
  CompleteInfoRuns(1);
  EXPECT_EQ(listener.log.back(), "encoding 0");
  ASSERT_EQ(runners.commands.size(), 2u);
  CompleteEncoding("encoded");
  EXPECT_EQ(FileBytes(Output(base)), EncodedFile("encoded"));
  EXPECT_EQ(listener.log.back(), "finished Converted");
}

}  // namespace
}  // namespace vantreo::test
