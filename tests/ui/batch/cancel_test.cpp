// The cancel dialog and the close guard, through the event table.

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
    session.form.chkOverwrite.value = 0;
    Queue({Source("a.avi"), Source("b.avi")});
    Click("cmdConvert");
    CompleteInfoRuns(2);
    CompleteEncoding();
    temporary = TemporaryOutput();
    ASSERT_FALSE(temporary.empty());
    WriteFile(temporary, "half");
  }
  // Every command of the batch has been stopped and its runner let go.
  void ExpectStoppedCleanly() {
    EXPECT_EQ(session.batch.Phase(), BatchPhase::Idle);
    EXPECT_EQ(runners.current, nullptr);
    EXPECT_EQ(runners.released, static_cast<int>(CommandCount()));
    EXPECT_FALSE(std::filesystem::exists(temporary));
    EXPECT_EQ(ReadFileText(Output("b")), "earlier output of b");
    EXPECT_EQ(ReadFileText(Output("a")), EncodedFile("encoded"));
    EXPECT_EQ(DestinationFiles(), (std::vector<std::string>{"a.mp4", "b.mp4"}));
  }

  std::string temporary;
};

TEST_F(CancelBatch, DialogOpensCentredOnTheMainWindow) {
  session.form.window.left = 3000;
  session.form.window.top = 1500;
  session.form.window.frameWidth = 7000;
  session.form.window.frameHeight = 4800;
  desktop.cancelFrameWidth = 5400;
  desktop.cancelFrameHeight = 1700;
  Click("cmdCancel");

  EXPECT_FALSE(session.form.window.enabled);
  EXPECT_EQ(desktop.cancelDialogShows, 1);
  EXPECT_TRUE(session.cancelForm.shown);
  EXPECT_EQ(session.cancelForm.window.left, 3000 + 3500 - 2700);
  EXPECT_EQ(session.cancelForm.window.top, 1500 + 2400 - 850);
}

TEST_F(CancelBatch, DialogOpensCentredOnAMainWindowAnywhereOnTheScreen) {
  session.form.window.left = 15000;
  session.form.window.top = 90;
  session.form.window.frameWidth = 11175;
  session.form.window.frameHeight = 5055;
  Click("cmdCancel");
  EXPECT_EQ(session.cancelForm.window.left, 15000 + 11175 / 2.0 - 5310 / 2.0);
  EXPECT_EQ(session.cancelForm.window.top, 90 + 5055 / 2.0 - 1290 / 2.0);
}

TEST_F(CancelBatch, DialogLoadSetsItsCaptions) {
  session.texts.SetLanguage("Français");
  events.Dispatch("frmCancel", Event::Load);
  const FrmCancelModel& c = session.cancelForm;
  EXPECT_EQ(c.cmdYes.caption, Text("cmdYes"));
  EXPECT_EQ(c.cmdNo.caption, Text("cmdNo"));
  EXPECT_EQ(c.lblMsg.caption, Text("cmdCancel_confirm"));
  EXPECT_FALSE(c.lblMsg.caption.empty());
  EXPECT_FALSE(c.cmdNo.caption.empty());
  EXPECT_NE(c.cmdYes.caption, session.texts.GetText("cmdYes", "English"));
  EXPECT_EQ(c.window.caption, "Vantreo");
}

TEST_F(CancelBatch, YesStopsTheBatchAndKeepsEveryFinishedFile) {
  StartSecondEncoding();
  Click("cmdCancel");
  Click("cmdYes");

  ExpectStoppedCleanly();
  EXPECT_EQ(session.form.lblStatus.caption, Text("cmdCancel_ed"));
  EXPECT_EQ(session.form.lblStatus.foreColour, kRed);
  EXPECT_TRUE(session.form.cmdConvert.visible);
  EXPECT_FALSE(session.form.Timer.enabled);
  EXPECT_TRUE(session.form.window.enabled);
  EXPECT_EQ(desktop.closeRequests, 0);
  EXPECT_EQ(desktop.cancelDialogCloses, 1);
  EXPECT_FALSE(session.cancelForm.shown);
  EXPECT_TRUE(desktop.messages.empty());

  // The stopped runner is heard no more: nothing is left to complete.
  runners.Complete("", 0);
  EXPECT_EQ(CommandCount(), 4u);
  EXPECT_EQ(session.form.lblStatus.caption, Text("cmdCancel_ed"));
  EXPECT_TRUE(desktop.messages.empty());
}

