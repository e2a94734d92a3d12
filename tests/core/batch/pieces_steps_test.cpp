// A file whose video is cut into pieces, on fake runners over real files: the
// listing of its key frames, then its pieces and its other streams side by
// side in as many slots as the batch runs, then the join; one file to its
// listeners throughout, and nothing of its parts left, whatever ends it.

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "batch_fixture.h"
#include "core/media/keyframes.h"

namespace vantreo::test {
namespace {

constexpr std::size_t kEncoders = 4;

// A listing of the 5 s source: a key frame every second, at 25 pictures a second.
const std::string kListing =
    "packet,0.000000,K_\npacket,0.040000,__\npacket,1.000000,K_\npacket,2.000000,K_\npacket,3.000000,K_\n"
    "packet,4.000000,K_\nstream,25/1\nformat,0.000000\n";

bool Has(const CommandLine& command, const std::string& argument) {
  return std::find(command.arguments.begin(), command.arguments.end(), argument) != command.arguments.end();
}

// The argument after option, "" when the command has none.
std::string After(const CommandLine& command, const std::string& option) {
  const auto at = std::find(command.arguments.begin(), command.arguments.end(), option);
  return at == command.arguments.end() || at + 1 == command.arguments.end() ? "" : *(at + 1);
}

class PiecesSteps : public BatchFixture {
 protected:
  // One source read, its encoding begun: the listing of its key frames under way.
  void StartListing(VideoPieces pieces = VideoPieces::Always) {
    BatchRequest request = Request({MakeSource("a.avi")});
    request.encodersAtOnce = kEncoders;
    request.cores = kEncoders;
    request.pieces = pieces;
    batch.StartBatch(request);
    CompleteInfo();
    ASSERT_EQ(runners.commands.back().program, kProbeProgram);
    listing = runners.commands.size() - 1;
  }
  // The listing writes its file and ends.
  void CompleteListing(const std::string& text = kListing, int exitStatus = 0) {
    WriteFile(After(runners.commands[listing], "-o"), text);
    runners.Complete(listing, "", exitStatus);
  }
  // The commands started since the listing, by what they do.
  std::vector<std::size_t> Started(bool (*kind)(const CommandLine&)) const {
    std::vector<std::size_t> found;
    for (std::size_t i = listing + 1; i < runners.commands.size(); ++i)
      if (kind(runners.commands[i])) found.push_back(i);
    return found;
  }
  static bool IsPiece(const CommandLine& c) { return Has(c, "-map_chapters") && !Has(c, "-copyts") && !Has(c, "concat"); }
  static bool IsRest(const CommandLine& c) { return Has(c, "-copyts") && !Has(c, "concat"); }
  static bool IsJoin(const CommandLine& c) { return Has(c, "concat"); }
  static bool IsWhole(const CommandLine& c) { return c.program == kEncoderProgram && !Has(c, "-map_chapters") && !Has(c, "concat"); }

