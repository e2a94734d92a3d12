// What a batch tells the user, with the texts of the delivered language file.

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "batch_fixture.h"
#include "core/batch/batch_messages.h"
#include "core/batch/outcome_names.h"

namespace vantreo::test {
namespace {

// Expected English texts, compared whole with what the lookups return, so rewording the delivered
// language file means rewording these constants as well.
constexpr const char* kBadSource = "This file is not a video that can be read, or no video was added.";
constexpr const char* kNoSources = "Add a video first.";
constexpr const char* kBadDestination =
    "The destination folder is not valid: it must be an existing folder you can write to, and its path must end "
    "with \"/\".";
constexpr const char* kSameFile =
    "The video and the file to create are the same file. Choose another destination folder.";
constexpr const char* kConvertFailed = "The conversion of this file failed.";

// Neither an empty path nor an empty text is a special case: the colon and the line feed are
// written all the same. A colon inside the path is not escaped, so "my clip: part 1.avi" shows
// that the first colon of a message need not be the end of its path.
TEST(FileMessage, PathColonLineFeedText) {
  EXPECT_EQ(FileMessage("/home/u/a.avi", "Some text."), "/home/u/a.avi:\nSome text.");
  EXPECT_EQ(FileMessage("", "Some text."), ":\nSome text.");
  EXPECT_EQ(FileMessage("/home/u/my clip: part 1.avi", ""), "/home/u/my clip: part 1.avi:\n");
}

// The name becomes the end of the test's name, so it must be unique in the suite and hold only
// letters, digits and underscores. The message is a std::string because some rows join a path and
// a constant at run time.
struct StopCase {
  const char* name;
  StopReason reason;
  const char* path;
  std::string message;
};

// GoogleTest finds this overload by the argument's type and prints the case name in a failure,
// instead of the raw bytes of the struct.
void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

class StopMessageText : public ::testing::TestWithParam<StopCase> {};

TEST_P(StopMessageText, InTheInterfaceLanguage) {
  const TextLookup texts = DeliveredTexts();
  EXPECT_EQ(StopMessage(texts, GetParam().reason, GetParam().path), GetParam().message);
}

// Reasons about the whole request, such as NoSources, give the bare text; those about one file put
// its path and a line feed first. OverwriteDeclined gives the empty text even with a path, because
// the user has just made that choice and needs no message.
INSTANTIATE_TEST_SUITE_P(
    Reasons, StopMessageText,
    ::testing::Values(StopCase{"NoSources", StopReason::NoSources, "", kNoSources},
                      StopCase{"BadDestination", StopReason::BadDestination, "", kBadDestination},
                      StopCase{"OverwriteDeclinedSaysNothing", StopReason::OverwriteDeclined, "/out/a.mp4", ""},
                      StopCase{"SameFile", StopReason::SameFile, "/out/a.mp4",
                               std::string("/out/a.mp4:\n") + kSameFile},
                      StopCase{"UnreadableSource", StopReason::UnreadableSource, "/src/b.avi",
                               std::string("/src/b.avi:\n") + kBadSource},
                      StopCase{"SourceMissing", StopReason::SourceMissing, "/src/b.avi",
                               "/src/b.avi:\nThis file does not exist."},
                      StopCase{"SourceIsFolder", StopReason::SourceIsFolder, "/src/b.avi",
                               "/src/b.avi:\nThis is a folder, not a video file."},
                      StopCase{"SourceNotRegular", StopReason::SourceNotRegular, "/dev/stdin",
                               "/dev/stdin:\nThis is not a regular file (it is a pipe, a device or a socket) and "
                               "cannot be converted."},
                      StopCase{"NoVideoStream", StopReason::NoVideoStream, "/src/sound.mkv",
                               "/src/sound.mkv:\nThis file holds no video stream."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StopMessage, FollowsTheLanguage) {
  // The bytes are UTF-8. The literal is split after \xa7 because a hex escape takes in every hex
  // digit that follows: joined, the "a" of "ais" would become part of the escape.
  const TextLookup texts = DeliveredTexts("Fran\xc3\xa7" "ais");
  EXPECT_EQ(StopMessage(texts, StopReason::UnreadableSource, "/src/b.avi"),
            "/src/b.avi:\nCe fichier n'est pas une vid\xc3\xa9o lisible, ou aucune vid\xc3\xa9o n'a \xc3\xa9t\xc3\xa9 "
            "ajout\xc3\xa9" "e.");
  EXPECT_EQ(StopMessage(texts, StopReason::NoSources, ""), "Ajoutez d'abord une vid\xc3\xa9o.");
}

// Builds a job by hand, with no batch and no file on disk. The output only has to differ from the
// source: "a" gives "/out/a.mp4", and "/src/b.avi" gives "/out//src/b.avi.mp4".
Job JobWith(const std::string& source, JobOutcome outcome) {
  Job job;
  job.source = source;
  job.output = "/out/" + source + ".mp4";
  job.outcome = outcome;
  return job;
}

// Skipped and Pending jobs do not count as failures, so five jobs with five fates give just "a"
// and "d". An empty table and one without failures both give an empty list.
TEST(FailedSources, OnlyFailedJobsInBatchOrder) {
  const std::vector<Job> jobs = {JobWith("a", JobOutcome::Failed), JobWith("b", JobOutcome::Converted),
                                 JobWith("c", JobOutcome::Skipped), JobWith("d", JobOutcome::Failed),
                                 JobWith("e", JobOutcome::Pending)};
  EXPECT_EQ(FailedSources(jobs), (std::vector<std::string>{"a", "d"}));
  EXPECT_TRUE(FailedSources({}).empty());
  EXPECT_TRUE(FailedSources({JobWith("a", JobOutcome::Converted)}).empty());
}

// A usable folder gives the empty text, so a caller can tell from the message alone that there is
// nothing to report. The other checks show the path as it was passed, final slash included.
TEST(DestinationMessage, SaysWhatIsWrongWithTheFolder) {
  const TextLookup texts = DeliveredTexts();
  const struct {
    DestinationCheck check;
    std::string message;
  } cases[] = {
      {DestinationCheck::Usable, ""},
      {DestinationCheck::Missing, "/out/:\nThis folder does not exist."},
      {DestinationCheck::NotAFolder, "/out/:\nThis is not a folder."},
      {DestinationCheck::NotWritable, "/out/:\nVantreo may not write into this folder (no permission, or a read-only "
                                      "disk)."},
      {DestinationCheck::CannotCreate, "/out/:\nThis folder does not exist and could not be created."},
  };
  for (const auto& c : cases) EXPECT_EQ(DestinationMessage(texts, "/out/", c.check), c.message);
}

TEST(CommandRefusedMessage, NamesTheProgramFoundNowhereAndWhereItWasLookedFor) {
  const TextLookup texts = DeliveredTexts("Fran\xc3\xa7" "ais");
  // A folder holding "%2" is never taken for a mark.
  const CommandError missing{"File not found: ffmpeg", "Vantreo runner", 2,
                             CommandError::NotFound{"ffmpeg", "/opt/%2 vantreo", "/usr/bin:/bin"}};
  // Values must be put in without looking for marks inside them. If each mark were replaced in
  // turn over the whole text, the "%2" brought in by the folder name could be filled a second
  // time.
  EXPECT_EQ(CommandRefusedMessage(texts, missing),
            "L'encodeur ffmpeg est introuvable. Vantreo l'a cherch\xc3\xa9 dans son dossier de programme "
            "(/opt/%2 vantreo) et dans les dossiers du PATH (/usr/bin:/bin). Installez ffmpeg puis r\xc3\xa9" "essayez.");
  // Without the NotFound part there is nothing to fill a translated text with, so the error's own
  // text, source and number are joined by " - ", even though the lookup is French.
  EXPECT_EQ(CommandRefusedMessage(texts, CommandError{"Cannot start ffmpeg: busy", "Vantreo runner", 8}),
            "Cannot start ffmpeg: busy - Vantreo runner - 8");
}

TEST(FilledText, ReplacesEachMarkByItsValue) {
  const TextLookup texts = DeliveredTexts();
  // Marks count from 1, so the first value, "2", fills %1 and the second, "5", fills %2. With a
  // single value the second mark stays in the text as it is; nothing is read past the end of the
  // list.
  EXPECT_EQ(FilledText(texts, kKeyConvertStopped, {"2", "5"}), "Conversion stopped: 2 of 5 files converted.");
  EXPECT_EQ(FilledText(texts, kKeyConvertStopped, {"2"}), "Conversion stopped: 2 of %2 files converted.");
  EXPECT_EQ(CountText(texts, kKeyFailedCount, 3), "Files that failed: 3");
}

// Each way a source cannot be converted has its own words, for the user in
// every language and for scripts; the words for scripts of the reasons that
// were there before stay as they were.
TEST(SourceProblems, EachHasItsOwnTextAndName) {
  const struct {
    StopReason reason;
    const char* name;
  } reasons[] = {{StopReason::UnreadableSource, "unreadable_source"},
                 {StopReason::SourceMissing, "missing_source"},
                 {StopReason::SourceIsFolder, "source_is_folder"},
                 {StopReason::SourceNotRegular, "source_not_regular_file"},
                 {StopReason::NoVideoStream, "no_video_stream"},
                 {StopReason::SameFile, "same_file"},
                 {StopReason::OutputIsFolder, "output_is_folder"},
                 {StopReason::OutputTaken, "output_taken"},
                 {StopReason::NameTooLong, "name_too_long"}};
  // Gathers the texts of all languages together, so the nine reasons in nine languages must give
  // 81 different texts. A language that answered with the English words for a reason would fail
  // here too, since English comes first.
  std::vector<std::string> texts;
  for (const char* language : {"English", "Fran\xc3\xa7" "ais", "Espa\xc3\xb1" "ol", "Dutch", "Russian", "Polski",
                               "Portugu\xc3\xaa" "s", "Roman", "Italiano"}) {
    const TextLookup lookup = DeliveredTexts(language);
    for (const auto& row : reasons) {
      // The name for scripts is made from the reason alone, without a lookup, which is why it
      // stays the same on each turn of the language loop.
      EXPECT_EQ(StopReasonName(row.reason), row.name);
      const std::string text = ProblemText(lookup, row.reason);
      EXPECT_FALSE(text.empty()) << row.name << " in " << language;
      // Counted before the text is added to the list; the other way round, each text would find
      // itself.
      EXPECT_EQ(std::count(texts.begin(), texts.end(), text), 0) << row.name << " in " << language << ": " << text;
      texts.push_back(text);
    }
  }
}

TEST(ProblemMessage, AddsWhatTheEncoderSaidOfTheSource) {
  const TextLookup texts = DeliveredTexts();
  Job job = JobWith("/src/b.avi", JobOutcome::Failed);
  job.problem = StopReason::UnreadableSource;
  // With no detail the message ends after the text, without empty brackets. Once a detail is set,
  // it follows in brackets after a space, and ReasonDetail returns the same detail unchanged.
  EXPECT_EQ(ProblemMessage(texts, job), std::string("/src/b.avi:\n") + kBadSource);
  job.problemDetail = "/src/b.avi: Invalid data found when processing input";
  EXPECT_EQ(ProblemMessage(texts, job),
            std::string("/src/b.avi:\n") + kBadSource + " (/src/b.avi: Invalid data found when processing input)");
  EXPECT_EQ(ReasonName(job), "unreadable_source");
  EXPECT_EQ(ReasonDetail(job), job.problemDetail);
  // A reason about the output names the output.
  job.problem = StopReason::NameTooLong;
  // Cleared so that the encoder's words about the source do not follow the text about the output.
  job.problemDetail.clear();
  EXPECT_EQ(ProblemMessage(texts, job), job.output + ":\n" + texts.GetText(kKeyNameTooLong));
}

// An encoder killed by a signal: the text names the signal in the interface
// language, the words for scripts and the log in the system's.
TEST(FailureText, NamesTheSignalThatKilledTheEncoder) {
  const Failure killed{FailureKind::EncoderFailed, "", EndingSignal{9, "SIGKILL"}};
  EXPECT_EQ(FailureText(DeliveredTexts(), killed), "The encoder was killed by signal 9 (SIGKILL).");
  EXPECT_EQ(FailureText(DeliveredTexts("Fran\xc3\xa7" "ais"), killed),
            "L'encodeur a \xc3\xa9t\xc3\xa9 arr\xc3\xaat\xc3\xa9 par le signal 9 (SIGKILL).");
  // FailureDetail takes no lookup, so its words cannot change with the interface language.
  EXPECT_EQ(FailureDetail(killed), "killed by signal 9 (SIGKILL)");
  const Failure crashed{FailureKind::EncoderFailed, "", EndingSignal{11, "SIGSEGV"}};
  EXPECT_EQ(FailureText(DeliveredTexts(), crashed), "The encoder was killed by signal 11 (SIGSEGV).");
  EXPECT_EQ(FailureDetail(crashed), "killed by signal 11 (SIGSEGV)");
  // What decides is the signal field, not the wording: this run ended by itself, so its line is
  // shown as the detail, although the line speaks of a signal.
  const Failure exited{FailureKind::EncoderFailed, "Exiting normally, received signal 15.", std::nullopt};
  EXPECT_EQ(FailureText(DeliveredTexts(), exited),
            "The encoder stopped with an error. (Exiting normally, received signal 15.)");
  EXPECT_EQ(FailureDetail(exited), "Exiting normally, received signal 15.");
  Job job = JobWith("/src/b.avi", JobOutcome::Failed);
  job.failure = killed;
  // The job has a failure and no problem set, so its name and detail come from the failure. The
  // name is that of a failed encoding; only the detail tells that a signal ended it.
  EXPECT_EQ(ReasonName(job), "encoding_failed");
  EXPECT_EQ(ReasonDetail(job), "killed by signal 9 (SIGKILL)");
}

TEST(RunEndText, AnExitStatusOrTheSignal) {
  EXPECT_EQ(RunEndText(RunEnd{0, std::nullopt}), "exit status 0");
  EXPECT_EQ(RunEndText(RunEnd{255, std::nullopt}), "exit status 255");
  // When a signal is present it alone is shown, and the status of -1 is left out. The signal's
  // name is copied as given, spaces included, as the real-time signal shows.
  EXPECT_EQ(RunEndText(RunEnd{-1, EndingSignal{15, "SIGTERM"}}), "killed by signal 15 (SIGTERM)");
  EXPECT_EQ(RunEndText(RunEnd{-1, EndingSignal{36, "Real-time signal 2"}}), "killed by signal 36 (Real-time signal 2)");
}

// A new key has to be added to this list by hand to be covered.
TEST(BatchMessageKeys, EveryKeyHasATextInEveryLanguage) {
  const TextLookup texts = DeliveredTexts();
  for (const char* key : {kKeyBadSource, kKeySourceMissing, kKeySourceIsFolder, kKeySourceNotRegular,
                          kKeyNoVideoStream, kKeyEncoderKilled, kKeyBadDestination, kKeySameFile, kKeyOverwriteQuestion, kKeyConvertFailed,
                          kKeyConverting, kKeyFinished, kKeyCancelled, kKeyOutputIsFolder, kKeyOutputTaken, kKeyOutputKept,
                          kKeyConvertedCount, kKeyFailedCount, kKeyDestinationMissing, kKeyDestinationNotFolder,
                          kKeyDestinationNotWritable, kKeyDestinationNotCreated, kKeyEncoderMissing,
                          kKeyConvertStopped}) {
    for (const char* language : {"English", "Fran\xc3\xa7" "ais", "Espa\xc3\xb1" "ol", "Dutch", "Russian", "Polski",
                                 "Portugu\xc3\xaa" "s", "Roman", "Italiano"}) {
      // One lookup serves the whole loop: the second argument picks the language for this call,
      // whatever language the lookup was made with.
      EXPECT_FALSE(texts.GetText(key, language).empty()) << key << " in " << language;
    }
  }
}

}  // namespace
}  // namespace vantreo::test
