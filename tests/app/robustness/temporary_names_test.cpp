// The encoder writes into a temporary file of its own beside the output,
// which never takes the place of anything that was there: a user's file
// named like the output with ".part", or a symbolic link so named, stay as
// they were whether the batch converts or is cancelled; two programs writing
// the same output at once leave one whole file.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/files/file_text.h"
#include "program_fixture.h"
#include "robustness_support.h"
#include "support/qt_event_loop.h"
#include "support/temp_folder.h"

namespace vantreo::test {
namespace {

const std::vector<std::string> kValidOutput = {"h264,320,240", "aac"};

enum class UserEntry { File, Link };
enum class BatchEnd { Converted, Cancelled };

struct ClashCase {
  const char* name;
  UserEntry entry;
  BatchEnd end;
};

void PrintTo(const ClashCase& clashCase, std::ostream* out) { *out << clashCase.name; }

class PartNameClash : public ProgramTest, public ::testing::WithParamInterface<ClashCase> {};

TEST_P(PartNameClash, UserEntryStaysByteForByte) {
  const bool cancel = GetParam().end == BatchEnd::Cancelled;
  // A run to cancel must still be under way when the test cancels it.
  std::string source = LongClip();
  if (cancel) {
    ASSERT_FALSE(source.empty()) << "cannot make clips with ffmpeg";
  } else {
    ASSERT_NO_FATAL_FAILURE(MakeSource("a.mkv", 1.0));
    source = Source("a.mkv");
  }
  const std::string base = cancel ? "long" : "a";
  const std::string clash = Output(base) + ".part";
  const std::string unrelated = (folder_.path() / "unrelated.bin").string();
  const std::string unrelatedBytes = RandomBytes(64 * 1024, 11);
  const std::string userBytes = RandomBytes(64 * 1024, 12);
  WriteFile(unrelated, unrelatedBytes);
  if (GetParam().entry == UserEntry::File)
    WriteFile(clash, userBytes);
  else
    std::filesystem::create_symlink(unrelated, clash);
  const std::string earlierBytes = ReadFileText(Destination() + kEarlierOutputName);

  ASSERT_NO_FATAL_FAILURE(StartProgram());
  ASSERT_NO_FATAL_FAILURE(Queue({source}));
  Click("cmdConvert");
  if (cancel) {
    ASSERT_TRUE(WaitForEncodingOf(0, base));
    Click("cmdCancel");
    ClickInCancelDialog("cmdYes");
    EXPECT_EQ(state().run.status, Text("cmdCancel_ed"));
  } else {
    ASSERT_TRUE(WaitForStatus("cmdConvert_ed"));
    EXPECT_EQ(StreamSummary(Output(base)), kValidOutput);
  }
  EXPECT_TRUE(WaitFor([] { return EncoderChildPids().empty(); })) << "an encoder still runs";

  const std::filesystem::file_status status = std::filesystem::symlink_status(clash);
  if (GetParam().entry == UserEntry::File) {
    EXPECT_TRUE(std::filesystem::is_regular_file(status));
    EXPECT_EQ(ReadFileText(clash), userBytes);
  } else {
    ASSERT_TRUE(std::filesystem::is_symlink(status));
    EXPECT_EQ(std::filesystem::read_symlink(clash).string(), unrelated);
  }
  EXPECT_EQ(ReadFileText(unrelated), unrelatedBytes);
  EXPECT_EQ(ReadFileText(Destination() + kEarlierOutputName), earlierBytes);
  // Only the output has changed: no temporary output is left, nothing else is new.
  std::vector<std::string> expected = {OutputName(base) + ".part", kEarlierOutputName};
  if (!cancel) expected.push_back(OutputName(base));
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(FileNamesIn(Destination()), expected);
  EXPECT_TRUE(answerer_.texts.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Entries, PartNameClash,
    ::testing::Values(ClashCase{"FileConverted", UserEntry::File, BatchEnd::Converted},
                      ClashCase{"FileCancelled", UserEntry::File, BatchEnd::Cancelled},
                      ClashCase{"LinkConverted", UserEntry::Link, BatchEnd::Converted},
                      ClashCase{"LinkCancelled", UserEntry::Link, BatchEnd::Cancelled}),
    [](const ::testing::TestParamInfo<ClashCase>& info) { return info.param.name; });

// Two instances of the program binary convert two different sources of the
// same name into one folder at the same time.
TEST(SameOutputFromTwoPrograms, OneWholeFileAndNoTemporaryLeft) {
  TempFolder folder;
  const std::filesystem::path out = folder.path() / "out";
  std::filesystem::create_directories(out);
  // Long enough that both encoders surely write at the same time.
  const std::vector<double> seconds = {20, 24};
  std::vector<std::string> sources;
  for (std::size_t i = 0; i < seconds.size(); ++i) {
    const std::filesystem::path from = folder.path() / ("from" + std::to_string(i));
    std::filesystem::create_directories(from);
    sources.push_back((from / "clip.mkv").string());
    ASSERT_TRUE(MakeClip(sources.back(), seconds[i], "640x480"));
  }
  std::vector<double> durations;
  for (const std::string& source : sources) durations.push_back(DurationOf(source));

  std::vector<std::unique_ptr<ChildProgram>> programs;
  for (std::size_t i = 0; i < sources.size(); ++i) {
    const std::filesystem::path home = folder.path() / ("home" + std::to_string(i));
    programs.push_back(std::make_unique<ChildProgram>(
        ChildProgram::Options{{"--convert", "--overwrite", "--to", out.string(), sources[i]},
                              ProgramEnvironment(home),
                              folder.path() / ("console" + std::to_string(i) + ".txt"), std::nullopt}));
    ASSERT_GT(programs.back()->pid(), 0);
  }
  const auto allEnded = [&programs] {
    bool ended = true;
    for (const auto& program : programs) ended = program->Ended() && ended;
    return ended;
  };
  bool together = false;
  ASSERT_TRUE(WaitFor([&] {
    together = together || TemporaryOutputsOf(out, "clip.mp4").size() == 2;
    return allEnded();
  })) << "the programs did not end";
  EXPECT_TRUE(together) << "the two encoders never wrote at the same time";
  for (std::size_t i = 0; i < programs.size(); ++i)
    EXPECT_EQ(programs[i]->Describe(), "exited with 0")
        << ReadFileText((folder.path() / ("console" + std::to_string(i) + ".txt")).string());

  const std::string output = (out / "clip.mp4").string();
  EXPECT_EQ(FileNamesIn(out), std::vector<std::string>{"clip.mp4"});
  EXPECT_EQ(DecodeErrors(output), std::make_pair(true, std::string()));
  const double duration = DurationOf(output);
  const bool matches = std::abs(duration - durations[0]) < 0.25 || std::abs(duration - durations[1]) < 0.25;
  EXPECT_TRUE(matches) << "output of " << duration << " s from sources of " << durations[0] << " s and "
                       << durations[1] << " s";
}

}  // namespace
}  // namespace vantreo::test
