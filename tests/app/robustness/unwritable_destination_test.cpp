// A destination that can be listed but not written: a read-only mount, and a
// folder without write permission for an unprivileged user. The program
// says so before any run, in the window and on the command line, and never
// shows a finished batch.

#include <gtest/gtest.h>

#include <QTimer>

#include <unistd.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "core/batch/batch_messages.h"
#include "core/files/file_text.h"
#include "program_fixture.h"
#include "robustness_support.h"
#include "support/qt_event_loop.h"
#include "support/program_copy.h"
#include "support/temp_folder.h"

namespace vantreo::test {
namespace {

using Perms = std::filesystem::perms;
// Read and enter for owner, group and others, 0555 in octal, with no write bit at all. The
// command-line test sets it bare on the destination, and adds owner_write for the temporary
// folder, which makes 0755.
constexpr Perms kReadAndEnter = Perms::owner_read | Perms::owner_exec | Perms::group_read | Perms::group_exec |
                                Perms::others_read | Perms::others_exec;

class UnwritableDestination : public ProgramTest {};

TEST_F(UnwritableDestination, ReadOnlyMountInTheWindow) {
  const std::filesystem::path readOnly = folder_.path() / "readonly";
  SmallFilesystem mount(readOnly, "1m", SmallFilesystem::Access::ReadOnly);
  if (!mount.mounted()) GTEST_SKIP() << "a read-only tmpfs cannot be mounted here (" << mount.error() << ")";
  ASSERT_NO_FATAL_FAILURE(MakeSource("a.mkv", 1.0));
  settings_["Destination"] = readOnly.string() + "/";
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  ASSERT_EQ(state().destination, readOnly.string() + "/");
  ASSERT_NO_FATAL_FAILURE(Queue({Source("a.mkv")}));
  const std::filesystem::path log = folder_.path() / "runs.log";
  PathPrefix path(InstallStandin(folder_.path() / "standin"));
  StandinModes modes("real", "real", log);

  // Every status the window shows from the click on.
  std::set<std::string> statuses;
  QTimer watcher;
  QObject::connect(&watcher, &QTimer::timeout, &watcher, [&] { statuses.insert(state().run.status); });
  watcher.start(5);
  Click("cmdConvert");
  // Refused within the click, with nothing started.
  EXPECT_EQ(answerer_.texts,
            std::vector<std::string>{readOnly.string() + "/:\n" + Text("error_destinationNotWritable")});
  EXPECT_EQ(controller().batch().Phase(), BatchPhase::Idle);
  EXPECT_TRUE(EncoderChildPids().empty());
  ExpectUsableAndClean({}, false);
  statuses.insert(state().run.status);
  EXPECT_EQ(statuses.count(Text("cmdConvert_ed")), 0u);
  EXPECT_EQ(statuses.count(Text("cmdConvert_ing")), 0u);
  EXPECT_FALSE(std::filesystem::exists(log)) << "a run was started";
  EXPECT_EQ(FileNamesIn(readOnly), std::vector<std::string>{});
}

enum class Obstacle { ReadOnlyMount, NoWritePermission };

struct ObstacleCase {
  const char* name;
  Obstacle obstacle;
};

// GoogleTest finds this overload through the argument's namespace and prints the case's name in
// its messages instead of the raw bytes of the struct.
void PrintTo(const ObstacleCase& obstacleCase, std::ostream* out) { *out << obstacleCase.name; }

class UnwritableDestinationOnTheCommandLine : public ::testing::TestWithParam<ObstacleCase> {};

TEST_P(UnwritableDestinationOnTheCommandLine, RefusedBeforeAnyRun) {
  TempFolder folder;
  // Everything the program needs can be read by any user.
  std::filesystem::permissions(folder.path(), kReadAndEnter | Perms::owner_write);
  const std::filesystem::path sources = folder.path() / "src";
  std::filesystem::create_directories(sources);
  const std::string source = (sources / "a.mkv").string();
  ASSERT_TRUE(MakeClip(source, 1.0, "320x240"));

  const std::filesystem::path destination = folder.path() / "dest";
  // Declared after folder, so it is destroyed first. It stays empty in the permission case. An
  // empty user means that the program runs as the user who runs the test.
  std::optional<SmallFilesystem> mount;
  std::optional<unsigned> user;
  if (GetParam().obstacle == Obstacle::ReadOnlyMount) {
    mount.emplace(destination, "1m", SmallFilesystem::Access::ReadOnly);
    if (!mount->mounted()) GTEST_SKIP() << "a read-only tmpfs cannot be mounted here (" << mount->error() << ")";
  } else {
    // The folder can be listed and entered, not written. Root passes any
    // permission check, so a test run by root runs the program as nobody.
    std::filesystem::create_directories(destination);
    // Permissions are narrowed after the folder exists. Read and enter stay, so the program can
    // still look inside, and FileNamesIn can list the folder at the end.
    std::filesystem::permissions(destination, kReadAndEnter);
    if (geteuid() == 0) user = kNobody;
  }
  const std::filesystem::path home = folder.path() / "home";
  std::vector<std::pair<std::string, std::string>> environment = ProgramEnvironment(home);
  // Runs are logged by the stand-in, which any user may append to.
  const std::filesystem::path log = folder.path() / "runs.log";
  // The log must exist before the program starts: the folder is 0755, so an unprivileged user
  // could append to a file in it but not create one. That is why the check below looks for no
  // lines, not for a missing file.
  WriteFile(log, "");
  // All permissions minus the three execute bits: 0777 without 0111 leaves 0666, read and write
  // for everyone.
  std::filesystem::permissions(log, Perms::all & ~(Perms::owner_exec | Perms::group_exec | Perms::others_exec));
  const std::filesystem::path standin = InstallStandin(folder.path() / "standin");
  environment.push_back({"PATH", standin.string() + ":" + qgetenv("PATH").toStdString()});
  environment.push_back({"VANTREO_STANDIN_LOG", log.string()});
  const std::filesystem::path console = folder.path() / "console.txt";

  // Another user may be unable to reach the build folder, so in that case a copy inside the
  // temporary folder is run. Without a change of user the built binary runs in place.
  const std::filesystem::path programFile =
      user ? ProgramCopyForEveryone(VANTREO_PROGRAM, folder.path()) : std::filesystem::path(VANTREO_PROGRAM);
  ChildProgram program({{"--convert", "--to", destination.string(), source}, environment, console, user, programFile});
  ASSERT_GT(program.pid(), 0);
  ASSERT_TRUE(WaitFor([&program] { return program.Ended(); })) << "the program did not end";
  const std::string printed = ReadFileText(console.string());
  EXPECT_EQ(program.Describe(), "exited with 1") << printed;
  const TextLookup texts = EnglishTexts();
  // The destination is passed without a closing slash, but the message is expected to name it with
  // one: ".../dest" is reported as ".../dest/".
  EXPECT_NE(printed.find(FileMessage(destination.string() + "/", texts.GetText(kKeyDestinationNotWritable))),
            std::string::npos)
      << printed;
  EXPECT_EQ(printed.find(" -> "), std::string::npos) << "something was converted:\n" << printed;
  EXPECT_EQ(ReadLines(log), std::vector<std::string>{}) << "a run was started";
  EXPECT_EQ(FileNamesIn(destination), std::vector<std::string>{});
}

// The case names become the last part of the test names, as in
// Obstacles/UnwritableDestinationOnTheCommandLine.RefusedBeforeAnyRun/ReadOnlyMount. GoogleTest
// wants them unique, without blanks or punctuation.
INSTANTIATE_TEST_SUITE_P(Obstacles, UnwritableDestinationOnTheCommandLine,
                         ::testing::Values(ObstacleCase{"ReadOnlyMount", Obstacle::ReadOnlyMount},
                                           ObstacleCase{"FolderWithoutWritePermission", Obstacle::NoWritePermission}),
                         [](const ::testing::TestParamInfo<ObstacleCase>& info) { return info.param.name; });

}  // namespace
}  // namespace vantreo::test
