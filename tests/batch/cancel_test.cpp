// Cancel confirmation and the close guard, through the event table.

#include "batch_fixture.h"
#include "convert/encoding_output.h"
#include "convert/job_driver.h"

namespace vantreo::test {
namespace {

// Plays cancel and close requests against a scripted batch and checks what is left in the model,
// in the fake ports and on disk. StartSecondEncoding brings a batch to the point where one file is
// finished and another is half written. QueryUnloadMain then tells whether the main window refuses
// to close, and cmdYes or cmdNo answers the dialog. The guard compares the status caption with the
// converting text, so captions and the text table decide the outcome along with the job phase.
class CancelBatch : public BatchFixture {
 protected:
  // A two-file batch whose second encoding run is under way, with an output of
  // the second file from before and the encoder's half-written temporary file.
  void StartSecondEncoding() {
    // Written before the batch starts, so a cancel that touched the finished name of b would show.
    std::ofstream(Output("b"), std::ios::binary) << "earlier output of b";
    Queue({Source("a.avi"), Source("b.avi")});
    Click("cmdConvert");
    // Both information runs come before the first encoding, so two reports are due before a can
    // complete. Completing a makes the driver issue the command for b, which is left unanswered.
    CompleteInfoRuns(2);
    CompleteEncoding("a");
    std::ofstream(TemporaryOutputPath(Output("b")), std::ios::binary) << "half";
  }

