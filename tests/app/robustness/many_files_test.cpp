// Ten thousand files given to the command line at once, and SIGTERM as soon
// as the program can take it: while it makes the files distinct, queues them
// and starts the batch, or just after. It ends cleanly with 128 + 15 and
// leaves neither an output nor a temporary one, nor an encoder.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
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

constexpr int kFiles = 10000;

// Whether the process has a handler of its own for the signal: the
// "SigCgt" mask of /proc/PID/status holds bit number - 1.
bool CatchesSignal(pid_t pid, int number) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("SigCgt:", 0) == 0) return (std::strtoull(line.c_str() + 7, nullptr, 16) >> (number - 1)) & 1;
  return false;
}

TEST(ManyFiles, SigtermSoonAfterTheStartEndsTheProgramCleanly) {
  TempFolder folder;
  const std::filesystem::path sources = folder.path() / "src", out = folder.path() / "out";
  std::filesystem::create_directories(sources);
  std::filesystem::create_directories(out);
  const std::filesystem::path clip = folder.path() / "clip.mkv";
  ASSERT_TRUE(MakeClip(clip.string(), 0.2, "64x48"));
  std::vector<std::string> arguments = {"--convert", "--to", out.string()};
  for (int i = 0; i < kFiles; ++i) {
    const std::filesystem::path copy = sources / ("clip " + std::to_string(i) + ".mkv");
    std::filesystem::copy_file(clip, copy);
    arguments.push_back(copy.string());
  }
  const std::filesystem::path console = folder.path() / "console.txt";
  ChildProgram program(ChildProgram::Options{arguments, ProgramEnvironment(folder.path() / "home"), console, std::nullopt});
  ASSERT_GT(program.pid(), 0);
  ASSERT_TRUE(WaitFor([&] { return CatchesSignal(program.pid(), SIGTERM) || program.Ended(); }));
  ASSERT_FALSE(program.Ended()) << program.Describe();
  ASSERT_EQ(kill(program.pid(), SIGTERM), 0);

  ASSERT_TRUE(WaitFor([&] { return program.Ended(); })) << "the program did not end";
  const std::string printed = ReadFileText(console.string());
  EXPECT_EQ(program.Describe(), "exited with " + std::to_string(128 + SIGTERM)) << printed;
  // Stopped before any file was done, whether the batch had started yet or not.
  EXPECT_TRUE(std::regex_search(printed, std::regex("Conversion stopped: 0 of (0|" + std::to_string(kFiles) +
                                                    ") files converted\\.\n$")))
      << printed.substr(printed.size() > 2000 ? printed.size() - 2000 : 0);
  EXPECT_EQ(FileNamesIn(out), std::vector<std::string>{}) << "an output or a temporary one is left";
  EXPECT_TRUE(WaitFor([&] { return ProcessesMentioning(sources.string()).empty(); })) << "an encoder is left";
}

}  // namespace
}  // namespace vantreo::test
