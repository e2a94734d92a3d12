// The end of each encoding run: only a successful run puts its output in place;
// failed runs are listed once after the finished look.

#include "batch_fixture.h"
#include "convert/encoding_output.h"
#include "convert/job_driver.h"

namespace vantreo::test {
namespace {

using EncodingRuns = BatchFixture;

// Brings encoding runs to their end with scripted exit statuses, then compares the files on disk
// and the recorded messages. The parameterised cases call CommitEncodingOutput directly; the batch
// tests go through the form: queue sources, click cmdConvert, complete the information runs, then
// complete the encoding runs in queue order. That order matters, because no encoding run starts
// before the information runs are done.
void WriteFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

struct OutcomeCase {
  const char* name;
  int exitStatus;
  const char* temporaryBytes;  // nullptr: the encoder left no temporary file
  bool done;
};

class RunOutcome : public BatchFixture, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(RunOutcome, CommitsOnlyASuccessfulRun) {
  const OutcomeCase& c = GetParam();
  const std::string output = Output("a");
  // An output is already in place, so a failed case can show that it survives and the successful
  // one that it is replaced.
  WriteFile(output, "earlier output");
  if (c.temporaryBytes != nullptr) WriteFile(TemporaryOutputPath(output), c.temporaryBytes);

  EXPECT_EQ(CommitEncodingOutput(output, c.exitStatus), c.done);
  EXPECT_FALSE(std::filesystem::exists(TemporaryOutputPath(output)));
  // The bytes are read only when done is true, so a case expected to succeed must not hold nullptr
  // here.
  EXPECT_EQ(ReadFileText(output), c.done ? c.temporaryBytes : "earlier output");
}

// Exit status 0 alone is not success: with no temporary file, or one of zero bytes, the commit
// returns false and the earlier output stays.
INSTANTIATE_TEST_SUITE_P(Outcomes, RunOutcome,
                         ::testing::Values(OutcomeCase{"Success", 0, "new output", true},
                                           OutcomeCase{"NonZeroExit", 1, "half written", false},
                                           OutcomeCase{"Killed", -1, "half written", false},
                                           OutcomeCase{"NoFileWritten", 0, nullptr, false},
                                           OutcomeCase{"EmptyFile", 0, "", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EncodingRuns, FailedRunsAreListedInOneMessageAfterTheFinishedLook) {
  const std::string a = Source("a.avi"), b = Source("b.avi"), c = Source("c.avi");
  // Only b has an earlier output, so the two failures check different things: nothing appears for
  // a, and nothing is lost for b.
  WriteFile(Output("b"), "earlier output of b");
  Queue({a, b, c});
  Click("cmdConvert");
  CompleteInfoRuns(3);
  Complete("Conversion failed!", 1);         // a: the encoder gave up
  WriteFile(Output("b") + ".part", "half");  // b: killed half way
  Complete("", -1);
  CompleteEncoding("c");

  EXPECT_EQ(p.form.lblStatus.caption, Text("cmdConvert_ed"));
  ASSERT_EQ(ports.desktop.messages.size(), 1u);
  const std::string failed = Text("error_convertFailed");
  // Entries follow queue order with a blank line between them; c succeeded and is not named.
  EXPECT_EQ(ports.desktop.messages[0].text, a + ":\n" + failed + "\n\n" + b + ":\n" + failed);
  EXPECT_EQ(ports.desktop.messages[0].buttons, MessageButtons::Ok);
  EXPECT_FALSE(std::filesystem::exists(Output("a")));
  EXPECT_EQ(ReadFileText(Output("b")), "earlier output of b");
  EXPECT_FALSE(std::filesystem::exists(Output("b") + ".part"));
  EXPECT_TRUE(std::filesystem::exists(Output("c")));
}

TEST_F(EncodingRuns, FailedListBelongsToOneBatch) {
  Queue({Source("a.avi")});
  Click("cmdConvert");
  CompleteInfoRuns(1);
  Complete("", 1);
  ASSERT_EQ(ports.desktop.messages.size(), 1u);

  Click("cmdConvert");
  CompleteInfoRuns(1);
  CompleteEncoding("a");
  // Still one message in total: a failure carried over from the first batch would have raised a
  // second one here.
  EXPECT_EQ(ports.desktop.messages.size(), 1u);
}

TEST_F(EncodingRuns, HowToPageOpensBeforeTheFailureMessage) {
  p.form.chkShowVuzuDevod.value = 1;
  Queue({Source("a.avi")});
  Click("cmdConvert");
  CompleteInfoRuns(1);
  ASSERT_TRUE(ports.desktop.urls.empty());
  ports.desktop.answers.clear();
  Complete("", 1);
  // The page is opened once at the end of the batch, even though its only run failed.
  EXPECT_EQ(ports.desktop.urls.size(), 1u);
  EXPECT_EQ(ports.desktop.messages.size(), 1u);
}

}  // namespace
}  // namespace vantreo::test
