// What the window shows of the checks the information runs make before
// anything is encoded: the overwrite question (Keep keeps that file alone),
// the question about unreadable sources, and the messages about a source that
// cannot be converted, followed by the look of a batch stopped at a file.

#include <unistd.h>

#include <string>
#include <vector>

#include "batch_window.h"

namespace vantreo::test {
namespace {

// Convert is back and the elapsed time stands still.
template <typename Rig>
void ExpectEndedLook(BatchDriver<Rig>& window, const char* statusKey) {
  const MainWindowState& state = window.state();
  EXPECT_EQ(state.run.status, window.Text(statusKey));
  EXPECT_EQ(state.run.statusTone, Tone::Failure);
  EXPECT_FALSE(state.run.converting);
  EXPECT_FALSE(window.ElapsedTimeTicks());
  EXPECT_EQ(window.controller.batch().Phase(), BatchPhase::Idle);
}

// The batch stopped at a file it cannot convert: not the user's doing.
template <typename Rig>
void ExpectStoppedLook(BatchDriver<Rig>& window) {
  ExpectEndedLook(window, "status_stoppedByFile");
  EXPECT_NE(window.Text("status_stoppedByFile"), window.Text("cmdCancel_ed"));
}

// Keep (the answer Escape gives too) keeps that file's output and never ends
// the batch: the other files are converted, the kept one says so.
TEST_F(BatchWindow, KeepKeepsThatFileAndTheOthersAreConverted) {
  WriteFile(Output("b"), "earlier output");
  controller.SetOption(WindowOption::Overwrite, 1);
  Queue({Source("a.avi"), Source("b.avi"), Source("c.avi")});
  controller.Convert();
  CompleteInfoRuns(3);

  ASSERT_EQ(desktop.replaceQuestions.size(), 1u);
  EXPECT_EQ(desktop.replaceQuestions[0].text, Output("b") + ":\n" + Text("cmdConvert_overwrite"));
  EXPECT_TRUE(desktop.replaceQuestions[0].offeredForAll) << "c is still to be checked";
  EXPECT_TRUE(desktop.messages.empty());
  CompleteEncoding("a");
  CompleteEncoding("c");
  EXPECT_EQ(state().run.status, Text("cmdConvert_ed"));
  EXPECT_EQ(state().run.fileStatuses, (std::vector<std::string>{Text("queue_converted"), Text("queue_kept"),
                                                                Text("queue_converted")}));
  EXPECT_EQ(ReadFileText(Output("b")), "earlier output");
  EXPECT_EQ(ReadFileText(Output("c")), EncodedFile("c"));
}

// "Do the same for the other files" answers every later question of the batch.
TEST_F(BatchWindow, AnAnswerForAllTheFilesIsGivenToEachLaterQuestion) {
  for (const bool replace : {true, false}) {
    SCOPED_TRACE(replace ? "replace all" : "keep all");
    ClearQueue();
    desktop.replaceQuestions.clear();
    for (const char* name : {"a", "b", "c"}) WriteFile(Output(name), "earlier output");
    controller.SetOption(WindowOption::Overwrite, 1);
    desktop.replaceAnswers = {ReplaceAnswer{replace, true}};
    Queue({Source("a.avi"), Source("b.avi"), Source("c.avi")});
    controller.Convert();
    CompleteInfoRuns(3);
    EXPECT_EQ(desktop.replaceQuestions.size(), 1u);
    for (int i = 0; replace && i < 3; ++i) CompleteEncoding("new");
    EXPECT_EQ(state().run.status, Text("cmdConvert_ed"));
    for (const char* name : {"a", "b", "c"})
      EXPECT_EQ(ReadFileText(Output(name)), replace ? EncodedFile("new") : "earlier output") << name;
  }
}

TEST_F(BatchWindow, OverwriteAnsweredReplaceGoesOn) {
  WriteFile(Output("a"), "earlier output");
  controller.SetOption(WindowOption::Overwrite, 1);
  desktop.replaceAnswers = {ReplaceAnswer{true, false}};
  Queue({Source("a.avi")});
  controller.Convert();
  CompleteInfoRuns(1);
  ASSERT_EQ(desktop.replaceQuestions.size(), 1u);
  EXPECT_FALSE(desktop.replaceQuestions[0].offeredForAll) << "no other file follows";
  EXPECT_EQ(controller.batch().Phase(), BatchPhase::Conversion);
  CompleteEncoding("new output");
  EXPECT_EQ(ReadFileText(Output("a")), EncodedFile("new output"));
  EXPECT_EQ(state().run.status, Text("cmdConvert_ed"));
}

// The batch's step that asks ends before the window shows the question: the
// box opens on the event loop's next turn, and a batch cancelled in between
// shows none.
TEST_F(BatchWindow, TheOverwriteQuestionOpensAfterTheBatchStep) {
  WriteFile(Output("a"), "earlier output");
  controller.SetOption(WindowOption::Overwrite, true);
  for (const bool cancelFirst : {false, true}) {
    SCOPED_TRACE(cancelFirst ? "cancelled before the question opens" : "answered Replace");
    desktop.replaceQuestions.clear();
    desktop.replaceAnswers = {ReplaceAnswer{true, false}};
    ClearQueue();
    Queue({Source("a.avi")});
    controller.Convert();
    runners.Complete(GoodReport(), 1);
    EXPECT_TRUE(desktop.replaceQuestions.empty());
    EXPECT_EQ(controller.batch().Phase(), BatchPhase::AwaitingAnswer);
    if (cancelFirst) {
      controller.RequestCancel();
      controller.ConfirmCancel();
    }
    rig.alarms.RingDueAlarms();
    EXPECT_EQ(desktop.replaceQuestions.size(), cancelFirst ? 0u : 1u);
    EXPECT_EQ(controller.batch().Phase(), cancelFirst ? BatchPhase::Idle : BatchPhase::Conversion);
    controller.batch().Cancel();
  }
}

TEST_F(BatchWindow, OverwriteOptionClearedReplacesWithoutQuestion) {
  WriteFile(Output("a"), "earlier output");
  // The same existing output as in the tests above; with the option cleared the batch reaches the
  // encoding without asking.
  controller.SetOption(WindowOption::Overwrite, 0);
  Queue({Source("a.avi")});
  controller.Convert();
  CompleteInfoRuns(1);
  EXPECT_TRUE(desktop.messages.empty());
  CompleteEncoding("new output");
  EXPECT_EQ(ReadFileText(Output("a")), EncodedFile("new output"));
}

TEST_F(BatchWindow, TheOverwriteQuestionFollowsTheLanguage) {
  WriteFile(Output("a"), "earlier output");
  PickLanguage("Italiano");
  controller.SetOption(WindowOption::Overwrite, 1);
  Queue({Source("a.avi")});
  controller.Convert();
  CompleteInfoRuns(1);
  ASSERT_EQ(desktop.replaceQuestions.size(), 1u);
  EXPECT_EQ(desktop.replaceQuestions[0].text,
            Output("a") + ":\n" + controller.texts().GetText("cmdConvert_overwrite", "Italiano"));
  EXPECT_NE(controller.texts().GetText("cmdConvert_overwrite", "Italiano"),
            controller.texts().GetText("cmdConvert_overwrite", "English"));
}

// A source converted into its own folder is named at once: the window never
// offers to replace the source itself.
TEST_F(BatchWindow, SameFileMessageNamesTheSourceBeforeAnyQuestion) {
  const std::string source = Output("clip");
  WriteFile(source, "the source itself");
  controller.SetOption(WindowOption::Overwrite, 1);
  for (const MessageAnswer answer : {MessageAnswer::Yes, MessageAnswer::No}) {
    desktop.messages.clear();
    desktop.answers = {answer};
    ClearQueue();
    Queue({source});
    controller.Convert();
    CompleteInfoRuns(1);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{source + ":\n" + Text("error_SourceDestintaionSame")});
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_EQ(desktop.messages[0].buttons, MessageButtons::Ok);
    ExpectStoppedLook(*this);
    EXPECT_EQ(ReadFileText(source), "the source itself");
  }
  EXPECT_EQ(CommandCount(), 2u);
}

TEST_F(BatchWindow, SameFileWithoutTheQuestionWhenTheOptionIsCleared) {
  const std::string source = Output("clip");
  WriteFile(source, "the source itself");
  controller.SetOption(WindowOption::Overwrite, 0);
  Queue({source});
  controller.Convert();
  CompleteInfoRuns(1);
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{source + ":\n" + Text("error_SourceDestintaionSame")});
  ExpectStoppedLook(*this);
  EXPECT_EQ(ReadFileText(source), "the source itself");
}

