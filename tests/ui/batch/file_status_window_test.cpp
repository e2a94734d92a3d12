// The status beside each queued file as a batch runs in the window: from the
// batch's jobs and the run's progress, through cancel and failure, cleared
// once the queue is edited after the batch.

#include <algorithm>
#include <string>
#include <vector>

#include "batch_window.h"
#include "core/batch/batch_messages.h"
#include "core/batch/machine.h"

namespace vantreo::test {
namespace {

// Only the time varies between calls, so the percentages expected below come from it alone: with
// five-second files, 00:00:02.50 stands for 50.
std::string ProgressLine(const std::string& time) {
  return "frame=  250 fps= 31 q=28.0 size=     900kB time=" + time + " bitrate= 737.3kbits/s speed=1.2x    \r";
}

// Expected statuses are built from the same text keys the window uses and looked up at the moment
// of the call, so they follow the language picked at that point.
class FileStatusWindow : public BatchWindow {
 protected:
  using Statuses = std::vector<std::string>;
  // The status beside each file of the queue, in its order.
  Statuses Shown() const {
    Statuses shown;
    const std::vector<std::string>& statuses = state().run.fileStatuses;
    // The status list may be shorter than the queue. A row without an entry counts as blank, so
    // the result has one element per row and can be compared whole.
    for (std::size_t i = 0; i < state().queue.rows.size(); ++i) shown.push_back(i < statuses.size() ? statuses[i] : "");
    return shown;
  }
  // No file of the queue shows a status.
  bool NoneShown() const {
    // True for an empty list as well as for a list of blanks, so either way of clearing the
    // statuses passes.
    const std::vector<std::string>& statuses = state().run.fileStatuses;
    return std::all_of(statuses.begin(), statuses.end(), [](const std::string& status) { return status.empty(); });
  }
  std::string Percent(int percent) const {
    return FilledText(controller.texts(), kKeyFileConverting, {std::to_string(percent)});
  }
  std::string Waiting() const { return Text(kKeyFileWaiting); }
  std::string Reading() const { return Text(kKeyFileReading); }
  std::string Converted() const { return Text(kKeyFileConverted); }
  std::string Cancelled() const { return Text(kKeyFileCancelled); }

