// What the information runs decide before anything is encoded: the overwrite
// question, the same-file check and unreadable sources.

#include <unistd.h>

#include "batch_fixture.h"
#include "convert/job_driver.h"

namespace vantreo::test {
namespace {

using InfoChecks = BatchFixture;

// Feeds prepared reports to the information runs and checks whether the batch goes on to encoding,
// asks a question or stops. Each test sets the form options and the scripted answers before
// clicking cmdConvert, because the questions come up while the runs are being completed. A stopped
// batch shows in three places: the number of commands started, the messages, and the status
// caption together with an empty JobPhase.
void WriteFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::string FileBytes(const std::string& path) { return ReadFileText(path); }

TEST_F(InfoChecks, OverwriteAnsweredNoEndsTheBatchAfterTwoInfoRuns) {
  // The conflict sits on the second of three sources, so stopping there can be told apart from
  // stopping at the start or after the whole queue.
  WriteFile(Output("b"), "earlier output");
  p.form.chkOverwrite.value = 1;
  ports.desktop.answers = {MessageAnswer::No};
  Queue({Source("a.avi"), Source("b.avi"), Source("c.avi")});
  Click("cmdConvert");
  CompleteInfoRuns(2);

  // These are the information runs of a and b: c was never looked at and no encoding began.
  EXPECT_EQ(CommandCount(), 2u);
  ASSERT_EQ(ports.desktop.messages.size(), 1u);
  EXPECT_EQ(ports.desktop.messages[0].text, Output("b") + ":\n" + Text("cmdConvert_overwrite"));
  EXPECT_EQ(ports.desktop.messages[0].buttons, MessageButtons::YesNo);
  EXPECT_EQ(p.form.lblStatus.caption, Text("cmdCancel_ed"));
  EXPECT_EQ(p.shared.JobPhase, "");
  EXPECT_EQ(FileBytes(Output("b")), "earlier output");
}

TEST_F(InfoChecks, OverwriteOptionClearedReplacesWithoutQuestion) {
  WriteFile(Output("a"), "earlier output");
  p.form.chkOverwrite.value = 0;
  Queue({Source("a.avi")});
  Click("cmdConvert");
  CompleteInfoRuns(1);
  EXPECT_TRUE(ports.desktop.messages.empty());
  CompleteEncoding("a", "new output");
  EXPECT_EQ(FileBytes(Output("a")), "new output");
}

TEST_F(InfoChecks, SameFileComesAfterTheOverwriteQuestion) {
  // The source lies at the very path its output would get: clip.mp4 in the destination gives
  // clip.mp4 there again. Both the overwrite check and the same-file check therefore apply to this
  // one row.
  const std::string source = Output("clip");
  WriteFile(source, "the source itself");
  p.form.chkOverwrite.value = 1;
  ports.desktop.answers = {MessageAnswer::Yes};
  Queue({source});
  Click("cmdConvert");
  CompleteInfoRuns(1);

  // Yes to overwriting does not get past the same-file check, which then stops the batch with a
  // second message.
  ASSERT_EQ(ports.desktop.messages.size(), 2u);
  EXPECT_EQ(ports.desktop.messages[0].buttons, MessageButtons::YesNo);
  EXPECT_EQ(ports.desktop.messages[1].text, source + ":\n" + Text("error_SourceDestintaionSame"));
  EXPECT_EQ(ports.desktop.messages[1].buttons, MessageButtons::Ok);
  EXPECT_EQ(p.form.lblStatus.caption, Text("cmdCancel_ed"));
  EXPECT_EQ(CommandCount(), 1u);

  // Answered No, the batch ends without the same-file message.
  ports.desktop.messages.clear();
  // The queue still holds the source, so a second click repeats the same situation with the other
  // answer.
  ports.desktop.answers = {MessageAnswer::No};
  Click("cmdConvert");
  CompleteInfoRuns(1);
  ASSERT_EQ(ports.desktop.messages.size(), 1u);
  EXPECT_EQ(ports.desktop.messages[0].buttons, MessageButtons::YesNo);
}

TEST_F(InfoChecks, TwoNamesOfOneFileAreTheSameFile) {
  const std::string output = Output("clip");
  WriteFile(output, "the source itself");
  const std::string link = Source("clip.mov");
  // The link in the source folder and the output in the destination have different paths but lead
  // to one file. Comparing the path texts would miss this and let the encoder's result replace its
  // own source.
  ASSERT_EQ(symlink(output.c_str(), link.c_str()), 0);
  // With the option cleared no overwrite question comes first, so the same-file message is the
  // only one.
  p.form.chkOverwrite.value = 0;
  Queue({link});
  Click("cmdConvert");
  CompleteInfoRuns(1);
  ASSERT_EQ(ports.desktop.messages.size(), 1u);
  EXPECT_EQ(ports.desktop.messages[0].text, link + ":\n" + Text("error_SourceDestintaionSame"));
  EXPECT_EQ(FileBytes(output), "the source itself");
}

TEST_F(InfoChecks, LetterCaseMakesADifferentFile) {
  // The output of clip.MP4 is clip.mp4 beside it: another file on this system.
  const std::string source = Destination() + "clip.MP4";
  WriteFile(source, "source");
  Queue({source});
  Click("cmdConvert");
  CompleteInfoRuns(1);
  EXPECT_TRUE(ports.desktop.messages.empty());
  EXPECT_EQ(p.shared.JobPhase, kPhaseConversion);
  CompleteEncoding("clip");
  // The source keeps its bytes after the output was put in place, which shows that two separate
  // files were used.
  EXPECT_EQ(FileBytes(source), "source");
}

struct UnreadableCase {
  const char* name;
  // Text handed to the information run of the second source as everything the encoder printed.
  std::string report;
};

class UnreadableSource : public BatchFixture, public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P(UnreadableSource, StopsTheBatchNamingTheSource) {
  const std::string bad = Source("b.avi");
  Queue({Source("a.avi"), bad, Source("c.avi")});
  Click("cmdConvert");
  CompleteInfoRuns(1);
  Complete(GetParam().report);