  // The encoder of command writes a whole MP4 of seconds to its output and ends.
  void CompleteWriting(std::size_t command, double seconds, const std::string& tag = "part") {
    WriteFile(runners.commands[command].arguments.back(), EncodedFile(tag, seconds));
    runners.Complete(command, "", 0);
  }
  // Every file the run's folder holds, by name.
  std::vector<std::string> RunFolderNames() const {
    std::vector<std::string> names;
    for (const std::string& part : PartFiles())
      for (const auto& entry : std::filesystem::directory_iterator(folder.path() / "out" / part))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::size_t listing = 0;
};

TEST_F(PiecesSteps, TheListingThenThePiecesAndTheSoundSideBySideThenTheJoin) {
  ASSERT_NO_FATAL_FAILURE(StartListing());
  CompleteListing();
  // The sound first, then the pieces, in the batch's four slots.
  ASSERT_EQ(Started(IsRest).size(), 1u);
  ASSERT_EQ(Started(IsPiece).size(), kEncoders - 1);
  EXPECT_LT(Started(IsRest)[0], Started(IsPiece)[0]);
  // Cut at the key frames nearest a quarter, a half and three quarters of
  // the source's 5.04 s: 1.26, 2.52 and 3.78.
  const std::vector<std::size_t> pieces = Started(IsPiece);
  EXPECT_EQ(After(runners.commands[pieces[0]], "-ss"), "");
  EXPECT_EQ(After(runners.commands[pieces[1]], "-ss"), "1.000000");
  EXPECT_EQ(After(runners.commands[pieces[2]], "-ss"), "3.000000");

  // A slot comes free: the last piece takes it.
  const std::size_t rest = Started(IsRest)[0];
  WriteFile(runners.commands[rest].arguments.back(), "the sound");
  runners.Complete(rest, "", 0);
  ASSERT_EQ(Started(IsPiece).size(), kEncoders);
  EXPECT_EQ(After(runners.commands[Started(IsPiece)[3]], "-ss"), "4.000000");
  EXPECT_TRUE(Started(IsJoin).empty());

  const double lengths[] = {1, 2, 1, 1};
  for (std::size_t i = 0; i < kEncoders; ++i) CompleteWriting(Started(IsPiece)[i], lengths[i]);
  ASSERT_EQ(Started(IsJoin).size(), 1u);
  const CommandLine& join = runners.commands[Started(IsJoin)[0]];
  // The list of the pieces, the join's first input.
  const std::optional<std::string> list = FileBytes(After(join, "-i"));
  ASSERT_TRUE(list.has_value());
  EXPECT_EQ(*list,
            "ffconcat version 1.0\nfile video-0\nduration 1.000000\nfile video-1\nduration 2.000000\n"
            "file video-2\nduration 1.000000\nfile video-3\n");
  EXPECT_EQ(RunFolderNames(),
            (std::vector<std::string>{"a.mp4", "keyframes", "pieces", "rest", "video-0", "video-1", "video-2", "video-3"}));

  CompleteWriting(Started(IsJoin)[0], 5, "joined");
  EXPECT_EQ(listener.log, (std::vector<std::string>{"started", "encoding 0", "ended 0 Converted", "finished Converted"}));
  EXPECT_EQ(*FileBytes(Output("a")), EncodedFile("joined", 5));
  EXPECT_TRUE(PartFiles().empty());
  EXPECT_EQ(runners.Live(), 0u);
}

TEST_F(PiecesSteps, TheFilesPositionIsWhatItsPiecesHaveEncoded) {
  ASSERT_NO_FATAL_FAILURE(StartListing());
  CompleteListing();
  const std::vector<std::size_t> pieces = Started(IsPiece);
  const auto progress = [](const std::string& time) {
    return "frame=   10 fps=0.0 q=0.0 size=       0kB time=" + time + " bitrate=N/A speed=1x\r";
  };
  runners.Output(pieces[0], progress("00:00:00.50"));
  runners.Output(pieces[2], progress("00:00:01.20"));
  runners.Output(pieces[1], progress("00:00:00.40"));
  // The sound's progress moves nothing, and a piece counts no more than its length.
  runners.Output(Started(IsRest)[0], progress("00:00:03.00"));
  runners.Output(pieces[0], progress("00:00:01.50"));
  std::vector<double> positions;
  for (const auto& [job, times] : listener.progress) positions.insert(positions.end(), times.begin(), times.end());
  EXPECT_EQ(positions, (std::vector<double>{0.5, 1.5, 1.9, 2.4}));
  EXPECT_DOUBLE_EQ(batch.Progress().Position(), 2.4);
}

TEST_F(PiecesSteps, AFailedPieceFailsTheFileWithItsReasonAndEndsTheOthers) {
  ASSERT_NO_FATAL_FAILURE(StartListing());
  CompleteListing();
  const std::vector<std::size_t> pieces = Started(IsPiece);
  CompleteWriting(pieces[0], 1);
  WriteFile(runners.commands[pieces[1]].arguments.back(), "half a piece");
  runners.Complete(pieces[1], "[h264 @ 0x1] Invalid NAL unit size.\nError while decoding stream #0:0\n", 1);

  EXPECT_EQ(listener.log, (std::vector<std::string>{"started", "encoding 0", "ended 0 Failed", "finished Failed"}));
  ASSERT_TRUE(listener.finishedJobs.has_value());
  const std::optional<Failure>& failure = (*listener.finishedJobs)[0].failure;
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->kind, FailureKind::EncoderFailed);
  EXPECT_EQ(failure->detail, "Error while decoding stream #0:0");
  EXPECT_EQ(runners.Live(), 0u);
  EXPECT_TRUE(PartFiles().empty());
  EXPECT_FALSE(std::filesystem::exists(Output("a")));
}

TEST_F(PiecesSteps, CancelInThePiecesLeavesNothing) {
  ASSERT_NO_FATAL_FAILURE(StartListing());
  CompleteListing();
  for (const std::size_t piece : Started(IsPiece)) WriteFile(runners.commands[piece].arguments.back(), "half");
  batch.Cancel();
  EXPECT_EQ(batch.Phase(), BatchPhase::Idle);
  EXPECT_EQ(runners.Live(), 0u);
  EXPECT_TRUE(PartFiles().empty());
}

TEST_F(PiecesSteps, AStalledPieceFailsTheFile) {
  ASSERT_NO_FATAL_FAILURE(StartListing());
  CompleteListing();
  alarms.RingSetAlarms();
  EXPECT_EQ(listener.log, (std::vector<std::string>{"started", "encoding 0", "ended 0 Failed", "finished Failed"}));
  ASSERT_TRUE(listener.finishedJobs.has_value());
  EXPECT_EQ((*listener.finishedJobs)[0].failure, (Failure{FailureKind::Stalled, {}}));
  EXPECT_EQ(runners.Live(), 0u);
  EXPECT_TRUE(PartFiles().empty());
}

// Whatever keeps the pieces from joining up exactly leaves the file to one
// run of the whole, in the slot that came free, as if it had never been cut.
struct Fallback {
  const char* name;
  std::string listing;
  int listingStatus;
  double firstPiece;  // the seconds the first piece comes out with
};

void PrintTo(const Fallback& f, std::ostream* out) { *out << f.name; }

class PiecesFallBack : public PiecesSteps, public ::testing::WithParamInterface<Fallback> {};

TEST_P(PiecesFallBack, ToOneRunOfTheWhole) {
  ASSERT_NO_FATAL_FAILURE(StartListing());
  CompleteListing(GetParam().listing, GetParam().listingStatus);
  if (!Started(IsPiece).empty()) {
    runners.Complete(Started(IsRest)[0], "", 0);
    const std::vector<std::size_t> pieces = Started(IsPiece);
    for (std::size_t i = 0; i < pieces.size(); ++i) CompleteWriting(pieces[i], i == 0 ? GetParam().firstPiece : 1);
    EXPECT_TRUE(Started(IsJoin).empty());
  }
  ASSERT_EQ(Started(IsWhole).size(), 1u);
  const CommandLine& whole = runners.commands[Started(IsWhole)[0]];
  EXPECT_TRUE(IsTemporaryOf(whole.arguments.back(), Output("a")));
  // Beside the output only the listing may stay until the end: no piece.
  const std::vector<std::string> names = RunFolderNames();
  EXPECT_TRUE(names == std::vector<std::string>{"a.mp4"} || names == (std::vector<std::string>{"a.mp4", "keyframes"}))
      << ::testing::PrintToString(names);
  CompleteWriting(Started(IsWhole)[0], 5, "whole");
  EXPECT_EQ(listener.log, (std::vector<std::string>{"started", "encoding 0", "ended 0 Converted", "finished Converted"}));
  EXPECT_EQ(*FileBytes(Output("a")), EncodedFile("whole", 5));
  EXPECT_TRUE(PartFiles().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Pieces, PiecesFallBack,
    ::testing::Values(Fallback{"the_listing_failed", kListing, 1, 1},
                      Fallback{"one_key_frame", "packet,0.000000,K_\nstream,25/1\nformat,0.000000\n", 0, 1},
                      Fallback{"no_rate", "packet,0.000000,K_\npacket,2.000000,K_\nformat,0.000000\n", 0, 1},
                      Fallback{"key_frames_between_pictures",
                               "packet,0.000000,K_\npacket,1.020000,K_\npacket,2.020000,K_\nstream,25/1\n"
                               "format,0.000000\n",
                               0, 1},
                      Fallback{"a_piece_of_another_length", kListing, 0, 1.2}),
    [](const ::testing::TestParamInfo<Fallback>& info) { return std::string(info.param.name); });

// The batch's own choice: a 5 s file is too short to cut; nothing is cut
// where one encoder has the batch to itself, or where others wait.
TEST_F(PiecesSteps, ShortFilesAndBusyBatchesAreEncodedWhole) {
  BatchRequest request = Request({MakeSource("a.avi"), MakeSource("b.avi")});
  request.encodersAtOnce = kEncoders;
  request.cores = kEncoders;
  batch.StartBatch(request);
  CompleteInfoRuns(2);
  ASSERT_EQ(runners.commands.size(), 4u);
  EXPECT_TRUE(IsWhole(runners.commands[2]));
  EXPECT_TRUE(IsWhole(runners.commands[3]));
}

}  // namespace
}  // namespace vantreo::test
