// What a source's information run decides before anything is encoded: a
// source whose output would be the source itself, and a source the encoder
// cannot read, stop the whole batch and name that source.

#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "batch_fixture.h"

namespace vantreo::test {
namespace {

// Ends information runs with prepared reports and checks what the batch then does, by the
// listener's log, the commands given to the runners and the files on disk. A test starts a batch,
// completes its information runs in source order and then finds it stopped, waiting for an answer
// or encoding. Two parameterized groups go through the ways a source can be its own output and the
// reports that make a source unreadable. The last fixture has the batch ask about unreadable
// sources instead of stopping, so its tests also follow the answer and its place among the other
// checks.
constexpr const char* kSourceBytes = "the source itself";

// Ways in which a source and its output can be one file although their paths may differ. A new
// value needs a branch in Prepare and an entry in the instantiation below.
enum class Naming {
  OwnFolder,                   // a source converted into its own folder
  FolderWrittenDifferently,    // the same, through "out/../out/"
  SymbolicLinkToTheOutput,     // the source is a link to the output's file
  HardLinkToTheOutput,         // one file, two names
  OutputIsALinkToTheSource,    // the output's name links back to the source
  DestinationThroughALink,     // the destination names the source's folder through a link
};

// The name becomes the last part of the test's name, so it must be unique and made of letters,
// digits or underscores.
struct SameFileCase {
  const char* name;
  Naming naming;
};

// GoogleTest finds this through the argument's namespace and prints the name in its messages;
// without it the case would show as raw bytes.
void PrintTo(const SameFileCase& c, std::ostream* os) { *os << c.name; }

// The parameter comes through WithParamInterface because BatchFixture already brings the test base
// class; TestWithParam would bring a second one.
class SameFile : public BatchFixture, public ::testing::WithParamInterface<SameFileCase> {
 protected:
  // Lays out the files and returns the source's path; destination is the
  // destination folder to use.
  std::string Prepare(Naming naming, std::string& destination) {
    // The usual folder; DestinationThroughALink is the one branch that replaces it.
    destination = Destination();
    const std::string inOut = Output("clip");
    const std::string inSrc = Source("clip.mov");
    switch (naming) {
      case Naming::OwnFolder:
        WriteFile(inOut, kSourceBytes);
        return inOut;
      case Naming::FolderWrittenDifferently:
        WriteFile(inOut, kSourceBytes);
        // The path is left with its dots, since joining does not normalize it. It names the file
        // the output path names, but comparing the two as text would find them different.
        return (folder.path() / "out" / ".." / "out" / "clip.mp4").string();
      case Naming::SymbolicLinkToTheOutput:
        WriteFile(inOut, kSourceBytes);
        // The first argument is the existing file, the second the new name. EXPECT is used because
        // ASSERT cannot stand in a function that returns a value.
        EXPECT_EQ(symlink(inOut.c_str(), inSrc.c_str()), 0);
        return inSrc;
      case Naming::HardLinkToTheOutput:
        WriteFile(inOut, kSourceBytes);
        // Neither name is a link that could be resolved to the other; the two share one inode, so
        // only the identity of the file shows that they are the same.
        EXPECT_EQ(link(inOut.c_str(), inSrc.c_str()), 0);
        return inSrc;
      case Naming::OutputIsALinkToTheSource:
        WriteFile(inSrc, kSourceBytes);
        // The reverse of the symbolic link case: here the output's name has to be followed to
        // arrive at the source.
        EXPECT_EQ(symlink(inSrc.c_str(), inOut.c_str()), 0);
        return inSrc;
      case Naming::DestinationThroughALink: {
        WriteFile(inOut, kSourceBytes);
        const std::filesystem::path linked = folder.path() / "linked";
        std::filesystem::create_directory_symlink(folder.path() / "out", linked);
        // The source keeps its plain path under "out" while the output is reached as
        // linked/clip.mp4, so the difference lies in the folder and not in the file name.
        destination = linked.string() + "/";
        return inOut;
      }
    }
    // No named value gets here, as each branch above returns; it gives the function a result after
    // the switch.
    return {};
  }
};

// A source that could be converted comes first, which shows that the batch stops as a whole.
// Replace is chosen so that no overwrite question could hold the batch back from writing over the
// source.
TEST_P(SameFile, StopsTheBatchNamingTheSource) {
  std::string destination;
  const std::string source = Prepare(GetParam().naming, destination);
  BatchRequest request = Request({MakeSource("a.avi"), source}, ExistingOutputs::Replace);
  request.destination = destination;
  batch.StartBatch(request);
  CompleteInfoRuns(2);

  EXPECT_EQ(listener.log, (std::vector<std::string>{"started", "stopped SameFile " + source}));
  // The two information runs; a third command would mean that an encoding had begun.
  EXPECT_EQ(runners.commands.size(), 2u);
  EXPECT_EQ(batch.Phase(), BatchPhase::Idle);
  EXPECT_EQ(runners.current, nullptr);
  EXPECT_EQ(FileBytes(source), kSourceBytes);
  // Read through both names: whichever of them is the link, the content must have survived.
  EXPECT_EQ(FileBytes(Output("clip")), kSourceBytes);
  EXPECT_FALSE(std::filesystem::exists(Output("a")));
  EXPECT_TRUE(PartFiles().empty());
}

INSTANTIATE_TEST_SUITE_P(Namings, SameFile,
                         ::testing::Values(SameFileCase{"OwnFolder", Naming::OwnFolder},
                                           SameFileCase{"FolderWrittenDifferently", Naming::FolderWrittenDifferently},
                                           SameFileCase{"SymbolicLinkToTheOutput", Naming::SymbolicLinkToTheOutput},
                                           SameFileCase{"HardLinkToTheOutput", Naming::HardLinkToTheOutput},
                                           SameFileCase{"OutputIsALinkToTheSource", Naming::OutputIsALinkToTheSource},
                                           SameFileCase{"DestinationThroughALink", Naming::DestinationThroughALink}),
                         [](const auto& info) { return std::string(info.param.name); });

using SourceChecks = BatchFixture;

// The output that is the source itself is named at once: asking whether to
// replace it would offer to overwrite the source.
TEST_F(SourceChecks, SameFileComesBeforeTheOverwriteQuestion) {
  // The source is clip.mp4 in the destination folder, which is exactly the path its own output
  // gets.
  const std::string source = Output("clip");
  WriteFile(source, kSourceBytes);
  struct Variant {
    const char* name;
    ExistingOutputs policy;
    std::deque<OutputAnswer> answers;
  };
  // One batch object serves the four variants in turn, which works because each stop leaves it
  // ready for the next start.
  for (const Variant& v : {Variant{"asked, would answer yes", ExistingOutputs::Ask, {OutputAnswer::Replace}},
                           Variant{"asked, would answer no", ExistingOutputs::Ask, {OutputAnswer::StopBatch}},
                           Variant{"replaced without a question", ExistingOutputs::Replace, {}},
                           Variant{"kept", ExistingOutputs::Keep, {}}}) {
    SCOPED_TRACE(v.name);
    listener.log.clear();
    // Assigned and not appended: the answer of the variant before was not used up, as no question
    // came, and must not remain in the queue.
    listener.answers = v.answers;
    Start({source}, v.policy);
    CompleteInfoRuns(1);
    EXPECT_EQ(listener.log, (std::vector<std::string>{"started", "stopped SameFile " + source}));
  }

  // One information run for each of the four variants; the list of commands is not cleared between
  // them.
  EXPECT_EQ(runners.commands.size(), 4u);
  EXPECT_EQ(FileBytes(source), kSourceBytes);
  EXPECT_TRUE(PartFiles().empty());
}

TEST_F(SourceChecks, LetterCaseMakesADifferentFile) {
  // The output of clip.MP4 is clip.mp4 beside it: another file on this system.
  const std::string source = Destination() + "clip.MP4";
  WriteFile(source, "source");
  Start({source});
  CompleteInfoRuns(1);
  EXPECT_EQ(batch.Phase(), BatchPhase::Conversion);
  // The encoder writes to the run's temporary file and not to clip.mp4 directly.
  EXPECT_EQ(runners.commands.back(), EncodeCommand(source, kSizeOf640x480, RunTemporary()));
  CompleteEncoding("encoded");
  EXPECT_EQ(FileBytes(source), "source");
  EXPECT_EQ(FileBytes(Output("clip")), EncodedFile("encoded"));
  EXPECT_EQ(listener.log.back(), "finished Converted");
}

// A good report whose picture size reads as given.
std::string ReportWithSize(const std::string& size) {
  // The search text holds a comma and a blank before the size, so at + 2 is where the size starts
  // and 7 is the length of "640x480". With "0x480" the report then reads ", 0x480 ".
  std::string report = GoodReport();
  const std::size_t at = report.find(", 640x480 ");
  EXPECT_NE(at, std::string::npos);
  // Without this check a missing size would give npos + 2, which wraps round to 1, and the text
  // would be replaced near the start of the report.
  if (at != std::string::npos) report.replace(at + 2, 7, size);
  return report;
}

// The report is a function so that its text is made when the test runs and not while the cases are
// registered. A case that gives two values keeps the default reason; those without a usable video
// stream name their own.
struct UnreadableCase {
  const char* name;
  std::string (*report)();
  const char* reason = "UnreadableSource";  // why it is refused
};

void PrintTo(const UnreadableCase& c, std::ostream* os) { *os << c.name; }

class UnreadableSource : public BatchFixture, public ::testing::WithParamInterface<UnreadableCase> {};

// The bad source stands between two good ones: the one before it must not be encoded, and the one
// after it must not even be examined.
TEST_P(UnreadableSource, StopsTheBatchNamingTheSourceEvenBeforeGoodOnes) {
  const std::string bad = MakeSource("b.avi");
  Start({MakeSource("a.avi"), bad, MakeSource("c.avi")});
  CompleteInfo();
  // The source is named as soon as its run and those before it have ended:
  // c's run would be wasted.
  CompleteInfo(GetParam().report());

  EXPECT_EQ(runners.commands.size(), 2u);
  EXPECT_EQ(listener.log, (std::vector<std::string>{"started", "stopped " + std::string(GetParam().reason) + " " + bad}));
  EXPECT_EQ(batch.Phase(), BatchPhase::Idle);
  EXPECT_EQ(runners.current, nullptr);
  EXPECT_TRUE(PartFiles().empty());
  EXPECT_FALSE(std::filesystem::exists(Output("a")));
}

// The first two cases add a line to a good report, so that line alone must outweigh the readable
// video stream above it. The two zero sizes change one side each, since either makes the picture
// unusable.
INSTANTIATE_TEST_SUITE_P(
    Reports, UnreadableSource,
    ::testing::Values(
        UnreadableCase{"UnknownFormatAmidGoodReport", [] { return GoodReport() + "\nUnknown format\n"; }},
        UnreadableCase{"MissingFileMarkerAmidGoodReport",
                       [] { return GoodReport() + "/home/user/Videos/b.avi: no such file or directory\n"; }},
        UnreadableCase{"RealMissingFileReport", [] { return InfoReport("does_not_exist"); }},
        UnreadableCase{"NotAMediaFile", [] { return InfoReport("text_renamed"); }},
        UnreadableCase{"TruncatedFile", [] { return InfoReport("truncated_moov_at_end"); }},
        UnreadableCase{"AudioOnly", [] { return InfoReport("audio_only"); }, "NoVideoStream"},
        UnreadableCase{"CoverPictureOnly", [] { return InfoReport("m4a_with_cover_art"); }, "NoVideoStream"},
        UnreadableCase{"ZeroWidth", [] { return ReportWithSize("0x480"); }},
        UnreadableCase{"ZeroHeight", [] { return ReportWithSize("640x0"); }},
        UnreadableCase{"EmptyReport", [] { return std::string(); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SourceChecks, UnreadableFirstSourceStopsBeforeAnyEncodingRun) {
  const std::string a = MakeSource("a.avi"), b = MakeSource("b.avi");
  Start({a, b});
  CompleteInfo(InfoReport("text_renamed"));
  // The command for a is the whole list: b's information run was not started either.
  EXPECT_EQ(runners.commands, (std::vector<CommandLine>{BuildInfoCommand(a)}));
  EXPECT_EQ(listener.log, (std::vector<std::string>{"started", "stopped UnreadableSource " + a}));
}

TEST_F(SourceChecks, ModifiedGoodReportsStillPass) {
  // The cases above stop for the change made to the report, not for the report.
  Start({MakeSource("a.avi")});
  // The size is replaced by itself, so the helper hands back the good report and shows that its
  // editing does no harm.
  CompleteInfo(ReportWithSize("640x480"));
  EXPECT_EQ(batch.Phase(), BatchPhase::Conversion);
}

// The window asks once about every source the encoder cannot read, after all
// information runs and before any question about outputs.
class AskingAboutUnreadable : public BatchFixture {
 protected:
  void StartAsking(const std::vector<std::string>& sources) {
    BatchRequest request = Request(sources);
    request.sourceProblems = SourceProblems::AskAboutUnreadable;
    batch.StartBatch(request);
  }
};

// Follows a mixed batch from question to end. The missing source gets no information run, which is
// why three completions serve four sources.
TEST_F(AskingAboutUnreadable, YesFailsThemAndConvertsTheOthersAfterTheOutputQuestions) {
  const std::string a = MakeSource("a.avi"), b = MakeSource("b.avi"), c = MakeSource("c.avi");
  const std::string missing = Source("missing.avi");
  WriteFile(Output("c"), "older c");
  listener.convertOthers = {true};
  listener.answers = {OutputAnswer::Replace};
  StartAsking({a, b, missing, c});
  CompleteInfo();
  // A stopping batch would have stopped here; this one waits for every run.
  CompleteInfo(InfoReport("text_renamed"));
  CompleteInfo();
  CompleteEncoding("from a");
  CompleteEncoding("from c");
  // Refusals come after the answer and before the question about c's output. The numbers are
  // places in the request, so c stays 3 although two sources before it fell out.
  EXPECT_EQ(listener.log, (std::vector<std::string>{"started", "unreadable " + b + " " + missing,
                                                    "refused 1 UnreadableSource", "refused 2 SourceMissing",
                                                    "asked " + Output("c"), "encoding 0", "ended 0 Converted",
                                                    "encoding 3", "ended 3 Converted",
                                                    "finished Converted,Failed,Failed,Converted"}));
  EXPECT_EQ(FileBytes(Output("c")), EncodedFile("from c"));
  EXPECT_FALSE(std::filesystem::exists(Output("b")));
}

// An audio file counts as unreadable in the question too, although its reason alone would be
// NoVideoStream. The stop names b, the first of the two, with b's reason.
TEST_F(AskingAboutUnreadable, NoStopsTheBatchNamingTheFirstAndEncodesNothing) {
  const std::string a = MakeSource("a.avi"), b = MakeSource("b.avi"), c = MakeSource("c.avi");
  listener.convertOthers = {false};
  StartAsking({a, b, c});
  CompleteInfo();
  CompleteInfo(InfoReport("truncated_moov_at_end"));
  CompleteInfo(InfoReport("audio_only"));
  EXPECT_EQ(listener.log, (std::vector<std::string>{"started", "unreadable " + b + " " + c,
                                                    "stopped UnreadableSource " + b}));
  EXPECT_EQ(batch.Phase(), BatchPhase::Idle);
  EXPECT_EQ(runners.commands.size(), 3u);
  EXPECT_FALSE(std::filesystem::exists(Output("a")));
}

// The listener leaves the question open, so the test can give answers from outside: one of the
// wrong kind, the right one, and one after the end. The first and the last must change nothing.
TEST_F(AskingAboutUnreadable, TheBatchWaitsForALaterAnswerAndIgnoresTheWrongKind) {
  const std::string a = MakeSource("a.avi"), b = MakeSource("b.avi");
  listener.holdQuestions = true;
  StartAsking({a, b});
  CompleteInfo(InfoReport("text_renamed"));
  CompleteInfo();
  EXPECT_EQ(batch.Phase(), BatchPhase::AwaitingAnswer);
  batch.AnswerExistingOutput(OutputAnswer::Replace);  // no such question is open
  EXPECT_EQ(batch.Phase(), BatchPhase::AwaitingAnswer);
  EXPECT_EQ(runners.commands.size(), 2u);
  batch.AnswerUnreadableSources(true);
  CompleteEncoding();
  EXPECT_EQ(listener.log.back(), "finished Failed,Converted");
  batch.AnswerUnreadableSources(false);  // answered already
  EXPECT_EQ(listener.log.back(), "finished Failed,Converted");
}

// With nothing unreadable there is nothing to ask, and with nothing readable there would be
// nothing left to convert: the second batch stops as if no asking had been requested.
TEST_F(AskingAboutUnreadable, NobodyIsAskedWhenAllOrNoneCanBeRead) {
  const std::string a = MakeSource("a.avi"), b = MakeSource("b.avi");
  StartAsking({a, b});
  CompleteInfoRuns(2);
  CompleteEncoding();
  CompleteEncoding();
  EXPECT_EQ(listener.log.back(), "finished Converted,Converted");

  listener.log.clear();
  const std::string c = MakeSource("c.avi"), d = MakeSource("d.avi");
  StartAsking({c, d});
  CompleteInfo(InfoReport("text_renamed"));
  CompleteInfo(InfoReport("audio_only"));
  EXPECT_EQ(listener.log, (std::vector<std::string>{"started", "stopped UnreadableSource " + c}));
}

// A folder stands where the output of taken.avi belongs. The yes covers the unreadable source b
// only, so the batch goes on to its output checks and stops there, before a is encoded.
TEST_F(AskingAboutUnreadable, OtherProblemsStillStopTheBatch) {
  const std::string a = MakeSource("a.avi"), b = MakeSource("b.avi");
  const std::string taken = MakeSource("taken.avi");
  std::filesystem::create_directory(Output("taken"));
  listener.convertOthers = {true};
  StartAsking({a, b, taken});
  CompleteInfo();
  CompleteInfo(InfoReport("text_renamed"));
  CompleteInfo();
  EXPECT_EQ(listener.log, (std::vector<std::string>{"started", "unreadable " + b, "refused 1 UnreadableSource",
                                                    "stopped OutputIsFolder " + Output("taken")}));
}

TEST_F(AskingAboutUnreadable, ACancelFromInsideTheQuestionEndsTheBatch) {
  const std::string a = MakeSource("a.avi"), b = MakeSource("b.avi");
  listener.holdQuestions = true;
  // Runs while the batch is still inside its call to the listener, so the cancel reaches the batch
  // in the middle of asking.
  listener.afterEvent = [this](const std::string& line) {
    if (line.rfind("unreadable", 0) == 0) batch.Cancel();
  };
  StartAsking({a, b});
  CompleteInfo();
  CompleteInfo(InfoReport("text_renamed"));
  // The question went with the cancelled batch, so this late yes must not start an encoding.
  batch.AnswerUnreadableSources(true);
  EXPECT_EQ(batch.Phase(), BatchPhase::Idle);
  EXPECT_EQ(runners.commands.size(), 2u);
  // A cancelled batch reports neither "stopped" nor "finished"; the log ends with the question.
  EXPECT_EQ(listener.log, (std::vector<std::string>{"started", "unreadable " + b}));
}

}  // namespace
}  // namespace vantreo::test