TEST_F(BatchWindow, TwoNamesOfOneFileAreTheSameFile) {
  const std::string output = Output("clip");
  WriteFile(output, "the source itself");
  const std::string link = (folder.path() / "src" / "clip.mov").string();
  ASSERT_EQ(symlink(output.c_str(), link.c_str()), 0);
  controller.SetOption(WindowOption::Overwrite, 0);
  Queue({link});
  controller.Convert();
  CompleteInfoRuns(1);
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{link + ":\n" + Text("error_SourceDestintaionSame")});
  ExpectStoppedLook(*this);
  EXPECT_EQ(ReadFileText(output), "the source itself");
}

TEST_F(BatchWindow, LetterCaseMakesADifferentFile) {
  // The output of clip.MP4 is clip.mp4 beside it: another file on this system.
  const std::string source = Destination() + "clip.MP4";
  WriteFile(source, "source");
  controller.SetOption(WindowOption::Overwrite, 1);
  Queue({source});
  controller.Convert();
  CompleteInfoRuns(1);
  EXPECT_TRUE(desktop.messages.empty());
  EXPECT_EQ(controller.batch().Phase(), BatchPhase::Conversion);
  CompleteEncoding();
  EXPECT_EQ(state().run.status, Text("cmdConvert_ed"));
  EXPECT_EQ(ReadFileText(source), "source");
  EXPECT_EQ(ReadFileText(Output("clip")), EncodedFile("encoded"));
}