TEST_F(CancelBatch, NoLetsTheBatchGoOn) {
  StartSecondEncoding();
  Click("cmdCancel");
  Click("cmdNo");
  EXPECT_TRUE(session.form.window.enabled);
  EXPECT_EQ(desktop.cancelDialogCloses, 1);
  EXPECT_FALSE(session.cancelForm.shown);
  EXPECT_EQ(session.batch.Phase(), BatchPhase::Conversion);
  EXPECT_NE(runners.current, nullptr);
  EXPECT_EQ(session.form.lblStatus.caption, Text("cmdConvert_ing") + "(2/2)");

  Click("cmdCancel");
  EXPECT_EQ(desktop.cancelDialogShows, 2);
  events.Dispatch("frmCancel", Event::QueryUnload);  // the close box acts as No
  EXPECT_TRUE(session.form.window.enabled);
  EXPECT_EQ(desktop.cancelDialogCloses, 2);
  EXPECT_EQ(session.batch.Phase(), BatchPhase::Conversion);

  CompleteEncoding();
  EXPECT_EQ(session.form.lblStatus.caption, Text("cmdConvert_ed"));
  EXPECT_EQ(ReadFileText(Output("b")), EncodedFile("encoded"));
}

TEST_F(CancelBatch, TheBatchGoesOnWhileTheDialogIsOpen) {
  StartSecondEncoding();
  Click("cmdCancel");
  runners.Output("frame=  250 fps= 31 q=28.0 size=   900kB time=2.50 bitrate= 737.3kbits/s\r");
  EXPECT_EQ(session.form.lblPercent.caption, "50%");
  runners.Output("frame=  500 fps= 31 q=28.0 size=  1800kB time=5.00 bitrate= 737.3kbits/s\r");
  CompleteEncoding();
  EXPECT_EQ(session.form.lblStatus.caption, Text("cmdConvert_ed"));
  // Yes after the batch has finished still gives the cancelled look.
  Click("cmdYes");
  EXPECT_EQ(session.form.lblStatus.caption, Text("cmdCancel_ed"));
  EXPECT_TRUE(session.form.window.enabled);
  EXPECT_EQ(ReadFileText(Output("b")), EncodedFile("encoded"));
}

TEST_F(CancelBatch, CloseDuringABatchAsksFirst) {
  StartSecondEncoding();
  EXPECT_TRUE(CloseMainWindow());
  EXPECT_TRUE(session.closeRequested);
  EXPECT_EQ(desktop.cancelDialogShows, 1);
  EXPECT_FALSE(session.form.window.enabled);

  Click("cmdNo");
  EXPECT_FALSE(session.closeRequested);
  EXPECT_EQ(desktop.closeRequests, 0);
  EXPECT_TRUE(session.form.window.enabled);
  EXPECT_EQ(session.batch.Phase(), BatchPhase::Conversion);

  EXPECT_TRUE(CloseMainWindow());
  Click("cmdYes");
  EXPECT_EQ(desktop.closeRequests, 1);
  EXPECT_FALSE(session.closeRequested);
  EXPECT_EQ(session.form.lblStatus.caption, Text("cmdCancel_ed"));
  ExpectStoppedCleanly();
  // The cancelled look lets the close through.
  EXPECT_FALSE(CloseMainWindow());
  EXPECT_EQ(desktop.cancelDialogShows, 2);
}

// The batch may end while the question is open; the window must not close
// then and leave the question behind for a window that is gone.
TEST_F(CancelBatch, TheWindowStaysWhileTheQuestionIsOpen) {
  StartSecondEncoding();
  Click("cmdCancel");
  CompleteEncoding();
  ASSERT_EQ(session.form.lblStatus.caption, Text("cmdConvert_ed")) << "the batch finished under the question";
  EXPECT_TRUE(CloseMainWindow());
  EXPECT_EQ(desktop.cancelDialogShows, 1) << "the open question is not asked twice";
  EXPECT_TRUE(session.cancelForm.shown);

  Click("cmdNo");
  EXPECT_FALSE(CloseMainWindow());
}