  // The bad source is in the middle of the queue: a passed, b stopped the batch, and c got no
  // information run.
  EXPECT_EQ(CommandCount(), 2u);
  ASSERT_EQ(ports.desktop.messages.size(), 1u);
  EXPECT_EQ(ports.desktop.messages[0].text, bad + ":\n" + Text("error_badsource"));
  EXPECT_EQ(p.form.lblStatus.caption, Text("cmdCancel_ed"));
  EXPECT_EQ(p.shared.JobPhase, "");
}

// The first two cases start with a report that is good by itself, so a marker of failure has to
// win over valid stream details. The others give no usable video: a missing file, a text file,
// sound only, and no output at all.
INSTANTIATE_TEST_SUITE_P(
    Reports, UnreadableSource,
    ::testing::Values(
        UnreadableCase{"UnknownFormatAmidGoodReport",
                       InfoReport("avi_mpeg4_mp3_640x480_25") + "\nUnknown format\n"},
        UnreadableCase{"MissingFileMarker", InfoReport("avi_mpeg4_mp3_640x480_25") + "no such file or directory"},
        UnreadableCase{"RealMissingFileReport", InfoReport("does_not_exist")},
        UnreadableCase{"NotAMediaFile", InfoReport("text_renamed")},
        UnreadableCase{"AudioOnly", InfoReport("audio_only")},
        UnreadableCase{"EmptyReport", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InfoChecks, SameOutputOfTwoSourcesIsAskedWhateverTheOption) {
  for (int option : {0, 1}) {
    SCOPED_TRACE(option);
    // Both turns of the loop share one fixture, so messages, commands and the queue are emptied
    // first; otherwise the counts below would include the turn before.
    ports.desktop.messages.clear();
    ports.runners.commands.clear();
    ClearQueue();
    p.form.chkOverwrite.value = option;
    ports.desktop.answers = {MessageAnswer::No};
    // The two sources lie in different folders but share the base name a, so both lead to a.mp4 in
    // the destination. No such file exists yet: the clash is between two rows of the queue, which
    // is why the question does not depend on the option.
    Queue({Source("a.avi"), (folder.path() / "a.mkv").string()});
    Click("cmdConvert");
    CompleteInfoRuns(2);
    ASSERT_EQ(ports.desktop.messages.size(), 1u);
    EXPECT_EQ(ports.desktop.messages[0].text, Output("a") + ":\n" + Text("cmdConvert_overwrite"));
    EXPECT_EQ(CommandCount(), 2u);
    EXPECT_EQ(p.form.lblStatus.caption, Text("cmdCancel_ed"));
  }
}

TEST_F(InfoChecks, SameOutputOfTwoSourcesAnsweredYesGoesOn) {
  // One answer is enough, because the shared output is asked about once for the pair.
  ports.desktop.answers = {MessageAnswer::Yes};
  Queue({Source("a.avi"), (folder.path() / "a.mkv").string()});
  Click("cmdConvert");
  CompleteInfoRuns(2);
  EXPECT_EQ(ports.desktop.messages.size(), 1u);
  EXPECT_EQ(p.shared.JobPhase, kPhaseConversion);
}

}  // namespace
}  // namespace vantreo::test