struct UnreadableCase {
  const char* name;
  std::string report;
  const char* reasonKey = "error_badsource";  // the text naming why
};

// WithParamInterface adds the parameter to the window fixture, which TEST_P needs in order to run
// once for each report.
class UnreadableSource : public BatchWindow, public ::testing::WithParamInterface<UnreadableCase> {};

// Every source's run ends before the question; No stops the batch naming
// the unreadable source, with nothing encoded.
TEST_P(UnreadableSource, IsAskedAboutThenAnsweredNoStopsTheBatchNamingIt) {
  const std::string bad = Source("b.avi");
  Queue({Source("a.avi"), bad, Source("c.avi")});
  controller.Convert();
  CompleteInfoRuns(1);
  CompleteInfoRuns(1, GetParam().report);
  EXPECT_TRUE(desktop.messages.empty()) << "asked once every run has ended";
  desktop.answers = {MessageAnswer::No};
  CompleteInfoRuns(1);

  EXPECT_EQ(CommandCount(), 3u);
  ASSERT_EQ(desktop.messages.size(), 2u);
  EXPECT_EQ(desktop.messages[0].text, "These files cannot be read:\n" + bad + "\n\nConvert the others?");
  EXPECT_EQ(desktop.messages[0].buttons, MessageButtons::YesNo);
  EXPECT_EQ(desktop.messages[1].text, bad + ":\n" + Text(GetParam().reasonKey));
  EXPECT_EQ(desktop.messages[1].buttons, MessageButtons::Ok);
  ExpectStoppedLook(*this);
  EXPECT_TRUE(DestinationFiles().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Reports, UnreadableSource,
    ::testing::Values(
        UnreadableCase{"UnknownFormatAmidGoodReport", GoodReport() + "\nUnknown format\n"},
        UnreadableCase{"MissingFileMarker", GoodReport() + "no such file or directory"},
        UnreadableCase{"RealMissingFileReport", InfoReport("does_not_exist")},
        UnreadableCase{"NotAMediaFile", InfoReport("text_renamed")},
        UnreadableCase{"AudioOnly", InfoReport("audio_only"), "error_noVideoStream"},
        UnreadableCase{"CoverPictureOnly", InfoReport("m4a_with_cover_art"), "error_noVideoStream"},
        UnreadableCase{"EmptyReport", ""}),
    [](const auto& info) { return std::string(info.param.name); });

using LoggedChecks = LoggedBatchWindow;

TEST_F(LoggedChecks, TheMessageIsShownBeforeTheStoppedLook) {
  const std::string bad = Source("a.avi");
  Queue({bad});
  controller.Convert();
  Complete("");
  ASSERT_EQ(desktop.Kinds(), std::vector<std::string>{"message"});
  EXPECT_EQ(desktop.calls[0].status, Text("cmdConvert_ing"));
  ExpectStoppedLook(*this);
}

TEST_F(BatchWindow, TheSameOutputOfTwoSourcesIsAskedWhateverTheOption) {
  for (int option : {0, 1}) {
    SCOPED_TRACE(option);
    desktop.messages.clear();
    runners.ClearCommands();
    ClearQueue();
    std::filesystem::remove(Output("a"));
    controller.SetOption(WindowOption::Overwrite, option);
    desktop.replaceQuestions.clear();
    WriteFile((folder.path() / "a.mkv").string(), "");
    Queue({Source("a.avi"), (folder.path() / "a.mkv").string()});
    controller.Convert();
    CompleteInfoRuns(2);
    ASSERT_EQ(desktop.replaceQuestions.size(), 1u);
    EXPECT_EQ(desktop.replaceQuestions[0].text, Output("a") + ":\n" + Text("cmdConvert_overwrite"));
    // Kept: the second source is not converted over the first one's work.
    EXPECT_EQ(CommandCount(), 3u);
    CompleteEncoding("a.avi");
    EXPECT_EQ(state().run.status, Text("cmdConvert_ed"));
    EXPECT_EQ(ReadFileText(Output("a")), EncodedFile("a.avi"));
  }
}

}  // namespace
}  // namespace vantreo::test
