// The program binary on the command line with the real encoder, writing
// into a destination that others share: another local user who swaps every
// new temporary for a link while the program runs as root, a user's file
// that takes an output's name while the batch encodes, a second instance in
// another PID namespace that cleans the folder, the folder renamed while a
// file encodes, and no room left for a temporary. Every file ends whole in
// place or failed with its reason; nothing of the program's stays behind.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "app_support.h"
#include "core/files/file_text.h"
#include "robustness_support.h"
#include "support/qt_event_loop.h"
#include "support/temp_folder.h"

namespace vantreo::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kNameTaken = "another file took the output's name while this one was encoded; it was kept";
constexpr const char* kFolderMoved = "the destination folder was moved away from its path while the file was encoded";

// A file's "file_finished" event of --progress=json.
struct Finished {
  std::string outcome;
  std::string reason;
  std::string detail;
};

// The "file_finished" events in a console text, by the file's index.
std::map<int, Finished> FinishedFiles(const std::string& console) {
  static const std::regex event(
      R"re(\{"event":"file_finished","index":(\d+),.*"outcome":"(\w+)","reason":"(\w*)","detail":"((?:[^"\\]|\\.)*)"\})re");
  std::map<int, Finished> finished;
  for (std::sregex_iterator it(console.begin(), console.end(), event), end; it != end; ++it)
    finished[std::stoi((*it)[1])] = Finished{(*it)[2], (*it)[3], (*it)[4]};
  return finished;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// A whole MP4 of about that many seconds, a file of its own (not a link).
::testing::AssertionResult IsWholeOutput(const fs::path& path, double seconds) {
  if (!fs::is_regular_file(fs::symlink_status(path))) return ::testing::AssertionFailure() << path << " is no file";
  if (DecodeErrors(path.string()) != std::make_pair(true, std::string()))
    return ::testing::AssertionFailure() << path << " does not decode cleanly";
  const double duration = DurationOf(path.string());
  if (std::fabs(duration - seconds) > 0.3)
    return ::testing::AssertionFailure() << path << " lasts " << duration << " s, not " << seconds;
  return ::testing::AssertionSuccess();
}

class SharedDestination : public ::testing::Test {
 protected:
  SharedDestination() {
    fs::create_directories(sources_);
    fs::create_directories(out_);
  }

  std::string Source(const std::string& name) const { return (sources_ / name).string(); }
  fs::path Output(const std::string& base) const { return out_ / (base + ".mp4"); }
  fs::path ConsoleFile() const { return folder_.path() / "console.txt"; }
  std::string Console() const { return ReadFileText(ConsoleFile().string()); }

  // The program converting into out/ with the arguments, started.
  std::unique_ptr<ChildProgram> Start(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"--convert", "--progress=json", "--to", out_.string()});
    return std::make_unique<ChildProgram>(
        ChildProgram::Options{arguments, ProgramEnvironment(folder_.path() / "home"), ConsoleFile(), std::nullopt});
  }

  // The same, with each encoding run lasting as long as its clip. The test's
  // own tools (clips made, outputs read) run at full speed.
  std::unique_ptr<ChildProgram> StartPaced(std::vector<std::string> arguments) {
    PathPrefix path(InstallStandin(folder_.path() / "standin"));
    StandinModes modes("real", "paced");
    return Start(std::move(arguments));
  }

  // The file the encoder of the output's only temporary writes; empty while there is none.
  fs::path TemporaryFile(const std::string& outputName) const {
    const std::vector<std::string> temporaries = TemporaryOutputsOf(out_, outputName);
    return temporaries.size() == 1 ? out_ / temporaries.front() / outputName : fs::path();
  }

  // Waits until the encoder has written to the output's temporary, or the program has ended.
  bool WaitForWriting(ChildProgram& program, const std::string& outputName) {
    return WaitFor([&] {
      std::error_code error;
      const fs::path file = TemporaryFile(outputName);
      return program.Ended() || (!file.empty() && fs::file_size(file, error) > 0 && !error);
    });
  }

  TempFolder folder_;
  fs::path sources_ = folder_.path() / "src";
  fs::path out_ = folder_.path() / "out";
};

// --- Another user swaps the temporaries ------------------------------------

struct SwapCase {
  const char* name;
  bool overwrite;
};

void PrintTo(const SwapCase& c, std::ostream* os) { *os << c.name; }

class SwappedTemporaries : public SharedDestination, public ::testing::WithParamInterface<SwapCase> {};

// The destination is writable by everyone and not sticky, so nobody may
// rename and replace any name in it. The program runs as root; its own file
// elsewhere must stay as it is, and every output be whole in its place or
// fail with a reason.
TEST_P(SwappedTemporaries, NeverRedirectTheWriteNorTheCommit) {
  if (geteuid() != 0) GTEST_SKIP() << "starting another user's process needs root";
  if (std::string(VANTREO_SETPRIV).empty()) GTEST_SKIP() << "setpriv is needed (util-linux)";
  using Perms = fs::perms;
  fs::permissions(folder_.path(), Perms::owner_all | Perms::group_read | Perms::group_exec | Perms::others_read |
                                      Perms::others_exec);
  fs::permissions(out_, Perms::all);
  const fs::path vault = folder_.path() / "vault";
  fs::create_directories(vault);
  fs::permissions(vault, Perms::owner_all);
  const fs::path precious = vault / "precious.txt";
  WriteFile(precious, "root's own notes");
  std::vector<std::string> arguments = {"--jobs", "1"};
  if (GetParam().overwrite) arguments.push_back("--overwrite");
  constexpr int kFiles = 5;
  for (int i = 1; i <= kFiles; ++i) {
    const std::string name = "small" + std::to_string(i) + ".mkv";
    ASSERT_TRUE(MakeClip(Source(name), 1.0, "160x120"));
    arguments.push_back(Source(name));
  }

  const fs::path swapperConsole = folder_.path() / "swapper.txt";
  ChildProgram swapper(ChildProgram::Options{
      {"--reuid=nobody", "--regid=nogroup", "--clear-groups", TEMPORARY_SWAPPER, out_.string(), precious.string()},
      {},
      swapperConsole,
      std::nullopt,
      VANTREO_SETPRIV});
  ASSERT_TRUE(WaitFor([&] { return Contains(ReadFileText(swapperConsole.string()), "watching") || swapper.Ended(); }));
  ASSERT_FALSE(swapper.Ended()) << ReadFileText(swapperConsole.string());

  const std::unique_ptr<ChildProgram> program = Start(arguments);
  ASSERT_TRUE(WaitFor([&] { return program->Ended(); })) << "the program did not end";
  const std::string printed = Console();
  const std::string swapped = ReadFileText(swapperConsole.string());

  EXPECT_TRUE(ReadFileText(precious.string()) == "root's own notes")
      << "the encoder wrote through a swapped name: " << fs::file_size(precious) << " bytes there now";
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(precious)));
  // The race was run: the other user got to swap temporaries.
  EXPECT_GE(Count(swapped, "swapped "), 1u) << swapped;
  const std::map<int, Finished> finished = FinishedFiles(printed);
  ASSERT_EQ(finished.size(), static_cast<std::size_t>(kFiles)) << printed;
  for (const auto& [index, file] : finished) {
    SCOPED_TRACE("file " + std::to_string(index));
    if (file.outcome == "converted") {
      EXPECT_TRUE(IsWholeOutput(Output("small" + std::to_string(index + 1)), 1.0));
    } else {
      EXPECT_EQ(file.outcome, "failed");
      EXPECT_FALSE(file.reason.empty());
      EXPECT_FALSE(file.detail.empty());
    }
  }
  std::cout << "[swaps] " << Count(swapped, "swapped ") << " temporaries swapped, "
            << Count(printed, "\"outcome\":\"converted\"") << " of " << kFiles << " files converted\n";
}

