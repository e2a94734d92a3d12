// The JSON lines of "--progress=json": string escaping for any bytes a file
// name may hold, and the fields of each event.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/batch/outcome_names.h"
#include "ui/command_line/json_progress.h"

namespace vantreo::test {
namespace {

// Compares the text of each progress event with literal JSON, so a changed key, field order,
// number format or missing newline makes a test fail. String escaping is checked first on its own,
// because the event lines carry file names through the same rules. The event tests then build
// their lines from a shared pair of jobs, one converted and one failed, whose second name is not
// valid UTF-8. The last test changes one job step by step to show which of its fields decides the
// reason and the detail.
TEST(JsonString, EscapesWhatJsonNeedsAndReplacesBytesThatAreNoUtf8) {
  struct Case {
    std::string bytes;
    std::string json;
  };
  // Each byte that fits no valid UTF-8 sequence gets its own replacement character (ef bf bd): the
  // cut sequence e2 82 gives two, the surrogate ed a0 80 three. The case with a NUL passes its
  // length, 8, since a string built from the bare literal would end after "nul".
  const std::vector<Case> cases = {
      {"", "\"\""},
      {"/home/a b.avi", "\"/home/a b.avi\""},
      {"say \"hi\"\\", "\"say \\\"hi\\\"\\\\\""},
      {"tab\tnew\nline\r\x01\x1f\x7f", "\"tab\\u0009new\\u000aline\\u000d\\u0001\\u001f\\u007f\""},
      {std::string("nul\0byte", 8), "\"nul\\u0000byte\""},
      {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xac", "\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xac\""},
      // Latin-1, a cut sequence, an overlong form and a surrogate.
      {"caf\xe9", "\"caf\xef\xbf\xbd\""},
      {"end\xe2\x82", "\"end\xef\xbf\xbd\xef\xbf\xbd\""},
      {"\xc0\xaf", "\"\xef\xbf\xbd\xef\xbf\xbd\""},
      {"\xed\xa0\x80", "\"\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\""},
  };
  for (const Case& c : cases) EXPECT_EQ(JsonString(c.bytes), c.json) << c.bytes;
}

// Job 0 is a converted file of 12.5 seconds with a plain name. Job 1 failed before any media was
// set, and its names hold the lone byte e9, which makes the lines add hex fields.
std::vector<Job> TwoJobs() {
  std::vector<Job> jobs(2);
  jobs[0].source = "/in/a.avi";
  jobs[0].output = "/out/a.mp4";
  jobs[0].media = MediaInfo{12.5, 640, 480, 25};
  jobs[0].outcome = JobOutcome::Converted;
  jobs[1].source = "/in/caf\xe9.avi";
  jobs[1].output = "/out/caf\xe9.mp4";
  jobs[1].outcome = JobOutcome::Failed;
  jobs[1].problem = StopReason::UnreadableSource;
  return jobs;
}

TEST(JsonLines, EachEventIsOneObjectOnOneLine) {
  const std::vector<Job> jobs = TwoJobs();
  // Replacing e9 loses the real name, so source_hex and output_hex spell out the original bytes,
  // with e9 still between 66 and 2e. Job 0 has no such fields. The 4 in "jobs" is the argument,
  // not the number of files, which is 2.
  EXPECT_EQ(BatchStartedLine(jobs, 4),
            "{\"event\":\"batch_started\",\"files\":[{\"index\":0,\"source\":\"/in/a.avi\",\"output\":\"/out/a.mp4\"},"
            "{\"index\":1,\"source\":\"/in/caf\xef\xbf\xbd.avi\",\"source_hex\":\"2f696e2f636166e92e617669\","
            "\"output\":\"/out/caf\xef\xbf\xbd.mp4\",\"output_hex\":\"2f6f75742f636166e92e6d7034\"}],\"jobs\":4}\n");
  EXPECT_EQ(FileStartedLine(jobs, 0),
            "{\"event\":\"file_started\",\"index\":0,\"source\":\"/in/a.avi\",\"output\":\"/out/a.mp4\","
            "\"duration\":12.50}\n");
  // The batch total is the sum of the durations, 12.5 + 0. The position has to be set here as well
  // as passed to ProgressLine, because the line reports both the file's seconds and the batch's.
  BatchProgress batch({12.5, 0});
  batch.SetPosition(0, 2.25);
  EXPECT_EQ(ProgressLine(jobs, 0, 2.25, batch),
            "{\"event\":\"progress\",\"index\":0,\"seconds\":2.25,\"total\":12.50,\"batch_seconds\":2.25,"
            "\"batch_total\":12.50}\n");
  EXPECT_EQ(FileFinishedLine(jobs, 0),
            "{\"event\":\"file_finished\",\"index\":0,\"source\":\"/in/a.avi\",\"output\":\"/out/a.mp4\","
            "\"copied\":[],\"outcome\":\"converted\",\"reason\":\"\",\"detail\":\"\"}\n");
  // What of the source a converted file holds unchanged.
  const struct {
    // The second and third rows differ only in the last flag and expect the same list, so that
    // flag adds no name of its own.
    CopiedStreams copied;
    const char* field;
  } copies[] = {
      {{true, true, false}, "\"copied\":[\"video\",\"audio\"]"},
      {{true, false, true}, "\"copied\":[\"video\"]"},
      {{true, false, false}, "\"copied\":[\"video\"]"},
      {{false, true, false}, "\"copied\":[\"audio\"]"},
  };
  for (const auto& c : copies) {
    std::vector<Job> copiedJobs = jobs;
    copiedJobs[0].copied = c.copied;
    // Searching up to the outcome field checks that the list ends where expected, with no further
    // stream named.
    EXPECT_NE(FileFinishedLine(copiedJobs, 0).find(std::string(c.field) + ",\"outcome\":\"converted\""),
              std::string::npos)
        << c.field;
    // The copied flags stay set, yet a failed file must report an empty list.
    copiedJobs[0].outcome = JobOutcome::Failed;
    EXPECT_NE(FileFinishedLine(copiedJobs, 0).find("\"copied\":[],"), std::string::npos) << "a failed file";
  }
  EXPECT_NE(FileFinishedLine(jobs, 1).find("\"outcome\":\"failed\",\"reason\":\"unreadable_source\",\"detail\":\"\"}\n"),
            std::string::npos);
  EXPECT_EQ(BatchEndedLine(jobs, 1, "/home/u/.local/state/vantreo/logs/batch-20261218T105503.123Z-42.log"),
            "{\"event\":\"batch_ended\",\"files\":2,\"converted\":1,\"failed\":1,\"skipped\":0,\"exit_status\":1,"
            "\"log\":\"/home/u/.local/state/vantreo/logs/batch-20261218T105503.123Z-42.log\"}\n");
  // The exit status is whatever the caller passes: 0 is printed here although one job failed. The
  // counts come from the jobs' outcomes.
  EXPECT_EQ(BatchEndedLine(jobs, 0, ""),
            "{\"event\":\"batch_ended\",\"files\":2,\"converted\":1,\"failed\":1,\"skipped\":0,\"exit_status\":0,"
            "\"log\":\"\"}\n");
}

TEST(JsonLines, AWatchStreamNamesItsFolderEachFileQueuedAndItsEnd) {
  const std::vector<Job> jobs = TwoJobs();
  EXPECT_EQ(WatchStartedLine("/home/u/Videos/Inbox/", "/home/u/Videos/Clipvault/", 2),
            "{\"event\":\"watch_started\",\"folder\":\"/home/u/Videos/Inbox/\","
            "\"destination\":\"/home/u/Videos/Clipvault/\",\"jobs\":2}\n");
  // Folders follow the same hex rule as file names, each on its own: only the folder with the bad
  // byte gets a hex field, the destination does not.
  EXPECT_EQ(WatchStartedLine("/in/caf\xe9/", "/out/", 1),
            "{\"event\":\"watch_started\",\"folder\":\"/in/caf\xef\xbf\xbd/\",\"folder_hex\":\"2f696e2f636166e92f\","
            "\"destination\":\"/out/\",\"jobs\":1}\n");
  EXPECT_EQ(FileQueuedLine(jobs, 0),
            "{\"event\":\"file_queued\",\"index\":0,\"source\":\"/in/a.avi\",\"output\":\"/out/a.mp4\"}\n");
  EXPECT_EQ(FileQueuedLine(jobs, 1),
            "{\"event\":\"file_queued\",\"index\":1,\"source\":\"/in/caf\xef\xbf\xbd.avi\","
            "\"source_hex\":\"2f696e2f636166e92e617669\",\"output\":\"/out/caf\xef\xbf\xbd.mp4\","
            "\"output_hex\":\"2f6f75742f636166e92e6d7034\"}\n");
  EXPECT_EQ(WatchEndedLine(jobs, 143, "/state/vantreo/logs/watch-0123456789abcdef.log"),
            "{\"event\":\"watch_ended\",\"files\":2,\"converted\":1,\"failed\":1,\"skipped\":0,\"exit_status\":143,"
            "\"log\":\"/state/vantreo/logs/watch-0123456789abcdef.log\"}\n");
}

TEST(JsonLines, ReasonSaysWhyAFileFailedOrWasKept) {
  Job job;
  EXPECT_EQ(ReasonName(job), "");
  // Failed with neither a problem nor a failure kind set falls back to the general encoding
  // reason.
  job.outcome = JobOutcome::Failed;
  EXPECT_EQ(ReasonName(job), "encoding_failed");
  job.failure = Failure{FailureKind::OutOfSpace, "No space left on device"};
  EXPECT_EQ(ReasonName(job), "out_of_space");
  EXPECT_NE(FileFinishedLine({job}, 0).find("\"reason\":\"out_of_space\",\"detail\":\"No space left on device\""),
            std::string::npos);
  // The out-of-space failure from above is still set, so this shows that a problem takes
  // precedence over it. The detail turns empty too, instead of keeping the failure's message.
  job.problem = StopReason::OutputTaken;
  EXPECT_EQ(ReasonName(job), "output_taken");
  EXPECT_NE(FileFinishedLine({job}, 0).find("\"reason\":\"output_taken\",\"detail\":\"\"}"), std::string::npos);
  // A source the encoder cannot read: its words about it.
  job.problem = StopReason::UnreadableSource;
  job.problemDetail = "/in/notes.avi: Invalid data found when processing input";
  EXPECT_NE(FileFinishedLine({job}, 0).find("\"reason\":\"unreadable_source\",\"detail\":\"/in/notes.avi: Invalid "
                                            "data found when processing input\"}"),
            std::string::npos);
  // An encoder killed by a signal: that signal.
  Job killed;
  killed.outcome = JobOutcome::Failed;
  // The message is empty, so the detail is worded from the signal's number and name.
  killed.failure = Failure{FailureKind::EncoderFailed, "", EndingSignal{9, "SIGKILL"}};
  EXPECT_NE(FileFinishedLine({killed}, 0).find("\"reason\":\"encoding_failed\",\"detail\":\"killed by signal 9 "
                                               "(SIGKILL)\"}"),
            std::string::npos);
  Job kept;
  // A skipped job needs no problem set to get its reason; the outcome alone decides it.
  kept.outcome = JobOutcome::Skipped;
  EXPECT_EQ(ReasonName(kept), "output_exists");
}

}  // namespace
}  // namespace vantreo::test
