// What decides a file's fate is what the encoder itself says and what the
// written file holds: markers in a source's tags, in its name or in the
// output's folder change nothing, in the information run as in the encoding
// run; the encoder's own words do. A file that is not whole says why.

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "batch_fixture.h"
#include "support/printed_tags.h"

namespace vantreo::test {
namespace {

// A real report with a "title" tag of the value in each of its blocks.
std::string TitledReport(const std::string& value) { return WithTagInEveryBlock(GoodReport(), value); }

// The encoder's own warning, where it prints it: before the input's description.
std::string EstimatedReport() {
  return "[avi @ 0x55] Estimating duration from bitrate, this may be inaccurate\n" + GoodReport();
}

struct FateCase {
  const char* name;
  std::string info;          // the information run's report
  std::string folder;        // of the destination, below the test's folder
  std::string encoding;      // the encoding run's report; OUT stands for its output
  int exitStatus;
  double writtenSeconds;     // of the whole MP4 it leaves; 0 for none
  std::optional<FailureKind> failure;  // nothing: converted
};

void PrintTo(const FateCase& c, std::ostream* out) { *out << c.name; }

class EncoderWords : public BatchFixture, public ::testing::WithParamInterface<FateCase> {};

// The source announces 5.04 s (GoodReport).
TEST_P(EncoderWords, DecideAFilesFate) {
  const FateCase& c = GetParam();
  const std::string destination = (folder.path() / c.folder).string() + "/";
  std::filesystem::create_directories(destination);
  BatchRequest request = Request({MakeSource("a.avi")});
  request.destination = destination;
  batch.StartBatch(request);
  ASSERT_NO_FATAL_FAILURE(CompleteInfo(c.info));
  ASSERT_EQ(batch.Phase(), BatchPhase::Conversion) << "refused: " << listener.log.back();
  const std::string temporary = RunTemporary();
  if (c.writtenSeconds > 0) WriteFile(temporary, EncodedFile("a", c.writtenSeconds));
  std::string report = c.encoding;
  for (std::size_t at = report.find("OUT"); at != std::string::npos; at = report.find("OUT", at + temporary.size()))
    report.replace(at, 3, temporary);
  runners.Complete(report, c.exitStatus);

  ASSERT_TRUE(listener.finishedJobs.has_value());
  const Job& job = listener.finishedJobs->front();
  EXPECT_EQ(job.failure ? std::optional<FailureKind>(job.failure->kind) : std::nullopt, c.failure)
      << (job.failure ? job.failure->detail : "");
  EXPECT_EQ(job.outcome, c.failure ? JobOutcome::Failed : JobOutcome::Converted);
}

const std::string kOutputLine = "Output #0, mp4, to 'OUT':\n  Stream #0:0: Video: h264 (avc1 / 0x31637661)\n";
const std::string kKilled = kOutputLine + "frame=   20 fps=0.0 q=28.0 size=       0kB time=00:00:00.80 bitrate=N/A\r";
const std::string kNoSpace = kOutputLine + "av_interleaved_write_frame(): No space left on device\n"
                                           "Error writing trailer of OUT: No space left on device\n";

INSTANTIATE_TEST_SUITE_P(
    Runs, EncoderWords,
    ::testing::Values(
        FateCase{"Whole", GoodReport(), "out", kOutputLine, 0, 5.0, std::nullopt},
        FateCase{"UnknownFormatInATitle", TitledReport("Unknown format"), "out", kOutputLine, 0, 5.0, std::nullopt},
        FateCase{"MissingFileInATitle", TitledReport("x\nno such file or directory"), "out", kOutputLine, 0, 5.0,
                 std::nullopt},
        FateCase{"FakeLinesInTitles", TitledReport(kFakeReportLines), "out", kOutputLine, 0, 5.0, std::nullopt},
        FateCase{"CutShort", GoodReport(), "out", kOutputLine, 0, 2.5, FailureKind::SourceEndedEarly},
        FateCase{"EstimateInATitleExcusesNoCut", TitledReport("Estimating duration from bitrate"), "out",
                 kOutputLine, 0, 2.5, FailureKind::SourceEndedEarly},
        FateCase{"TheEncodersEstimateExcusesACut", EstimatedReport(), "out", kOutputLine, 0, 2.5, std::nullopt},
        FateCase{"EstimateInTheOutputsFolderExcusesNoCut", GoodReport(), "Estimating duration from bitrate",
                 kOutputLine, 0, 2.5, FailureKind::SourceEndedEarly},
        FateCase{"TheEncodersEstimateInTheEncodingRun", GoodReport(), "out",
                 "[avi @ 0x55] Estimating duration from bitrate, this may be inaccurate\n" + kOutputLine, 0, 2.5,
                 std::nullopt},
        FateCase{"NoSpaceInTheOutputsFolderIsNoFullDisk", GoodReport(), "No space left on device", kKilled, 1, 0,
                 FailureKind::EncoderFailed},
        FateCase{"TheEncoderSaysTheDiskIsFull", GoodReport(), "out", kNoSpace, 1, 0, FailureKind::OutOfSpace},
        FateCase{"TheEncoderSaysSoIntoAFolderOfThatName", GoodReport(), "No space left on device", kNoSpace, 1, 0,
                 FailureKind::OutOfSpace}),
    [](const auto& info) { return std::string(info.param.name); });

struct BrokenCase {
  const char* name;
  std::string bytes;
  std::string detail;
};

void PrintTo(const BrokenCase& c, std::ostream* out) { *out << c.name; }

class BrokenOutput : public BatchFixture, public ::testing::WithParamInterface<BrokenCase> {};

// The encoder exited with 0 and left a file that is no whole MP4 with video.
TEST_P(BrokenOutput, IsNotWholeAndSaysWhy) {
  Start({MakeSource("a.avi")});
  ASSERT_NO_FATAL_FAILURE(CompleteInfo());
  WriteFile(RunTemporary(), GetParam().bytes);
  runners.Complete("", 0);
  ASSERT_TRUE(listener.finishedJobs.has_value());
  EXPECT_EQ(listener.finishedJobs->front().failure, (Failure{FailureKind::NotWhole, GetParam().detail}));
  EXPECT_FALSE(std::filesystem::exists(Output("a")));
}

// The bytes with the first what after after replaced.
std::string Replaced(std::string bytes, const std::string& after, const std::string& what, const std::string& by) {
  const std::size_t at = bytes.find(what, bytes.find(after));
  EXPECT_NE(at, std::string::npos) << what;
  return bytes.replace(at, what.size(), by);
}

INSTANTIATE_TEST_SUITE_P(
    Files, BrokenOutput,
    ::testing::Values(BrokenCase{"Cut", EncodedFile().substr(0, EncodedFile().size() - 100), "cut short"},
                      BrokenCase{"Text", "half written", "not an MP4 file"},
                      BrokenCase{"IndexNeverWritten", EncodedFile().substr(0, EncodedFile().find("moov") - 4),
                                 "no index"},
                      BrokenCase{"VideoTrackWithoutMediaHeader", Replaced(EncodedFile(), "moov", "mdhd", "xxxx"), "no index"},
                      BrokenCase{"SoundOnly", Replaced(EncodedFile(), "hdlr", "vide", "soun"), "no video track"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantreo::test