INSTANTIATE_TEST_SUITE_P(Commits, SwappedTemporaries,
                         ::testing::Values(SwapCase{"KeepingExistingOutputs", false},
                                           SwapCase{"Overwriting", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- A file takes an output's name while the batch encodes ---------------

struct AppearCase {
  const char* name;
  bool overwrite;
};

void PrintTo(const AppearCase& c, std::ostream* os) { *os << c.name; }

class FileThatAppears : public SharedDestination, public ::testing::WithParamInterface<AppearCase> {};

TEST_P(FileThatAppears, IsReplacedOnlyWhenTheBatchWasToldToReplace) {
  std::vector<std::string> arguments = {"--jobs", "1"};
  if (GetParam().overwrite) arguments.push_back("--overwrite");
  for (int i = 1; i <= 5; ++i) {
    const std::string name = "small" + std::to_string(i) + ".mkv";
    ASSERT_TRUE(MakeClip(Source(name), 1.0, "160x120"));
    arguments.push_back(Source(name));
  }
  // Each run lasts as long as its clip: the last file's run is seconds away
  // when the first one writes.
  const std::unique_ptr<ChildProgram> program = StartPaced(arguments);
  ASSERT_TRUE(WaitForWriting(*program, "small1.mp4"));
  ASSERT_FALSE(program->Ended()) << Console();
  ASSERT_TRUE(TemporaryOutputsOf(out_, "small5.mp4").empty());
  WriteFile(Output("small5"), "my precious notes");
  ASSERT_TRUE(WaitFor([&] { return program->Ended(); }));
  const std::string printed = Console();

  const std::map<int, Finished> finished = FinishedFiles(printed);
  ASSERT_EQ(finished.size(), 5u) << printed;
  for (int index = 0; index < 4; ++index) {
    EXPECT_EQ(finished.at(index).outcome, "converted") << printed;
    EXPECT_TRUE(IsWholeOutput(Output("small" + std::to_string(index + 1)), 1.0));
  }
  const Finished& last = finished.at(4);
  if (GetParam().overwrite) {
    EXPECT_EQ(program->Describe(), "exited with 0") << printed;
    EXPECT_EQ(last.outcome, "converted");
    EXPECT_TRUE(IsWholeOutput(Output("small5"), 1.0));
  } else {
    EXPECT_EQ(program->Describe(), "exited with 1") << printed;
    EXPECT_EQ(last.outcome, "failed");
    EXPECT_EQ(last.reason, "output_name_taken");
    EXPECT_EQ(last.detail, kNameTaken);
    EXPECT_EQ(ReadFileText(Output("small5").string()), "my precious notes");
  }
  EXPECT_TRUE(TemporaryOutputsBelow(out_).empty());
}

INSTANTIATE_TEST_SUITE_P(Requests, FileThatAppears,
                         ::testing::Values(AppearCase{"KeepingExistingOutputs", false},
                                           AppearCase{"Overwriting", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- A second instance in another PID namespace ----------------------------

// Like a container's, or another machine's over NFS: the first instance's
// process id means nothing there, but its lock on its temporary does.
TEST_F(SharedDestination, AnInstanceInAnotherPidNamespaceLeavesALiveTemporaryAlone) {
  if (geteuid() != 0) GTEST_SKIP() << "a PID namespace needs root";
  if (std::string(VANTREO_UNSHARE).empty()) GTEST_SKIP() << "unshare is needed (util-linux)";
  {
    ChildProgram probe(ChildProgram::Options{
        {"--pid", "--fork", "--mount-proc", "true"}, {}, folder_.path() / "probe.txt", std::nullopt, VANTREO_UNSHARE});
    ASSERT_TRUE(WaitFor([&] { return probe.Ended(); }));
    if (probe.Describe() != "exited with 0")
      GTEST_SKIP() << "no PID namespace here: " << ReadFileText((folder_.path() / "probe.txt").string());
  }
  // Long enough that the second instance is through while the first still writes.
  constexpr double kFirstSeconds = 15;
  ASSERT_TRUE(MakeClip(Source("first.mkv"), kFirstSeconds, "160x120"));
  ASSERT_TRUE(MakeClip(Source("second.mkv"), 1.0, "160x120"));
  const std::unique_ptr<ChildProgram> first = StartPaced({Source("first.mkv")});
  ASSERT_TRUE(WaitForWriting(*first, "first.mp4"));
  ASSERT_FALSE(first->Ended()) << Console();
  const fs::path temporary = TemporaryFile("first.mp4");

  const fs::path secondConsole = folder_.path() / "second.txt";
  ChildProgram second(ChildProgram::Options{
      {"--pid", "--fork", "--mount-proc", VANTREO_PROGRAM, "--convert", "--to", out_.string(), Source("second.mkv")},
      ProgramEnvironment(folder_.path() / "home2"),
      secondConsole,
      std::nullopt,
      VANTREO_UNSHARE});
  ASSERT_TRUE(WaitFor([&] { return second.Ended(); }));
  EXPECT_EQ(second.Describe(), "exited with 0") << ReadFileText(secondConsole.string());
  EXPECT_TRUE(IsWholeOutput(Output("second"), 1.0));
  ASSERT_FALSE(first->Ended()) << "the first instance ended before the second was through";
  EXPECT_TRUE(fs::exists(temporary)) << "the second instance removed a live writer's temporary";

  ASSERT_TRUE(WaitFor([&] { return first->Ended(); }));
  const std::string printed = Console();
  EXPECT_EQ(first->Describe(), "exited with 0") << printed;
  EXPECT_TRUE(IsWholeOutput(Output("first"), kFirstSeconds));
  EXPECT_TRUE(TemporaryOutputsBelow(out_).empty());
}

// --- The destination renamed while a file encodes --------------------------

struct RenamedCase {
  const char* name;
  std::optional<int> signal;  // sent to the program once the folder is renamed
};

void PrintTo(const RenamedCase& c, std::ostream* os) { *os << c.name; }

class RenamedDestination : public SharedDestination, public ::testing::WithParamInterface<RenamedCase> {};

TEST_P(RenamedDestination, TheMovedFolderKeepsNothingOfTheRun) {
  ASSERT_TRUE(MakeClip(Source("clip.mkv"), 4.0, "160x120"));
  const std::unique_ptr<ChildProgram> program = StartPaced({Source("clip.mkv")});
  ASSERT_TRUE(WaitForWriting(*program, "clip.mp4"));
  ASSERT_FALSE(program->Ended()) << Console();
  const fs::path moved = folder_.path() / "moved";
  fs::rename(out_, moved);
  if (GetParam().signal) {
    ASSERT_EQ(kill(program->pid(), *GetParam().signal), 0);
  }
  ASSERT_TRUE(WaitFor([&] { return program->Ended(); }));
  const std::string printed = Console();

  if (GetParam().signal) {
    EXPECT_EQ(program->Describe(), "exited with " + std::to_string(128 + *GetParam().signal)) << printed;
  } else {
    EXPECT_EQ(program->Describe(), "exited with 1") << printed;
    const std::map<int, Finished> finished = FinishedFiles(printed);
    ASSERT_EQ(finished.size(), 1u) << printed;
    EXPECT_EQ(finished.at(0).outcome, "failed");
    EXPECT_EQ(finished.at(0).reason, "output_name_taken");
    EXPECT_EQ(finished.at(0).detail, kFolderMoved);
  }
  EXPECT_EQ(FileNamesIn(moved), std::vector<std::string>{});
  EXPECT_FALSE(fs::exists(out_));
}

INSTANTIATE_TEST_SUITE_P(Ends, RenamedDestination,
                         ::testing::Values(RenamedCase{"RunsToItsEnd", std::nullopt},
                                           RenamedCase{"StoppedBySigterm", SIGTERM}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- No room for the temporary ----------------------------------------------

TEST_F(SharedDestination, NoRoomForTheTemporaryIsAFullDiskInTheSystemsWords) {
  // Room for the destination's write check and the run's folder, but not for its file.
  const fs::path small = folder_.path() / "small";
  SmallFilesystem disk(small, "1m", SmallFilesystem::Access::ReadWrite, 2);
  if (!disk.mounted()) GTEST_SKIP() << "no tmpfs can be mounted here (" << disk.error() << ")";
  ASSERT_TRUE(MakeClip(Source("clip.mkv"), 1.0, "160x120"));
  const std::unique_ptr<ChildProgram> program = std::make_unique<ChildProgram>(
      ChildProgram::Options{{"--convert", "--progress=json", "--to", small.string(), Source("clip.mkv")},
                            ProgramEnvironment(folder_.path() / "home"),
                            ConsoleFile(),
                            std::nullopt});
  ASSERT_TRUE(WaitFor([&] { return program->Ended(); }));
  const std::string printed = Console();
  EXPECT_EQ(program->Describe(), "exited with 1") << printed;
  const std::map<int, Finished> finished = FinishedFiles(printed);
  ASSERT_EQ(finished.size(), 1u) << printed;
  EXPECT_EQ(finished.at(0).outcome, "failed");
  EXPECT_EQ(finished.at(0).reason, "out_of_space");
  EXPECT_EQ(finished.at(0).detail, "No space left on device");
  EXPECT_EQ(FileNamesIn(small), std::vector<std::string>{});
}

}  // namespace
}  // namespace vantreo::test
