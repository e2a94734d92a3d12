// The cancel question and the close guard, through the controller.

#include <filesystem>
#include <string>
#include <vector>

#include "batch_window.h"

namespace vantreo::test {
namespace {

class CancelBatch : public BatchWindow {
 protected:
  // A two-file batch whose second encoding run is under way, with an output of
  // the second file from before and the encoder's half-written file.
  void StartSecondEncoding() {
    WriteFile(Output("b"), "earlier output of b");
    controller.SetOption(WindowOption::Overwrite, 0);
    Queue({Source("a.avi"), Source("b.avi")});
    controller.Convert();
    CompleteInfoRuns(2);
    CompleteEncoding();
    temporary = TemporaryOutput();
    ASSERT_FALSE(temporary.empty());
    WriteFile(temporary, "half");
  }
  // Every command of the batch has been stopped and its runner let go.
  void ExpectStoppedCleanly() {
    EXPECT_EQ(controller.batch().Phase(), BatchPhase::Idle);
    EXPECT_EQ(runners.current, nullptr);
    EXPECT_EQ(runners.released, static_cast<int>(CommandCount()));
    EXPECT_FALSE(std::filesystem::exists(temporary));
    EXPECT_EQ(ReadFileText(Output("b")), "earlier output of b");
    EXPECT_EQ(ReadFileText(Output("a")), EncodedFile("encoded"));
    EXPECT_EQ(DestinationFiles(), (std::vector<std::string>{"a.mp4", "b.mp4"}));
  }

  // A batch under way: its first information run.
  void StartBatch() {
    Queue({Source("a.avi")});
    controller.Convert();
  }