  // Three five-second files queued and converted; their information runs
  // under way.
  void ConvertThree() {
    // Queue adds to what is already there, so a test that calls this again has to clear the queue
    // first. On return nothing is encoding yet; CompleteInfoRuns(3) has to follow before any
    // progress can be sent.
    Queue({Source("a.avi"), Source("b.avi"), Source("c.avi")});
    EXPECT_TRUE(NoneShown()) << "no status before a batch";
    controller.Convert();
  }
  // The encoding commands under way, by their index among the commands.
  std::vector<std::size_t> Encoding() const {
    std::vector<std::size_t> running;
    // A command with a runner is still under way, and a first argument of "-y" tells an encoding
    // from an information run. The indexes returned are the ones that Output and Complete take.
    for (std::size_t i = 0; i < runners.commands.size(); ++i)
      if (runners.runnerOf[i] && runners.commands[i].arguments.front() == "-y") running.push_back(i);
    return running;
  }
};

TEST_F(FileStatusWindow, OneAtATimeEachFileGoesFromReadingToConverted) {
  ConvertThree();
  EXPECT_EQ(Shown(), (Statuses{Reading(), Reading(), Reading()}));
  CompleteInfoRuns(3);
  EXPECT_EQ(Shown(), (Statuses{Percent(0), Waiting(), Waiting()}));
  // 2.5 of 5 seconds gives 50.
  runners.Output(ProgressLine("00:00:02.50"));
  EXPECT_EQ(Shown(), (Statuses{Percent(50), Waiting(), Waiting()}));
  // One second alone would be 20; the higher figure already shown stays.
  runners.Output(ProgressLine("00:00:01.00"));
  EXPECT_EQ(Shown(), (Statuses{Percent(50), Waiting(), Waiting()})) << "never moves back";
  // Reaching 100 is not yet Converted: that takes the end of the run, which also starts the next
  // file at 0.
  runners.Output(ProgressLine("00:00:05.00"));
  EXPECT_EQ(Shown(), (Statuses{Percent(100), Waiting(), Waiting()}));
  CompleteEncoding();
  EXPECT_EQ(Shown(), (Statuses{Converted(), Percent(0), Waiting()}));
  CompleteEncoding();
  CompleteEncoding();
  EXPECT_EQ(Shown(), (Statuses{Converted(), Converted(), Converted()}));
  EXPECT_EQ(state().run.status, Text(kKeyFinished));
}

TEST_F(FileStatusWindow, SeveralAtOnceEachRunningFileShowsItsOwnPercentage) {
  if (EncodersAtOnce() < 2) GTEST_SKIP() << "one encoder at a time on this machine";
  controller.SetOption(WindowOption::Parallel, true);
  Queue({Source("a.avi"), Source("b.avi")});
  controller.Convert();
  CompleteInfoRuns(2);
  const std::vector<std::size_t> running = Encoding();
  ASSERT_EQ(running.size(), 2u);
  EXPECT_EQ(Shown(), (Statuses{Percent(0), Percent(0)}));
  // Equal costs keep queue order: the first command encodes a.avi.
  runners.Output(running[0], ProgressLine("00:00:01.00"));
  runners.Output(running[1], ProgressLine("00:00:04.00"));
  EXPECT_EQ(Shown(), (Statuses{Percent(20), Percent(80)}));
  // The last argument is the path the encoder writes to. The output is put there before the run
  // ends with exit code 0, as a real encoder would leave it.
  WriteFile(runners.commands[running[1]].arguments.back(), EncodedFile());
  runners.Complete(running[1], "", 0);
  // The second file finishes first, and the one still running keeps its own percentage.
  EXPECT_EQ(Shown(), (Statuses{Percent(20), Converted()}));
}

TEST_F(FileStatusWindow, CancelMidBatchKeepsWhatWasDoneAndCancelsTheRest) {
  ConvertThree();
  CompleteInfoRuns(3);
  CompleteEncoding();
  runners.Output(ProgressLine("00:00:02.00"));
  ASSERT_EQ(Shown(), (Statuses{Converted(), Percent(40), Waiting()}));
  controller.RequestCancel();
  EXPECT_EQ(Shown(), (Statuses{Converted(), Percent(40), Waiting()})) << "the question alone changes nothing";
  controller.ConfirmCancel();
  // The running file and the waiting one end alike; only the finished one keeps its status.
  EXPECT_EQ(Shown(), (Statuses{Converted(), Cancelled(), Cancelled()}));
}

TEST_F(FileStatusWindow, CancelWhileReadingCancelsEveryFile) {
  ConvertThree();
  // One file has been read and two are still being read. None has been converted, so all three end
  // as Cancelled.
  CompleteInfoRuns(1);
  controller.RequestCancel();
  controller.ConfirmCancel();
  EXPECT_EQ(Shown(), (Statuses{Cancelled(), Cancelled(), Cancelled()}));
}

TEST_F(FileStatusWindow, AFailedEncodingShowsTheFailureListsReason) {
  ConvertThree();
  CompleteInfoRuns(3);
  // Exit code 1 makes this run a failure, but the batch goes on with b.avi.
  Complete("[mp4 @ 0x1] Could not write header\n", 1);
  // The reason is itself a translated text, filled into the failed status.
  const std::string failed = FilledText(controller.texts(), kKeyFileFailed, {Text(kKeyEncoderFailed)});
  EXPECT_EQ(Shown(), (Statuses{failed, Percent(0), Waiting()}));
  CompleteEncoding();
  CompleteEncoding();
  EXPECT_EQ(Shown(), (Statuses{failed, Converted(), Converted()}));
}

TEST_F(FileStatusWindow, ASourceThatStopsTheBatchLeavesEveryFileCancelled) {
  Queue({Source("a.avi"), Source("b.avi")});
  controller.Convert();
  CompleteInfoRuns(1);
  // a.avi was read without trouble, yet it is Cancelled too, because the batch ends before
  // anything is encoded.
  CompleteInfoRuns(1, "b.avi: Invalid data found when processing input\n");
  EXPECT_EQ(Shown(), (Statuses{Cancelled(), Cancelled()}));
  // Stopped by the file, not cancelled by the user.
  EXPECT_EQ(state().run.status, Text("status_stoppedByFile"));
}

TEST_F(FileStatusWindow, TheStatusesFollowTheLanguage) {
  ConvertThree();
  CompleteInfoRuns(3);
  for (int i = 0; i < 3; ++i) CompleteEncoding();
  // The literal is split because a hex escape takes every hex digit that follows: unsplit, the "a"
  // of "ais" would become part of \xa7.
  PickLanguage("Fran\xc3\xa7" "ais");
  EXPECT_EQ(Shown(), (Statuses(3, Text(kKeyFileConverted))));
  // Guards the line above, which would also pass if the language had not changed at all.
  EXPECT_NE(Text(kKeyFileConverted), "Converted");
}

TEST_F(FileStatusWindow, EditingTheQueueAfterTheBatchClearsTheStatuses) {
  // An edit that leaves the queue as it was must leave the statuses too, so the last three cases
  // expect no clearing.
  const struct {
    const char* name;
    void (*edit)(FileStatusWindow&);
    bool clears;
  } cases[] = {
      {"an added file", [](FileStatusWindow& t) { t.Queue({t.Source("d.avi")}); }, true},
      {"a removed file",
       [](FileStatusWindow& t) {
         t.controller.SelectSources({false, true, false});
         t.controller.RemoveSelectedSources();
       },
       true},
      {"a moved file", [](FileStatusWindow& t) { t.controller.MoveSource(0, 1000); }, true},
      {"the Add dialog cancelled", [](FileStatusWindow& t) { t.controller.AddSourcesByDialog(); }, false},
      {"Delete with nothing selected", [](FileStatusWindow& t) { t.controller.RemoveSelectedSources(); }, false},
      {"a file dragged onto its own place", [](FileStatusWindow& t) { t.controller.MoveSource(0, 0); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The edits leave queues of different lengths and orders, so each case starts again from three
    // fresh files.
    ClearQueue();
    ConvertThree();
    CompleteInfoRuns(3);
    for (int i = 0; i < 3; ++i) CompleteEncoding();
    ASSERT_EQ(Shown(), Statuses(3, Converted()));
    c.edit(*this);
    EXPECT_EQ(NoneShown(), c.clears);
    if (!c.clears) {
      EXPECT_EQ(Shown(), Statuses(3, Converted()));
    }
    // The run returns to Idle exactly when the statuses are cleared; otherwise the finished batch
    // is still the one on display.
    EXPECT_EQ(controller.run().phase == RunPhase::Idle, c.clears);
  }
}

TEST_F(FileStatusWindow, ARefusedRequestShowsNoStatusOfTheBatchBefore) {
  ConvertThree();
  CompleteInfoRuns(3);
  for (int i = 0; i < 3; ++i) CompleteEncoding();
  // The queue itself is not edited here, so it is the new request that has to clear the old
  // statuses, even though no batch begins.
  controller.EditDestination((folder.path() / "missing").string() + "/");
  controller.Convert();
  EXPECT_TRUE(NoneShown());
  // Whether to create the folder, and No says what is wrong with it.
  EXPECT_EQ(desktop.messages.size(), 2u);
}

}  // namespace
}  // namespace vantreo::test