  bool QueryUnloadMain() {
    // The handler answers through args.cancel: true means the close is refused and the window
    // stays.
    EventArgs args;
    events.Dispatch("Form1", Event::QueryUnload, args);
    return args.cancel;
  }
};

TEST_F(CancelBatch, DialogOpensCentredOnTheMainWindow) {
  p.form.window.left = 3000;
  p.form.window.top = 1500;
  p.form.window.frameWidth = 7000;
  p.form.window.frameHeight = 4800;
  ports.desktop.cancelFrameWidth = 5400;
  ports.desktop.cancelFrameHeight = 1700;
  Click("cmdCancel");

  EXPECT_FALSE(p.form.window.enabled);
  EXPECT_EQ(ports.desktop.cancelDialogShows, 1);
  // Main window's left plus half its width minus half the dialog's width: 3000 + 3500 - 2700 =
  // 3800. The top works the same way and gives 3050.
  EXPECT_EQ(p.cancelForm.window.left, 3000 + 3500 - 2700);
  EXPECT_EQ(p.cancelForm.window.top, 1500 + 2400 - 850);
}

TEST_F(CancelBatch, DialogLoadSetsItsCaptions) {
  // Differs from the fixture's English, so the last check can tell captions in the current
  // language from English ones.
  p.shared.CurrentLanguage = "Français";
  events.Dispatch("frmCancel", Event::Load);
  EXPECT_EQ(p.cancelForm.cmdYes.caption, GetText(p.shared, "cmdYes"));
  EXPECT_EQ(p.cancelForm.cmdNo.caption, GetText(p.shared, "cmdNo"));
  EXPECT_EQ(p.cancelForm.lblMsg.caption, GetText(p.shared, "cmdCancel_confirm"));
  // Two failed lookups would compare equal as empty strings, so the text itself must be present.
  EXPECT_FALSE(p.cancelForm.lblMsg.caption.empty());
  EXPECT_NE(p.cancelForm.cmdYes.caption, GetText(p.shared, "cmdYes", "English"));
}

TEST_F(CancelBatch, YesStopsTheBatchAndKeepsEveryFinishedFile) {
  StartSecondEncoding();
  Click("cmdCancel");
  Click("cmdYes");

  EXPECT_EQ(p.shared.JobPhase, "");
  EXPECT_EQ(ports.runners.stops, 1);
  EXPECT_EQ(p.S, nullptr);
  // Only the temporary file goes. The encoder never wrote to the finished name, so the earlier
  // output of b survives.
  EXPECT_FALSE(std::filesystem::exists(TemporaryOutputPath(Output("b"))));
  EXPECT_EQ(ReadFileText(Output("b")), "earlier output of b");
  EXPECT_EQ(ReadFileText(Output("a")), "encoded");
  EXPECT_EQ(p.form.lblStatus.caption, Text("cmdCancel_ed"));
  EXPECT_TRUE(p.form.window.enabled);
  // The cancel came from the button and not from a close, so the window stays open.
  EXPECT_EQ(ports.desktop.closeRequests, 0);
  EXPECT_EQ(ports.desktop.cancelDialogCloses, 1);
  EXPECT_FALSE(p.cancelForm.shown);

  // A completion still on its way changes nothing.
  events.S_Completed("", 0);
  // Two information runs and two encodings make four; a late completion must not start a fifth.
  EXPECT_EQ(CommandCount(), 4u);
  EXPECT_EQ(p.form.lblStatus.caption, Text("cmdCancel_ed"));
  EXPECT_TRUE(ports.desktop.messages.empty());
}

TEST_F(CancelBatch, NoLetsTheBatchGoOn) {
  StartSecondEncoding();
  Click("cmdCancel");
  Click("cmdNo");
  EXPECT_TRUE(p.form.window.enabled);
  EXPECT_EQ(ports.desktop.cancelDialogCloses, 1);
  EXPECT_EQ(ports.runners.stops, 0);
  EXPECT_EQ(p.shared.JobPhase, kPhaseConversion);

  Click("cmdCancel");
  EXPECT_EQ(ports.desktop.cancelDialogShows, 2);
  events.Dispatch("frmCancel", Event::QueryUnload);  // the close box acts as No
  EXPECT_TRUE(p.form.window.enabled);
  EXPECT_EQ(ports.desktop.cancelDialogCloses, 2);

  // The batch resumes where it stood: the completed temporary file now replaces the earlier output
  // of b.
  CompleteEncoding("b");
  EXPECT_EQ(p.form.lblStatus.caption, Text("cmdConvert_ed"));
  EXPECT_EQ(ReadFileText(Output("b")), "encoded");
}

TEST_F(CancelBatch, CloseDuringABatchAsksFirst) {
  StartSecondEncoding();
  EXPECT_TRUE(QueryUnloadMain());
  // The refused close is remembered here, so that Yes can ask for it again once the batch has
  // ended.
  EXPECT_EQ(p.cancel.CloseRequested, 1);
  EXPECT_EQ(ports.desktop.cancelDialogShows, 1);
  EXPECT_FALSE(p.form.window.enabled);

  Click("cmdNo");
  // No forgets the pending close as well as hiding the dialog.
  EXPECT_EQ(p.cancel.CloseRequested, 0);
  EXPECT_EQ(ports.desktop.closeRequests, 0);

  EXPECT_TRUE(QueryUnloadMain());
  Click("cmdYes");
  EXPECT_EQ(ports.desktop.closeRequests, 1);
  EXPECT_EQ(p.form.lblStatus.caption, Text("cmdCancel_ed"));
  // The cancelled look lets the close through.
  EXPECT_FALSE(QueryUnloadMain());
}

TEST_F(CancelBatch, CloseWithoutABatchGoesAhead) {
  EXPECT_FALSE(QueryUnloadMain());
  EXPECT_EQ(ports.desktop.cancelDialogShows, 0);
  EXPECT_EQ(p.cancel.CloseRequested, 0);
}

TEST_F(CancelBatch, CloseDuringInformationRunsAsksToo) {
  Queue({Source("a.avi")});
  Click("cmdConvert");
  EXPECT_TRUE(QueryUnloadMain());
  Click("cmdYes");
  EXPECT_EQ(ports.runners.stops, 1);
  EXPECT_EQ(ports.desktop.closeRequests, 1);
}

TEST_F(CancelBatch, YesWithoutRunnerDoesNotFail) {
  // The caption alone makes the guard ask, although no job was started and there is no runner to
  // stop.
  p.form.lblStatus.caption = Text("cmdConvert_ing");
  ASSERT_EQ(p.S, nullptr);
  EXPECT_TRUE(QueryUnloadMain());
  Click("cmdYes");
  EXPECT_EQ(ports.runners.stops, 0);
  EXPECT_EQ(p.form.lblStatus.caption, Text("cmdCancel_ed"));
  EXPECT_EQ(ports.desktop.closeRequests, 1);
}

TEST_F(CancelBatch, WithoutTextsTheWindowStillCloses) {
  p.shared.TextTable.clear();
  // With an empty table the converting text is looked up as an empty string, which this caption
  // does not match.
  p.form.lblStatus.caption = "anything";
  EXPECT_FALSE(QueryUnloadMain());
}

TEST_F(CancelBatch, WithoutTextsACloseDuringABatchEndsItCleanly) {
  StartSecondEncoding();
  // Cleared only now, so the batch runs but its caption no longer matches any text and the dialog
  // cannot appear.
  p.shared.TextTable.clear();
  // The close is let through, so this same call has to stop the runner and remove the temporary
  // file.
  EXPECT_FALSE(QueryUnloadMain());
  EXPECT_EQ(p.shared.JobPhase, "");
  EXPECT_EQ(ports.runners.stops, 1);
  EXPECT_EQ(p.S, nullptr);
  EXPECT_FALSE(std::filesystem::exists(TemporaryOutputPath(Output("b"))));
  EXPECT_EQ(ReadFileText(Output("b")), "earlier output of b");
  EXPECT_EQ(ReadFileText(Output("a")), "encoded");
}

}  // namespace
}  // namespace vantreo::test