// A logout or Ctrl+C: the batch ends as after a confirmed cancel, without a
// question, and the window may close and save its state.
TEST_F(CancelBatch, TerminationEndsTheBatchLikeAConfirmedCancel) {
  StartSecondEncoding();
  events.Dispatch("Form1", Event::Terminate);
  EXPECT_EQ(session.form.lblStatus.caption, Text("cmdCancel_ed"));
  EXPECT_TRUE(session.form.window.enabled);
  EXPECT_EQ(desktop.cancelDialogShows, 0);
  ExpectStoppedCleanly();
  EXPECT_FALSE(CloseMainWindow());

  // With the question open, it goes with the batch.
  BatchWindow::ClearQueue();
  StartSecondEncoding();
  Click("cmdCancel");
  events.Dispatch("Form1", Event::Terminate);
  EXPECT_FALSE(session.cancelForm.shown);
  EXPECT_TRUE(session.form.window.enabled);
  EXPECT_FALSE(CloseMainWindow());
}

TEST_F(CancelBatch, TerminationWithoutABatchChangesNothingButLetsTheWindowClose) {
  const Form1Model before = session.form;
  events.Dispatch("Form1", Event::Terminate);
  EXPECT_EQ(session.form.lblStatus.caption, before.lblStatus.caption);
  EXPECT_FALSE(CloseMainWindow());
}

TEST_F(CancelBatch, CancelThenYesKeepsTheWindowOpen) {
  StartSecondEncoding();
  EXPECT_TRUE(CloseMainWindow());
  Click("cmdNo");
  Click("cmdCancel");
  Click("cmdYes");
  EXPECT_EQ(desktop.closeRequests, 0) << "the close asked for earlier was declined";
}

TEST_F(CancelBatch, CloseWithoutABatchGoesAhead) {
  EXPECT_FALSE(CloseMainWindow());
  EXPECT_EQ(desktop.cancelDialogShows, 0);
  EXPECT_FALSE(session.closeRequested);
  EXPECT_TRUE(session.form.window.enabled);

  // Nor after a finished batch.
  Queue({Source("a.avi")});
  Click("cmdConvert");
  CompleteInfoRuns(1);
  CompleteEncoding();
  EXPECT_FALSE(CloseMainWindow());
  EXPECT_EQ(desktop.cancelDialogShows, 0);
  EXPECT_EQ(ReadFileText(Output("a")), EncodedFile("encoded"));
}

TEST_F(CancelBatch, CloseDuringInformationRunsAsksToo) {
  Queue({Source("a.avi")});
  Click("cmdConvert");
  EXPECT_TRUE(CloseMainWindow());
  Click("cmdYes");
  EXPECT_EQ(session.batch.Phase(), BatchPhase::Idle);
  EXPECT_EQ(runners.current, nullptr);
  EXPECT_EQ(runners.released, 1);
  EXPECT_EQ(desktop.closeRequests, 1);
}

TEST_F(CancelBatch, YesWithoutABatchDoesNotFail) {
  session.form.lblStatus.caption = Text("cmdConvert_ing");
  ASSERT_EQ(runners.current, nullptr);
  EXPECT_TRUE(CloseMainWindow());
  Click("cmdYes");
  EXPECT_EQ(runners.released, 0);
  EXPECT_EQ(session.form.lblStatus.caption, Text("cmdCancel_ed"));
  EXPECT_EQ(desktop.closeRequests, 1);
  EXPECT_TRUE(session.form.window.enabled);
}

TEST_F(CancelBatch, WithoutTextsTheWindowStillCloses) {
  session.texts.SetTable({});
  session.form.lblStatus.caption = "anything";
  EXPECT_FALSE(CloseMainWindow());
  EXPECT_EQ(desktop.cancelDialogShows, 0);
}

TEST_F(CancelBatch, WithoutTextsACloseDuringABatchEndsItCleanly) {
  StartSecondEncoding();
  session.texts.SetTable({});
  EXPECT_FALSE(CloseMainWindow());
  EXPECT_EQ(desktop.cancelDialogShows, 0);
  ExpectStoppedCleanly();
}

}  // namespace
}  // namespace vantreo::test