  std::string temporary;
};

TEST_F(CancelBatch, DialogOpensCentredOnTheMainWindow) {
  StartBatch();
  controller.MainWindowFramed({3000, 1500, 7000, 4800});
  desktop.cancelFrameWidth = 5400;
  desktop.cancelFrameHeight = 1700;
  controller.RequestCancel();

  EXPECT_FALSE(state().enabled);
  EXPECT_EQ(desktop.cancelDialogShows, 1);
  EXPECT_TRUE(controller.cancelQuestion().shown);
  EXPECT_EQ(controller.cancelQuestion().place.left, 3000 + 3500 - 2700);
  EXPECT_EQ(controller.cancelQuestion().place.top, 1500 + 2400 - 850);
}

TEST_F(CancelBatch, DialogOpensCentredOnAMainWindowAnywhereOnTheScreen) {
  StartBatch();
  controller.MainWindowFramed({15000, 90, 11175, 5055});
  controller.RequestCancel();
  EXPECT_EQ(controller.cancelQuestion().place.left, 15000 + 11175 / 2.0 - 5310 / 2.0);
  EXPECT_EQ(controller.cancelQuestion().place.top, 90 + 5055 / 2.0 - 1290 / 2.0);
}

// The window manager frames the question after it was shown: the larger frame
// centres it again; a later move of the same frame is the user's and stays.
TEST_F(CancelBatch, DialogIsCentredAgainOnceItsFrameIsKnown) {
  StartBatch();
  controller.MainWindowFramed({3000, 1500, 7000, 4800});
  controller.RequestCancel();
  controller.CancelQuestionFramed({0, 0, 5310, 1590});
  EXPECT_EQ(controller.cancelQuestion().place.left, 3000 + 3500 - 5310 / 2.0);
  EXPECT_EQ(controller.cancelQuestion().place.top, 1500 + 2400 - 1590 / 2.0);
  controller.CancelQuestionFramed({600, 300, 5310, 1590});
  EXPECT_EQ(controller.cancelQuestion().place.left, 600);
  EXPECT_EQ(controller.cancelQuestion().place.top, 300);
}

TEST_F(CancelBatch, DialogLoadSetsItsCaptions) {
  PickLanguage("Français");
  StartBatch();
  controller.RequestCancel();
  const CancelQuestionState& c = controller.cancelQuestion();
  EXPECT_EQ(c.yes, Text("cmdYes"));
  EXPECT_EQ(c.no, Text("cmdNo"));
  EXPECT_EQ(c.message, Text("cmdCancel_confirm"));
  EXPECT_FALSE(c.message.empty());
  EXPECT_FALSE(c.no.empty());
  EXPECT_NE(c.yes, controller.texts().GetText("cmdYes", "English"));
  EXPECT_EQ(c.title, "Vantreo");
}

TEST_F(CancelBatch, YesStopsTheBatchAndKeepsEveryFinishedFile) {
  StartSecondEncoding();
  controller.RequestCancel();
  controller.ConfirmCancel();

  ExpectStoppedCleanly();
  EXPECT_EQ(state().run.status, Text("cmdCancel_ed"));
  EXPECT_EQ(state().run.statusTone, Tone::Failure);
  EXPECT_FALSE(state().run.converting) << "Convert is back";
  EXPECT_FALSE(ElapsedTimeTicks());
  EXPECT_TRUE(state().enabled);
  EXPECT_EQ(desktop.closeRequests, 0);
  EXPECT_EQ(desktop.cancelDialogCloses, 1);
  EXPECT_FALSE(controller.cancelQuestion().shown);
  EXPECT_TRUE(desktop.messages.empty());

  // The stopped runner is heard no more: nothing is left to complete.
  runners.Complete("", 0);
  EXPECT_EQ(CommandCount(), 4u);
  EXPECT_EQ(state().run.status, Text("cmdCancel_ed"));
  EXPECT_TRUE(desktop.messages.empty());
}

TEST_F(CancelBatch, NoLetsTheBatchGoOn) {
  StartSecondEncoding();
  controller.RequestCancel();
  controller.DeclineCancel();
  EXPECT_TRUE(state().enabled);
  EXPECT_EQ(desktop.cancelDialogCloses, 1);
  EXPECT_FALSE(controller.cancelQuestion().shown);
  EXPECT_EQ(controller.batch().Phase(), BatchPhase::Conversion);
  EXPECT_NE(runners.current, nullptr);
  EXPECT_EQ(state().run.status, Text("cmdConvert_ing") + "(1/2)");

  controller.RequestCancel();
  EXPECT_EQ(desktop.cancelDialogShows, 2);
  controller.DeclineCancel();  // the close box and Escape act as No
  EXPECT_TRUE(state().enabled);
  EXPECT_EQ(desktop.cancelDialogCloses, 2);
  EXPECT_EQ(controller.batch().Phase(), BatchPhase::Conversion);

  CompleteEncoding();
  EXPECT_EQ(state().run.status, Text("cmdConvert_ed"));
  EXPECT_EQ(ReadFileText(Output("b")), EncodedFile("encoded"));
}

// The question stops no time: the batch goes on under it, and once the
// batch has ended the question goes by itself; a Yes that comes too late
// cannot call a finished batch cancelled.
TEST_F(CancelBatch, TheBatchGoesOnWhileTheDialogIsOpenAndItsEndClosesIt) {
  StartSecondEncoding();
  controller.RequestCancel();
  runners.Output("frame=  250 fps= 31 q=28.0 size=   900kB time=2.50 bitrate= 737.3kbits/s\r");
  EXPECT_EQ(state().progress.percent, "75%") << "a's five seconds and half of b's";
  runners.Output("frame=  500 fps= 31 q=28.0 size=  1800kB time=5.00 bitrate= 737.3kbits/s\r");
  CompleteEncoding();
  EXPECT_EQ(state().run.status, Text("cmdConvert_ed"));
  EXPECT_FALSE(controller.cancelQuestion().shown);
  EXPECT_EQ(desktop.cancelDialogCloses, 1);
  EXPECT_TRUE(state().enabled);
  controller.ConfirmCancel();
  EXPECT_EQ(state().run.status, Text("cmdConvert_ed"));
  EXPECT_EQ(ReadFileText(Output("b")), EncodedFile("encoded"));
}

TEST_F(CancelBatch, CloseDuringABatchAsksFirst) {
  StartSecondEncoding();
  EXPECT_TRUE(CloseMainWindow());
  EXPECT_EQ(desktop.cancelDialogShows, 1);
  EXPECT_FALSE(state().enabled);

  controller.DeclineCancel();
  EXPECT_EQ(desktop.closeRequests, 0);
  EXPECT_TRUE(state().enabled);
  EXPECT_EQ(controller.batch().Phase(), BatchPhase::Conversion);

  EXPECT_TRUE(CloseMainWindow());
  controller.ConfirmCancel();
  EXPECT_EQ(desktop.closeRequests, 1);
  EXPECT_EQ(state().run.status, Text("cmdCancel_ed"));
  ExpectStoppedCleanly();
  // The cancelled look lets the close through.
  EXPECT_FALSE(CloseMainWindow());
  EXPECT_EQ(desktop.cancelDialogShows, 2);
}

// The window stays while the question is open, and a close asked for with
// the question open waits for its answer; a batch that ends under the
// question lets the close through.
TEST_F(CancelBatch, TheWindowStaysWhileTheQuestionIsOpen) {
  StartSecondEncoding();
  controller.RequestCancel();
  EXPECT_TRUE(CloseMainWindow());
  EXPECT_EQ(desktop.cancelDialogShows, 1) << "the open question is not asked twice";
  EXPECT_TRUE(controller.cancelQuestion().shown);
  EXPECT_EQ(desktop.closeRequests, 0);

  CompleteEncoding();
  ASSERT_EQ(state().run.status, Text("cmdConvert_ed")) << "the batch finished under the question";
  EXPECT_FALSE(controller.cancelQuestion().shown);
  EXPECT_FALSE(CloseMainWindow());
}

// A logout or Ctrl+C: the batch ends as after a confirmed cancel, without a
// question, and the window may close and save its state.
TEST_F(CancelBatch, TerminationEndsTheBatchLikeAConfirmedCancel) {
  StartSecondEncoding();
  controller.EndForTermination();
  EXPECT_EQ(state().run.status, Text("cmdCancel_ed"));
  EXPECT_TRUE(state().enabled);
  EXPECT_EQ(desktop.cancelDialogShows, 0);
  ExpectStoppedCleanly();
  EXPECT_FALSE(CloseMainWindow());

  // With the question open, it goes with the batch.
  BatchWindow::ClearQueue();
  StartSecondEncoding();
  controller.RequestCancel();
  controller.EndForTermination();
  EXPECT_FALSE(controller.cancelQuestion().shown);
  EXPECT_TRUE(state().enabled);
  EXPECT_FALSE(CloseMainWindow());
}

TEST_F(CancelBatch, TerminationWithoutABatchChangesNothingButLetsTheWindowClose) {
  const MainWindowState before = state();
  controller.EndForTermination();
  EXPECT_EQ(state().run.status, before.run.status);
  EXPECT_FALSE(CloseMainWindow());
}

TEST_F(CancelBatch, CancelThenYesKeepsTheWindowOpen) {
  StartSecondEncoding();
  EXPECT_TRUE(CloseMainWindow());
  controller.DeclineCancel();
  controller.RequestCancel();
  controller.ConfirmCancel();
  EXPECT_EQ(desktop.closeRequests, 0) << "the close asked for earlier was declined";
}

TEST_F(CancelBatch, CloseWithoutABatchGoesAhead) {
  EXPECT_FALSE(CloseMainWindow());
  EXPECT_EQ(desktop.cancelDialogShows, 0);
  EXPECT_TRUE(state().enabled);

  // Nor after a finished batch.
  Queue({Source("a.avi")});
  controller.Convert();
  CompleteInfoRuns(1);
  CompleteEncoding();
  EXPECT_FALSE(CloseMainWindow());
  EXPECT_EQ(desktop.cancelDialogShows, 0);
  EXPECT_EQ(ReadFileText(Output("a")), EncodedFile("encoded"));
}

TEST_F(CancelBatch, CloseDuringInformationRunsAsksToo) {
  Queue({Source("a.avi")});
  controller.Convert();
  EXPECT_TRUE(CloseMainWindow());
  controller.ConfirmCancel();
  EXPECT_EQ(controller.batch().Phase(), BatchPhase::Idle);
  EXPECT_EQ(runners.current, nullptr);
  EXPECT_EQ(runners.released, 1);
  EXPECT_EQ(desktop.closeRequests, 1);
}

// The Cancel button lies under Convert; a press that reaches it with nothing
// running (a keyboard, an assistive tool) asks nothing.
TEST_F(CancelBatch, CancelWithoutABatchAsksNothing) {
  controller.RequestCancel();
  EXPECT_EQ(desktop.cancelDialogShows, 0);
  EXPECT_TRUE(state().enabled);

  Queue({Source("a.avi")});
  controller.Convert();
  CompleteInfoRuns(1);
  CompleteEncoding();
  controller.RequestCancel();
  EXPECT_EQ(desktop.cancelDialogShows, 0) << "nor after a finished batch";
  EXPECT_EQ(state().run.status, Text("cmdConvert_ed"));
}

}  // namespace
}  // namespace vantreo::test
