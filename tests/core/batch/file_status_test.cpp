// Each file's status in a batch, derived from its job and the run, and the
// words the queue shows for it.

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "batch_fixture.h"
#include "core/batch/batch_messages.h"
#include "core/i18n/languages.h"

namespace vantreo::test {
namespace {

// Leaves the outcome at its default, so the job counts as waiting until it has an entry among the
// running encodings or the batch ends. The duration is the part the cases vary, because
// percentages are measured against it.
Job Read(double durationSeconds = 10) {
  Job job;
  job.source = "/src/a.avi";
  job.media = MediaInfo{durationSeconds, 640, 480, 25};
  return job;
}

// Starts from a job that has been read, so the outcome alone sets its status apart from a waiting
// one.
Job WithOutcome(JobOutcome outcome) {
  Job job = Read();
  job.outcome = outcome;
  return job;
}

Job FailedBy(Failure failure) {
  Job job = WithOutcome(JobOutcome::Failed);
  job.failure = std::move(failure);
  return job;
}

// Unlike a job from FailedBy, this one failed before any encoding: it carries a stop reason and no
// failure, and its status must name that reason.
Job RefusedFor(StopReason reason) {
  Job job;  // an unreadable source has no information
  job.source = "/src/a.avi";
  job.outcome = JobOutcome::Failed;
  job.problem = reason;
  return job;
}

// The empty members are the stop reason, the failure kind and the copied streams. Cases that need
// one of the first two spell out the whole FileStatus instead.
FileStatus Status(FileState state, int percent = 0) { return FileStatus{state, percent, {}, {}, {}}; }

struct StatusCase {
  const char* name;
  std::vector<Job> jobs;
  // Maps a job's index in jobs to the seconds its encoder has reached. A job without an entry is
  // not being encoded.
  std::map<std::size_t, double> encoding;
  bool batchEnded;
  std::vector<FileStatus> statuses;
  std::vector<std::string> texts;  // in English
};

// GoogleTest finds this by the type's namespace and prints the case's name when a test fails,
// where it would otherwise dump the bytes of the struct.
void PrintTo(const StatusCase& c, std::ostream* os) { *os << c.name; }

class FileStatusOf : public ::testing::TestWithParam<StatusCase> {};

// The words are made from the computed statuses, not from the expected ones, so each case covers
// the whole way from job to displayed text.
TEST_P(FileStatusOf, ItsJobAndTheRun) {
  const StatusCase& c = GetParam();
  const std::vector<FileStatus> statuses = FileStatuses(c.jobs, c.encoding, c.batchEnded);
  EXPECT_EQ(statuses, c.statuses);
  const TextLookup texts = DeliveredTexts();
  std::vector<std::string> words;
  for (const FileStatus& status : statuses) words.push_back(FileStatusText(texts, status));
  EXPECT_EQ(words, c.texts);
}

// Written out in full rather than looked up, so that a change of the delivered English text shows
// up in the case below.
const std::string kUnreadable = "This file is not a video that can be read, or no video was added.";

// Percentages are cut, not rounded: 4.56 s of 10 s gives 45, and 2.999 s of 3 s gives 99. A time
// past the end, 12 s of 10 s, is held at 100, and a duration of 0 gives 0 instead of a division by
// zero. An outcome wins over an entry left in the map, and once the batch has ended a job without
// an outcome is cancelled, whether it was running, waiting or not yet read.
INSTANTIATE_TEST_SUITE_P(
    Cases, FileStatusOf,
    ::testing::Values(
        StatusCase{"NotReadYet", {Job{}, Job{}}, {}, false, {Status(FileState::Reading), Status(FileState::Reading)},
                   {"Reading", "Reading"}},
        StatusCase{"ReadAndWaiting", {Read(), Job{}}, {}, false, {Status(FileState::Waiting), Status(FileState::Reading)},
                   {"Waiting", "Reading"}},
        StatusCase{"ConvertingInWholePercents",
                   {Read(10), Read(10), Read(3)},
                   {{0, 4.56}, {2, 2.999}},
                   false,
                   {Status(FileState::Converting, 45), Status(FileState::Waiting), Status(FileState::Converting, 99)},
                   {"Converting 45%", "Waiting", "Converting 99%"}},
        StatusCase{"ConvertingBeforeItsFirstProgressOrPastItsDuration",
                   {Read(10), Read(10), Read(0)},
                   {{0, 0}, {1, 12}, {2, 5}},
                   false,
                   {Status(FileState::Converting, 0), Status(FileState::Converting, 100), Status(FileState::Converting, 0)},
                   {"Converting 0%", "Converting 100%", "Converting 0%"}},
        StatusCase{"OutcomesStayWhateverTheRun",
                   {WithOutcome(JobOutcome::Converted), WithOutcome(JobOutcome::Skipped)},
                   {{0, 10}},
                   true,
                   {Status(FileState::Converted), Status(FileState::Kept)},
                   {"Converted", "Kept (already exists)"}},
        StatusCase{"FailedWithTheFailureListsReason",
                   {FailedBy({FailureKind::Stalled, "some lines"}), FailedBy({FailureKind::EncoderFailed, ""})},
                   {},
                   false,
                   {FileStatus{FileState::Failed, 0, {}, FailureKind::Stalled, {}},
                    FileStatus{FileState::Failed, 0, {}, FailureKind::EncoderFailed, {}}},
                   {"Failed: The encoder made no progress for a minute and was stopped.",
                    "Failed: The encoder stopped with an error."}},
        StatusCase{"UnreadableFailed",
                   {RefusedFor(StopReason::UnreadableSource), Read()},
                   {},
                   false,
                   {FileStatus{FileState::Failed, 0, StopReason::UnreadableSource, {}, {}}, Status(FileState::Waiting)},
                   {"Failed: " + kUnreadable, "Waiting"}},
        StatusCase{"CancelledMidBatch",
                   {WithOutcome(JobOutcome::Converted), Read(), Read(), Job{}},
                   {{1, 5}},
                   true,
                   {Status(FileState::Converted), Status(FileState::Cancelled), Status(FileState::Cancelled),
                    Status(FileState::Cancelled)},
                   {"Converted", "Cancelled", "Cancelled", "Cancelled"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FileStatusText, FollowsTheLanguageAndItsFailureList) {
  // The literal is split because a hex escape takes in every hex digit that follows: the "a" of
  // "ais" would otherwise become part of \xa7.
  const TextLookup texts = DeliveredTexts("Fran\xc3\xa7" "ais");
  EXPECT_EQ(FileStatusText(texts, Status(FileState::Converting, 7)), "Conversion 7 %");
  const FileStatus unreadable{FileState::Failed, 0, StopReason::UnreadableSource, {}, {}};
  // The reason is the one the stop message and the failure list give after the name.
  EXPECT_EQ(FileStatusText(texts, unreadable),
            FilledText(texts, kKeyFileFailed, {ProblemText(texts, StopReason::UnreadableSource)}));
  EXPECT_EQ(StopMessage(texts, StopReason::UnreadableSource, "/src/a.avi"),
            FileMessage("/src/a.avi", ProblemText(texts, StopReason::UnreadableSource)));
  const FileStatus stalled{FileState::Failed, 0, {}, FailureKind::Stalled, {}};
  // The status keeps only the kind of failure, so its text equals that of a failure without any
  // encoder lines.
  EXPECT_EQ(FileStatusText(texts, stalled), FilledText(texts, kKeyFileFailed, {FailureText(texts, {FailureKind::Stalled, ""})}));
}

// A converted file says what of its source it holds unchanged, in every language.
TEST(FileStatusText, SaysWhatWasCopied) {
  // The expected words read the flags as video copied, audio copied and audio converted. A copied
  // video with neither audio flag set is simply "Copied".
  const struct {
    CopiedStreams copied;
    const char* key;
    const char* english;
  } cases[] = {
      {{true, true, false}, kKeyFileCopied, "Copied"},
      {{true, false, false}, kKeyFileCopied, "Copied"},
      {{true, false, true}, kKeyFileCopiedAudioConverted, "Copied, audio converted"},
      {{false, true, false}, kKeyFileConvertedAudioCopied, "Converted, audio copied"},
      {{false, false, true}, kKeyFileConverted, "Converted"},
  };
  for (const auto& c : cases) {
    FileStatus status = Status(FileState::Converted);
    status.copied = c.copied;
    EXPECT_EQ(FileStatusText(DeliveredTexts("English"), status), c.english);
    for (const Language& language : kLanguages) {
      const TextLookup texts = DeliveredTexts(std::string(language.name));
      EXPECT_EQ(FileStatusText(texts, status), texts.GetText(c.key)) << language.name;
      // If the lookup gave back the key itself for a missing text, both sides of the check before
      // would be equal and it would pass; this one catches that.
      EXPECT_NE(texts.GetText(c.key), c.key) << language.name << ": the key has no text";
    }
  }
  // The status comes from what the job's encoding copied.
  Job copied = WithOutcome(JobOutcome::Converted);
  copied.copied = {true, false, true};
  // Index 0, nothing running and the batch not ended, so the streams can come only from the job
  // itself.
  EXPECT_EQ(JobStatus({copied}, 0, {}, false).copied, copied.copied);
}

}  // namespace
}  // namespace vantreo::test
