// The job driver's walk through a batch: the checks before anything runs, the
// order of the commands, the file counter, the end of the batch.

#include "batch_fixture.h"
#include "convert/encoder_command.h"
#include "convert/job_driver.h"
#include "progress/media_info.h"

namespace vantreo::test {
namespace {

using BatchDriver = BatchFixture;

// Follows a batch from the press of cmdConvert to its end by answering each command in turn and
// comparing the recorded commands, captions and phase. Every source gets its information run
// first; the reports fill the job table, from which the encoding commands are then built. Each
// completion triggers the next command, so completions must be given in queue order. The phase is
// empty before and after a batch, and a completion that arrives then is ignored.
TEST_F(BatchDriver, TwoSourcesGiveFourCommandsInOrder) {
  const std::string a = Source("a.avi"), b = Source("b.avi");
  Queue({a, b});
  Click("cmdConvert");
  EXPECT_EQ(p.shared.JobPhase, kPhaseInfo);
  CompleteInfoRuns(2);
  EXPECT_EQ(p.shared.JobPhase, kPhaseConversion);
  CompleteEncoding("a");
  CompleteEncoding("b");

  // The report's 640x480 picture is scaled to a width of 480, and 480 * 480 / 640 gives the height
  // of 360. Its 25 frames per second need no rate option, hence the empty string. Encodings write
  // to a ".part" name, and the finished name exists only after completion.
  const std::vector<std::string> expected = {
      BuildInfoCommand(a),
      BuildInfoCommand(b),
      BuildEncodeCommand(a, "", 480, 360, Output("a") + ".part"),
      BuildEncodeCommand(b, "", 480, 360, Output("b") + ".part"),
  };
  EXPECT_EQ(ports.runners.commands, expected);
  EXPECT_EQ(p.shared.JobSources[0].mediaInfo, ParseMediaInfo(InfoReport("avi_mpeg4_mp3_640x480_25")));
  EXPECT_EQ(p.shared.JobSources[1].duration, "5");
  EXPECT_EQ(p.form.lblStatus.caption, Text("cmdConvert_ed"));
  EXPECT_EQ(p.shared.JobPhase, "");
  EXPECT_TRUE(ports.desktop.messages.empty());
  EXPECT_TRUE(std::filesystem::exists(Output("a")));
  EXPECT_TRUE(std::filesystem::exists(Output("b")));
}

TEST_F(BatchDriver, RateOptionFollowsTheReport) {
  const std::string a = Source("a.mkv");
  Queue({a});
  Click("cmdConvert");
  Complete(InfoReport("mkv_h264_1280x720_60"));
  // 60 frames per second are brought down to 30, and 1280x720 becomes 480x270, as 480 * 720 / 1280
  // = 270.
  EXPECT_EQ(LastCommand(), BuildEncodeCommand(a, " -r 30", 480, 270, Output("a") + ".part"));
}

TEST_F(BatchDriver, FileCounterWithSeveralSourcesOnly) {
  Queue({Source("a.avi"), Source("b.avi"), Source("c.avi")});
  Click("cmdConvert");
  CompleteInfoRuns(3);
  const std::string converting = Text("cmdConvert_ing");
  for (const char* name : {"a", "b", "c"}) {
    // JobIndex counts from zero, so the second file, at index 1, shows as (2/3). It is read before
    // the completion, which moves it on to the next file.
    const int row = p.shared.JobIndex + 1;
    EXPECT_EQ(p.form.lblStatus.caption, converting + "(" + std::to_string(row) + "/3)") << name;
    CompleteEncoding(name);
  }

  // The list keeps its entries after a batch; without clearing, the next press would convert four
  // files and show a counter.
  ClearQueue();
  Queue({Source("single.avi")});
  Click("cmdConvert");
  CompleteInfoRuns(1);
  EXPECT_EQ(p.form.lblStatus.caption, converting);
}

TEST_F(BatchDriver, EmptyQueueShowsOnlyTheSourceError) {
  // Kept to show that a refused press leaves the status as it was.
  const std::string statusBefore = p.form.lblStatus.caption;
  Click("cmdConvert");
  ASSERT_EQ(ports.desktop.messages.size(), 1u);
  EXPECT_EQ(ports.desktop.messages[0].text, Text("error_badsource"));
  EXPECT_EQ(ports.desktop.messages[0].buttons, MessageButtons::Ok);
  EXPECT_EQ(CommandCount(), 0u);
  EXPECT_EQ(p.form.lblStatus.caption, statusBefore);
  EXPECT_TRUE(p.form.cmdConvert.visible);
  EXPECT_EQ(p.shared.JobPhase, "");
}

TEST_F(BatchDriver, DestinationWithoutTrailingSlashIsRefused) {
  Queue({Source("a.avi")});
  // The folder itself exists, so the missing slash is the only ground for the refusal.
  p.form.txtDestination.caption = (folder.path() / "out").string();
  Click("cmdConvert");
  ASSERT_EQ(ports.desktop.messages.size(), 1u);
  EXPECT_EQ(ports.desktop.messages[0].text, Text("error_badDestination"));
  EXPECT_EQ(CommandCount(), 0u);
  EXPECT_EQ(p.shared.JobPhase, "");
  EXPECT_FALSE(p.form.Timer.enabled);
}

TEST_F(BatchDriver, JobTableIsMadeAnewAtEachPress) {
  Queue({Source("a.avi")});
  Click("cmdConvert");
  CompleteInfoRuns(1);
  CompleteEncoding("a");
  // Makes sure the row was filled, or finding it empty after the second press would prove nothing.
  ASSERT_EQ(p.shared.JobSources[0].command.empty(), false);

  ClearQueue();
  // This press is refused for its empty queue, yet the table is rebuilt before that, so no row of
  // the last batch remains.
  Click("cmdConvert");
  // The table has 1001 rows even for an empty queue, and grows beyond that for longer queues.
  ASSERT_EQ(p.shared.JobSources.size(), 1001u);
  EXPECT_EQ(p.shared.JobSources[0].command, "");
  EXPECT_EQ(p.shared.JobSources[0].source, "");
}

TEST_F(BatchDriver, CompletionWithoutPhaseChangesNothing) {
  Queue({Source("a.avi")});
  Click("cmdConvert");
  CompleteInfoRuns(1);
  CompleteEncoding("a");
  const std::string status = p.form.lblStatus.caption;
  const std::size_t commands = CommandCount();
  const std::size_t messages = ports.desktop.messages.size();

  // A good report with status 0 would move a running batch forward; with an empty phase it starts
  // no command and shows no message.
  events.S_Completed(InfoReport("avi_mpeg4_mp3_640x480_25"), 0);
  EXPECT_EQ(CommandCount(), commands);
  EXPECT_EQ(p.form.lblStatus.caption, status);
  EXPECT_EQ(ports.desktop.messages.size(), messages);
  EXPECT_EQ(p.shared.JobPhase, "");
}

// One combination of interface language and option value, with the full address expected, base
// address included.
struct HowToCase {
  const char* name;
  const char* language;
  int option;
  const char* url;  // nullptr: no page opens
};

// Runs the same one-file batch for each case, so that only the language and the option differ.
class HowToPage : public BatchFixture, public ::testing::WithParamInterface<HowToCase> {};

TEST_P(HowToPage, OpensAfterAFinishedBatchInTheInterfaceLanguage) {
  p.shared.CurrentLanguage = GetParam().language;
  p.form.chkShowVuzuDevod.value = GetParam().option;
  Queue({Source("a.avi")});
  Click("cmdConvert");
  CompleteInfoRuns(1);
  // The page belongs to the end of the batch, so it must not open once the information runs are
  // done.
  EXPECT_TRUE(ports.desktop.urls.empty());
  CompleteEncoding("a");
  if (GetParam().url == nullptr) {
    EXPECT_TRUE(ports.desktop.urls.empty());
  } else {
    // Comparing the whole list also catches a page opened twice.
    EXPECT_EQ(ports.desktop.urls, std::vector<std::string>{GetParam().url});
  }
}

// French has a page of its own, while Spanish falls back to the English one. The cleared option is
// paired with French, which would otherwise open a page.
INSTANTIATE_TEST_SUITE_P(
    Languages, HowToPage,
    ::testing::Values(
        HowToCase{"French", "Français", 1, "http://site.test/FR/Comment_mettre_une_video_sur_son_iPhone"},
        HowToCase{"English", "English", 1, "http://site.test/How_to_put_a_video_on_your_iPhone"},
        HowToCase{"Spanish", "Español", 1, "http://site.test/How_to_put_a_video_on_your_iPhone"},
        HowToCase{"OptionCleared", "Français", 0, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BatchDriver, FinishedLookKeepsTheLastElapsedTime) {
  Queue({Source("a.avi")});
  Click("cmdConvert");
  CompleteInfoRuns(1);
  // Set by hand in place of a timer tick, so a reset at the end of the batch would show.
  p.form.lblTimeE.caption = "00:00:07";
  CompleteEncoding("a");
  EXPECT_EQ(p.form.lblTimeE.caption, "00:00:07");
  EXPECT_EQ(p.form.lblPercent.caption, "100%");
}

TEST_F(BatchDriver, RefusedCommandShowsTheRunnerErrorAndStays) {
  // The runner turns down the first command, so no completion follows.
  ports.runners.refuse = CommandError{"File not found: ffmpeg", "Vantreo runner", 2};
  Queue({Source("a.avi")});
  Click("cmdConvert");
  ASSERT_EQ(ports.desktop.messages.size(), 1u);
  // Description, source and number of the error are joined with " - ".
  EXPECT_EQ(ports.desktop.messages[0].text, "File not found: ffmpeg - Vantreo runner - 2");
  // The refusal does not end the batch: the phase stays at the information runs and no further
  // command is tried.
  EXPECT_EQ(p.shared.JobPhase, kPhaseInfo);
  EXPECT_EQ(CommandCount(), 1u);
}

TEST_F(BatchDriver, ZeroDurationGivesAZeroBarMaximum) {
  Queue({Source("raw.h264")});
  Click("cmdConvert");
  Complete(InfoReport("raw_h264_elementary_320x240_25"));
  EXPECT_EQ(p.shared.JobSources[0].duration, "0");
  // The bar's maximum comes from the duration, so a report without one gives 0, and the encoding
  // still starts.
  EXPECT_EQ(p.form.pBar.max, 0.0f);
  EXPECT_EQ(p.shared.JobPhase, kPhaseConversion);
}

TEST_F(BatchDriver, MoreThanAThousandSourcesAreAllConverted) {
  constexpr int kSources = 1205;
  for (int i = 0; i < kSources; ++i) p.form.lstSource.Append(Source("clip" + std::to_string(i) + ".avi"));
  Click("cmdConvert");
  // Above a thousand sources the table grows to the number of sources plus one, here 1206 rows.
  ASSERT_EQ(p.shared.JobSources.size(), static_cast<std::size_t>(kSources + 1));
  CompleteInfoRuns(kSources);
  ASSERT_EQ(p.shared.JobPhase, kPhaseConversion);
  for (int i = 0; i < kSources; ++i) {
    // Checked before the last completion, as the finished text replaces the counter afterwards.
    if (i == kSources - 1) {
      EXPECT_EQ(p.form.lblStatus.caption, Text("cmdConvert_ing") + "(1205/1205)");
    }
    CompleteEncoding("clip" + std::to_string(i));
  }
  // One information run and one encoding for each source: 2 * 1205 = 2410.
  EXPECT_EQ(CommandCount(), static_cast<std::size_t>(2 * kSources));
  EXPECT_EQ(p.form.lblStatus.caption, Text("cmdConvert_ed"));
  EXPECT_TRUE(std::filesystem::exists(Output("clip1204")));
}

}  // namespace
}  // namespace vantreo::test
