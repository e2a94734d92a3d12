// Cancel: the batch ends at once, whatever it is doing. Its runner is released,
// its temporary file removed, outputs already in place stay, and nothing it
// started is heard of again.

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "batch_fixture.h"

namespace vantreo::test {
namespace {

class CancelBatch : public BatchFixture {
 protected:
  // A two-file batch whose second encoding run is under way, with an output of
  // the second file from before and the encoder's half-written temporary file.
  void StartSecondEncoding() {
    WriteFile(Output("b"), "earlier output of b");
    Start({MakeSource("a.avi"), MakeSource("b.avi")}, ExistingOutputs::Replace);
    CompleteInfoRuns(2);
    CompleteEncoding("encoded a");
    temporaryB = RunTemporary();
    WriteFile(temporaryB, "half");
  }

  std::string temporaryB;
};

TEST_F(CancelBatch, DuringTheInformationRuns) {
  Start({MakeSource("a.avi"), MakeSource("b.avi")});
  CompleteInfo();
  ASSERT_NE(runners.current, nullptr);
  RunnerListener& heard = runners.current->listener();
  batch.Cancel();

  EXPECT_EQ(batch.Phase(), BatchPhase::Idle);
  EXPECT_EQ(runners.current, nullptr);
  EXPECT_EQ(runners.released, 2);
  EXPECT_EQ(listener.log, std::vector<std::string>{"started"});

  // A report still on its way changes nothing.
  heard.RunCompleted(GoodReport(), RunEnd{1, std::nullopt});
  EXPECT_EQ(listener.log, std::vector<std::string>{"started"});
  EXPECT_EQ(runners.commands.size(), 2u);
  EXPECT_EQ(batch.Phase(), BatchPhase::Idle);
  EXPECT_TRUE(PartFiles().empty());
}

TEST_F(CancelBatch, DuringTheSecondEncodingKeepsEveryFinishedFile) {
  StartSecondEncoding();
  ASSERT_NE(runners.current, nullptr);
  RunnerListener& heard = runners.current->listener();
  batch.Cancel();

  EXPECT_EQ(batch.Phase(), BatchPhase::Idle);
  EXPECT_EQ(runners.current, nullptr);
  EXPECT_EQ(runners.released, 4);
  EXPECT_FALSE(std::filesystem::exists(temporaryB));
  EXPECT_TRUE(PartFiles().empty());
  EXPECT_EQ(FileBytes(Output("b")), "earlier output of b");
  EXPECT_EQ(FileBytes(Output("a")), EncodedFile("encoded a"));
  const std::vector<std::string> log = {"started", "encoding 0", "ended 0 Converted", "encoding 1"};
  EXPECT_EQ(listener.log, log);

  // The end of the stopped run, still on its way, changes nothing.
  WriteFile(temporaryB, "late");
  heard.RunOutput("frame=  10 fps=0.0 q=0.0 size=       0kB time=00:00:01.00 bitrate=   1.0kbits/s\r");
  heard.RunCompleted("", RunEnd{0, std::nullopt});
  EXPECT_EQ(listener.log, log);
  EXPECT_EQ(runners.commands.size(), 4u);
  EXPECT_EQ(FileBytes(Output("b")), "earlier output of b");
}

TEST_F(CancelBatch, DestroyingTheBatchCancelsIt) {
  {
    Batch other(BatchPorts{runners, alarms, identities, outputs}, listener);
    BatchRequest request = Request({MakeSource("a.avi")});
    other.StartBatch(request);
    runners.Complete(GoodReport(), 1);
    ASSERT_EQ(other.Phase(), BatchPhase::Conversion);
    EXPECT_EQ(PartFiles().size(), 1u);
  }
  EXPECT_EQ(runners.current, nullptr);
  EXPECT_TRUE(PartFiles().empty());
  EXPECT_EQ(listener.log, (std::vector<std::string>{"started", "encoding 0"}));
}

TEST_F(CancelBatch, WithoutABatchDoesNothing) {
  batch.Cancel();
  EXPECT_EQ(batch.Phase(), BatchPhase::Idle);
  EXPECT_TRUE(listener.log.empty());

  Start({MakeSource("a.avi")});
  CompleteInfoRuns(1);
  CompleteEncoding();
  const std::vector<std::string> log = listener.log;
  batch.Cancel();
  batch.Cancel();
  EXPECT_EQ(listener.log, log);
  EXPECT_EQ(FileBytes(Output("a")), EncodedFile("encoded"));
}

TEST_F(CancelBatch, ANewBatchRunsAfterACancelledOne) {
  StartSecondEncoding();
  batch.Cancel();
  listener.log.clear();
  Start({MakeSource("c.avi")});
  CompleteInfoRuns(1);
  CompleteEncoding();
  EXPECT_EQ(listener.log,
            (std::vector<std::string>{"started", "encoding 0", "ended 0 Converted", "finished Converted"}));
}

// A listener may cancel from inside any event of the batch (a window that runs
// a nested event loop lets a Cancel click through); the batch ends there.
struct ReentrantCase {
  const char* name;
  const char* event;  // the start of the line of the event that cancels
};

void PrintTo(const ReentrantCase& c, std::ostream* os) { *os << c.name; }

class CancelFromAnEvent : public BatchFixture, public ::testing::WithParamInterface<ReentrantCase> {};

TEST_P(CancelFromAnEvent, EndsTheBatchThere) {
  const std::string event = GetParam().event;
  WriteFile(Output("b"), "earlier output of b");
  listener.answers = {OutputAnswer::Replace};
  std::size_t cancelledAt = 0;
  std::size_t commandsAtCancel = 0;
  listener.afterEvent = [&](const std::string& line) {
    if (cancelledAt != 0 || line.rfind(event, 0) != 0) return;
    batch.Cancel();
    cancelledAt = listener.log.size();
    commandsAtCancel = runners.commands.size();
  };
  Start({MakeSource("a.avi"), MakeSource("b.avi")});
  // Answers whatever the batch runs, as long as it runs.
  for (int step = 0; step < 10 && runners.current != nullptr; ++step) {
    if (batch.Phase() == BatchPhase::Info) {
      runners.Complete(GoodReport(), 1);
    } else if (batch.Phase() == BatchPhase::Conversion) {
      runners.Output("frame=  10 fps=0.0 q=0.0 size=       0kB time=00:00:01.00 bitrate=   1.0kbits/s\r");
      if (runners.current != nullptr) CompleteEncoding("encoded");
    } else {
      break;
    }
  }

  ASSERT_NE(cancelledAt, 0u) << "no event began with " << event;
  EXPECT_EQ(listener.log.size(), cancelledAt) << "events after the cancel: " << listener.log.back();
  EXPECT_EQ(runners.commands.size(), commandsAtCancel) << "a command started after the cancel";
  EXPECT_EQ(runners.current, nullptr);
  EXPECT_EQ(batch.Phase(), BatchPhase::Idle);
  EXPECT_TRUE(PartFiles().empty());
  EXPECT_EQ(FileBytes(Output("b")), "earlier output of b");
}

INSTANTIATE_TEST_SUITE_P(Events, CancelFromAnEvent,
                         ::testing::Values(ReentrantCase{"BatchStarted", "started"},
                                           ReentrantCase{"OverwriteQuestion", "asked"},
                                           ReentrantCase{"EncodingStarted", "encoding 0"},
                                           ReentrantCase{"EncodingProgress", "progress 0"},
                                           ReentrantCase{"EncodingEnded", "ended 0"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CancelBatch, FromTheEndOfARunThatCouldNotStart) {
  // A run that fails at once, because its temporary file cannot be made,
  // ends with an event too; a cancel there ends the batch as well.
  std::size_t cancelledAt = 0;
  listener.afterEvent = [&](const std::string& line) {
    if (line == "ended 0 Failed" && cancelledAt == 0) {
      std::filesystem::create_directories(folder.path() / "out");
      batch.Cancel();
      cancelledAt = listener.log.size();
    }
  };
  Start({MakeSource("a.avi"), MakeSource("b.avi")});
  CompleteInfoRuns(1);
  // Gone before the checks end and the encodings begin: no temporary file can be made.
  std::filesystem::remove_all(folder.path() / "out");
  CompleteInfoRuns(1);

  ASSERT_NE(cancelledAt, 0u);
  EXPECT_EQ(listener.log.size(), cancelledAt) << "events after the cancel: " << listener.log.back();
  EXPECT_EQ(runners.commands.size(), 2u) << "a command started after the cancel";
  EXPECT_EQ(runners.current, nullptr);
  EXPECT_EQ(batch.Phase(), BatchPhase::Idle);
  EXPECT_TRUE(PartFiles().empty());
}

}  // namespace
}  // namespace vantreo::test
