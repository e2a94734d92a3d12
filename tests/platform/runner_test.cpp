// The runner against real processes: our probe program, started from an
// argument vector as the encoder commands are.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/batch/report_buffer.h"
#include "platform/processes/executable_lookup.h"
#include "platform/processes/process_reaper.h"
#include "platform/processes/qt_runner.h"
#include "support/qt_event_loop.h"

namespace vantreo {
namespace {

using test::RecordedEvents;
using test::WaitFor;

// How long the tests listen for events that must not come.
constexpr int kQuietMs = 300;

std::string Probe() { return RUNNER_PROBE; }

CommandLine Command(const std::string& program, const std::vector<std::string>& steps) { return {program, steps}; }

std::vector<std::string> LinesWithPrefix(const std::string& text, const std::string& prefix) {
  std::vector<std::string> found;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with(prefix)) found.push_back(line.substr(prefix.size()));
  }
  return found;
}

std::string Unhex(const std::string& hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  }
  return bytes;
}

// A process is gone when its entry has vanished or only a zombie is left (an
// orphan's zombie waits for whoever adopted it).
bool ProcessGone(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string content;
  if (!std::getline(stat, content)) return true;
  const std::size_t nameEnd = content.rfind(')');
  return nameEnd != std::string::npos && nameEnd + 2 < content.size() && content[nameEnd + 2] == 'Z';
}

pid_t PidAfter(const RecordedEvents& events, const std::string& prefix) {
  const std::vector<std::string> found = LinesWithPrefix(events.JoinedOutput(), prefix);
  return found.empty() ? 0 : static_cast<pid_t>(std::stol(found.front()));
}

// Whether bytes are well-formed UTF-8 that ends on a whole character.
bool IsWholeUtf8(const std::string& bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    std::size_t length = 1;
    if (lead >= 0xF0) {
      length = 4;
    } else if (lead >= 0xE0) {
      length = 3;
    } else if (lead >= 0xC0) {
      length = 2;
    } else if (lead >= 0x80) {
      return false;
    }
    if (i + length > bytes.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

class RunnerTest : public ::testing::Test {
 protected:
  void SetUp() override { test::EnsureCoreApplication(); }

  // Runs a command to its end and returns whether it completed in time.
  bool RunToEnd(Runner& runner, const CommandLine& command) {
    const std::optional<CommandError> error = runner.Run(command);
    EXPECT_FALSE(error.has_value()) << (error ? error->description : "");
    if (error) return false;
    return WaitFor([this] { return !events.completions.empty(); });
  }

  QtRunnerFactory factory{""};
  RecordedEvents events;
};

TEST_F(RunnerTest, ArgumentsArriveExactlyAsGiven) {
  const std::vector<std::string> arguments = {
      "plain",        "two words",      "",           "quote\"inside", "\"",         "trailing\\",
      "dir\\sub\\",   "\\\\server\\x",  "end\\\"q\\", "$(touch x)",    "`id`",       "a;b|c&d>e",
      "-leading",     "--",             "line\nbreak", "tab\there",     "'single'",   "*.mp4",
      "Ünïcødé 日本", "%PATH% ~ $HOME",  "  padded  ",
      // Names that are no UTF-8 (a file system allows any byte but "/" and NUL).
      "bad\xFF\xFE.avi", "-\xC3", "\x80\n\x01\x7F\xE6\x97", "\xEF\xBF\xBD",
  };
  std::vector<std::string> steps = {"args"};
  steps.insert(steps.end(), arguments.begin(), arguments.end());
  auto runner = factory.CreateRunner(events);
  ASSERT_TRUE(RunToEnd(*runner, Command(Probe(), steps)));

  std::vector<std::string> received;
  for (const std::string& hex : LinesWithPrefix(events.completions.front().first, "arg ")) {
    received.push_back(Unhex(hex));
  }
  EXPECT_EQ(received, arguments);
  EXPECT_EQ(events.completions.front().second, 0);
}

TEST_F(RunnerTest, MergesBothStreamsAndCompletesOnceAfterAllOutput) {
  auto runner = factory.CreateRunner(events);
  ASSERT_TRUE(RunToEnd(*runner, Command(Probe(), {"out:out1 ", "pause:100", "err:err1 ", "pause:100", "out:out2 ",
                                                  "pause:100", "err:err2", "exit:7"})));
  test::HandleEventsFor(kQuietMs);

  ASSERT_EQ(events.completions.size(), 1u);
  EXPECT_EQ(events.completions.front().first, "out1 err1 out2 err2");
  EXPECT_EQ(events.completions.front().second, 7);
  EXPECT_EQ(events.JoinedOutput(), events.completions.front().first);
  EXPECT_EQ(events.order.back(), "completed");
}

// Every piece of a long output arrives; the completion keeps the report as
// far as anything reads it, its start and its end, however long it is.
TEST_F(RunnerTest, LargeOutputArrivesWholeAndTheReportKeepsItsStartAndEnd) {
  auto runner = factory.CreateRunner(events);
  ASSERT_TRUE(RunToEnd(*runner, Command(Probe(), {"lines:50000"})));
  const std::string joined = events.JoinedOutput();
  EXPECT_EQ(LinesWithPrefix(joined, "line ").size(), 50000u);
  const std::string& text = events.completions.front().first;
  ReportBuffer expected;
  expected.Append(joined);
  EXPECT_TRUE(text == expected.Text()) << "the report is not the start and end of the output";
  EXPECT_TRUE(text.starts_with("line 0\nline 1\n"));
  EXPECT_TRUE(text.ends_with("line 49999\n"));
  EXPECT_LT(text.size(), joined.size());
}

TEST_F(RunnerTest, ExitStatusIsPassedAndACrashGivesMinusOneWithItsSignal) {
  const struct {
    const char* name;
    std::vector<std::string> steps;
    RunEnd end;
  } cases[] = {
      {"success", {"out:x"}, {0, std::nullopt}},
      {"code 3", {"exit:3"}, {3, std::nullopt}},
      {"code 255", {"exit:255"}, {255, std::nullopt}},
      {"crash", {"out:before", "crash"}, {-1, EndingSignal{SIGSEGV, "SIGSEGV"}}},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    RecordedEvents rowEvents;
    auto runner = factory.CreateRunner(rowEvents);
    ASSERT_FALSE(runner->Run(Command(Probe(), row.steps)).has_value());
    ASSERT_TRUE(WaitFor([&] { return !rowEvents.completions.empty(); }));
    EXPECT_EQ(rowEvents.completions.front().second, row.end.exitStatus);
    ASSERT_EQ(rowEvents.ends.size(), 1u);
    EXPECT_EQ(rowEvents.ends.front(), row.end);
  }
}

// A command killed from outside, as the system's memory killer or a user's
// kill does it: the completion names the signal, by the system's name.
TEST_F(RunnerTest, ACommandKilledFromOutsideNamesTheSignal) {
  for (const auto& [number, name] : {std::pair{SIGKILL, "SIGKILL"}, std::pair{SIGTERM, "SIGTERM"},
                                     std::pair{SIGUSR1, "SIGUSR1"}}) {
    SCOPED_TRACE(name);
    RecordedEvents rowEvents;
    auto runner = factory.CreateRunner(rowEvents);
    ASSERT_FALSE(runner->Run(Command(Probe(), {"pid", "pause:60000"})).has_value());
    std::vector<std::string> pids;
    ASSERT_TRUE(WaitFor([&] { return !(pids = LinesWithPrefix(rowEvents.JoinedOutput(), "pid ")).empty(); }));
    ASSERT_EQ(kill(std::stoi(pids.front()), number), 0);
    ASSERT_TRUE(WaitFor([&] { return !rowEvents.ends.empty(); }));
    EXPECT_EQ(rowEvents.ends.front(), (RunEnd{-1, EndingSignal{number, name}}));
    EXPECT_EQ(RunEndText(rowEvents.ends.front()), "killed by signal " + std::to_string(number) + " (" + name + ")");
  }
}

TEST_F(RunnerTest, CharactersSplitAcrossReadsAreNotCut) {
  // "é日😀" written with each character's bytes spread over two writes, with
  // pauses so that they arrive in separate reads.
  auto runner = factory.CreateRunner(events);
  ASSERT_TRUE(RunToEnd(*runner, Command(Probe(), {"hex:41c3", "pause:150", "hex:a9e697", "pause:150", "hex:a5f09f98",
                                                  "pause:150", "hex:80", "out:end"})));
  EXPECT_EQ(events.completions.front().first, "A\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80" "end");
  EXPECT_EQ(events.JoinedOutput(), events.completions.front().first);
  for (const std::string& piece : events.outputs) EXPECT_TRUE(IsWholeUtf8(piece)) << piece;
}

TEST_F(RunnerTest, ACharacterCutShortAtTheEndIsStillDelivered) {
  auto runner = factory.CreateRunner(events);
  ASSERT_TRUE(RunToEnd(*runner, Command(Probe(), {"out:x", "pause:100", "hex:e697"})));
  EXPECT_EQ(events.completions.front().first, "x\xE6\x97");
  EXPECT_EQ(events.JoinedOutput(), "x\xE6\x97");
  EXPECT_EQ(events.order.back(), "completed");
}

TEST_F(RunnerTest, StandardInputIsClosed) {
  auto runner = factory.CreateRunner(events);
  ASSERT_TRUE(RunToEnd(*runner, Command(Probe(), {"stdin"})));
  EXPECT_EQ(events.completions.front().first, "stdin 0\n");
}

TEST_F(RunnerTest, MissingProgramIsAnErrorWithoutEvents) {
  auto runner = factory.CreateRunner(events);
  const std::optional<CommandError> error = runner->Run({"vantreo-no-such-program-here", {"-i", "a.avi"}});
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->description, "File not found: vantreo-no-such-program-here");
  EXPECT_FALSE(error->source.empty());
  EXPECT_NE(error->number, 0);

  EXPECT_TRUE(runner->Run({"/nonexistent folder/ffmpeg", {"-i", "x"}}).has_value());
  EXPECT_TRUE(runner->Run({"", {}}).has_value());
  test::HandleEventsFor(kQuietMs);
  EXPECT_EQ(events.EventCount(), 0u);
}

TEST_F(RunnerTest, ProgramThatCannotStartIsAnErrorWithoutEvents) {
  QTemporaryDir folder;
  const std::string notExecutable = folder.path().toStdString() + "/plain file";
  std::ofstream(notExecutable) << "not a program\n";
  auto runner = factory.CreateRunner(events);
  const std::optional<CommandError> error = runner->Run({notExecutable, {}});
  ASSERT_TRUE(error.has_value());
  EXPECT_NE(error->description.find(notExecutable), std::string::npos) << error->description;
  EXPECT_NE(error->number, 0);
  test::HandleEventsFor(kQuietMs);
  EXPECT_EQ(events.EventCount(), 0u);
}

// Two copies of the probe under one name: in a program folder and in a folder
// of PATH. The probe prints its own path, which shows which one ran.
class RunnerLookupTest : public RunnerTest {
 protected:
  void SetUp() override {
    RunnerTest::SetUp();
    const char* path = std::getenv("PATH");
    oldPath_ = path == nullptr ? "" : path;
    programFolder = programDir_.path().toStdString();
    pathFolder = pathDir_.path().toStdString();
    setenv("PATH", ("/nonexistent:" + pathFolder + ":" + oldPath_).c_str(), 1);
  }
  void TearDown() override { setenv("PATH", oldPath_.c_str(), 1); }

  static void CopyProbe(const std::string& folder) {
    std::filesystem::copy_file(Probe(), folder + "/vantreo-probe-tool",
                               std::filesystem::copy_options::overwrite_existing);
  }

  std::string RanFrom(const std::string& folder) {
    RecordedEvents found;
    QtRunnerFactory lookupFactory(folder);
    auto runner = lookupFactory.CreateRunner(found);
    if (runner->Run({"vantreo-probe-tool", {"self"}})) return "not found";
    if (!WaitFor([&] { return !found.completions.empty(); })) return "no completion";
    const std::vector<std::string> self = LinesWithPrefix(found.completions.front().first, "self ");
    return self.empty() ? "" : std::filesystem::path(self.front()).parent_path().string();
  }

  std::string programFolder;
  std::string pathFolder;

 private:
  QTemporaryDir programDir_;
  QTemporaryDir pathDir_;
  std::string oldPath_;
};

TEST_F(RunnerLookupTest, ProgramFolderComesBeforePath) {
  CopyProbe(programFolder);
  CopyProbe(pathFolder);
  EXPECT_EQ(RanFrom(programFolder), programFolder);
}

TEST_F(RunnerLookupTest, PathIsSearchedWhenTheProgramFolderLacksTheProgram) {
  CopyProbe(pathFolder);
  EXPECT_EQ(RanFrom(programFolder), pathFolder);
  EXPECT_EQ(RanFrom(""), pathFolder);
}

TEST_F(RunnerLookupTest, NotFoundAnywhereIsAnError) {
  EXPECT_EQ(RanFrom(programFolder), "not found");
}

TEST(ExecutableLookup, SkipsWhatCannotBeRunAndEmptyPathEntries) {
  QTemporaryDir root;
  const std::string base = root.path().toStdString();
  for (const char* folder : {"/program", "/first", "/second", "/third"}) {
    std::filesystem::create_directory(base + folder);
  }
  const auto makeFile = [](const std::string& path, bool executable) {
    std::ofstream(path) << "#\n";
    chmod(path.c_str(), executable ? 0755 : 0644);
  };
  makeFile(base + "/program/tool", false);                  // not executable
  std::filesystem::create_directory(base + "/first/tool");  // a folder of that name
  makeFile(base + "/second/tool", true);
  makeFile(base + "/third/tool", true);
  makeFile(base + "/program/other", true);

  const std::string path = "::" + base + "/first:" + base + "/second:" + base + "/third";
  EXPECT_EQ(FindExecutable("tool", base + "/program", path), base + "/second/tool");
  EXPECT_EQ(FindExecutable("other", base + "/program/", path), base + "/program/other");
  EXPECT_EQ(FindExecutable("missing", base + "/program", path), std::nullopt);
  EXPECT_EQ(FindExecutable("", base + "/program", path), std::nullopt);

  // A name with a "/" is a path: used as it is, never searched.
  EXPECT_EQ(FindExecutable(base + "/third/tool", "", ""), base + "/third/tool");
  EXPECT_EQ(FindExecutable("./tool", base + "/program", path), std::nullopt);

  // An empty PATH entry does not stand for the working folder.
  const std::filesystem::path oldWorking = std::filesystem::current_path();
  std::filesystem::current_path(base + "/program");
  EXPECT_EQ(FindExecutable("other", "", "::"), std::nullopt);
  std::filesystem::current_path(oldWorking);
}

// The stop tests start a probe that starts a child of its own; both sleep for a
// minute unless ended. A command is stopped by releasing its runner, or by
// giving the runner the next command.
class RunnerStopTest : public RunnerTest {
 protected:
  void StartFamily(Runner& runner, const std::vector<std::string>& firstSteps) {
    std::vector<std::string> steps = firstSteps;
    steps.insert(steps.end(), {"child:60000", "pid", "pause:60000"});
    ASSERT_FALSE(runner.Run(Command(Probe(), steps)).has_value());
    ASSERT_TRUE(WaitFor([this] { return PidAfter(events, "pid ") != 0; }));
    leader = PidAfter(events, "pid ");
    child = PidAfter(events, "child ");
    ASSERT_GT(child, 0);
    ASSERT_FALSE(ProcessGone(leader));
    ASSERT_FALSE(ProcessGone(child));
  }

  // eventsBefore: the count of events before the command was ended.
  void ExpectFamilyGoneAndQuiet(std::size_t eventsBefore) {
    EXPECT_TRUE(WaitFor([this] { return ProcessGone(leader) && ProcessGone(child); }));
    test::HandleEventsFor(kQuietMs);
    EXPECT_EQ(events.EventCount(), eventsBefore);
  }

  pid_t leader = 0;
  pid_t child = 0;
};

TEST_F(RunnerStopTest, ReleasingTheRunnerEndsTheCommandAndWhatItStarted) {
  const struct {
    const char* name;
    std::vector<std::string> steps;
  } cases[] = {
      {"plain command", {}},
      {"command that ignores SIGTERM", {"ignore-term"}},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    events = RecordedEvents();
    auto runner = factory.CreateRunner(events);
    ASSERT_NO_FATAL_FAILURE(StartFamily(*runner, row.steps));
    const std::size_t eventsBefore = events.EventCount();
    runner.reset();
    ExpectFamilyGoneAndQuiet(eventsBefore);
  }
}

// A command that ignores SIGTERM (the encoder blocked on a pipe does) is not
// waited for: releasing its runner returns while it still runs, and it is
// killed and reaped later by the event loop.
TEST_F(RunnerStopTest, ReleasingNeverWaitsForTheCommandToEnd) {
  auto runner = factory.CreateRunner(events);
  ASSERT_NO_FATAL_FAILURE(StartFamily(*runner, {"ignore-term"}));
  runner.reset();
  EXPECT_FALSE(ProcessGone(leader)) << "the release waited for the command to end";
  EXPECT_TRUE(WaitFor([this] { return ProcessGone(leader) && ProcessGone(child); }));
  EXPECT_TRUE(WaitFor([] { return ProcessReaper::Pending() == 0; })) << "the ended command was not reaped";
}

TEST_F(RunnerStopTest, TheNextCommandEndsTheOneBefore) {
  auto runner = factory.CreateRunner(events);
  ASSERT_NO_FATAL_FAILURE(StartFamily(*runner, {"ignore-term"}));
  const std::size_t eventsBefore = events.EventCount();
  ASSERT_FALSE(runner->Run(Command(Probe(), {"out:next"})).has_value());
  EXPECT_TRUE(WaitFor([this] { return ProcessGone(leader) && ProcessGone(child); }));
  ASSERT_TRUE(WaitFor([this] { return !events.completions.empty(); }));
  test::HandleEventsFor(kQuietMs);

  // Only the second command is heard from then on.
  ASSERT_EQ(events.completions.size(), 1u);
  EXPECT_EQ(events.completions.front(), (std::pair<std::string, int>{"next", 0}));
  std::string afterwards;
  for (std::size_t i = eventsBefore; i < events.outputs.size(); ++i) afterwards += events.outputs[i];
  EXPECT_EQ(afterwards, "next");
}

TEST_F(RunnerTest, AReplacedRunnerIsNoLongerHeard) {
  RecordedEvents first;
  auto runner = factory.CreateRunner(first);
  ASSERT_FALSE(runner->Run(Command(Probe(), {"pid", "ticks:3000"})).has_value());
  ASSERT_TRUE(WaitFor([&] { return first.JoinedOutput().find("tick") != std::string::npos; }));
  const pid_t ticking = PidAfter(first, "pid ");

  // The new runner takes the place of the old one, as every new command does.
  runner = factory.CreateRunner(events);
  const std::size_t firstEvents = first.EventCount();
  ASSERT_FALSE(runner->Run(Command(Probe(), {"out:second"})).has_value());
  ASSERT_TRUE(WaitFor([this] { return !events.completions.empty(); }));
  test::HandleEventsFor(kQuietMs);

  EXPECT_EQ(first.EventCount(), firstEvents);
  EXPECT_TRUE(first.completions.empty());
  EXPECT_EQ(events.completions.front().first, "second");
  EXPECT_TRUE(WaitFor([&] { return ProcessGone(ticking); }));
}

TEST_F(RunnerTest, TheNextCommandCanStartFromTheCompletionHandler) {
  // As the batch does: each completion replaces the runner (destroying the one
  // whose event is being handled) and starts the next command.
  std::unique_ptr<Runner> current;
  int started = 0;
  const auto startNext = [&] {
    current = factory.CreateRunner(events);
    ++started;
    ASSERT_FALSE(current->Run(Command(Probe(), {"out:run " + std::to_string(started),
                                                "exit:" + std::to_string(started)}))
                     .has_value());
  };
  events.onCompleted = [&] {
    if (started < 3) startNext();
  };
  startNext();
  ASSERT_TRUE(WaitFor([&] { return events.completions.size() == 3; }));
  test::HandleEventsFor(kQuietMs);

  ASSERT_EQ(events.completions.size(), 3u);
  for (int run = 1; run <= 3; ++run) {
    EXPECT_EQ(events.completions[run - 1].first, "run " + std::to_string(run));
    EXPECT_EQ(events.completions[run - 1].second, run);
  }
  EXPECT_EQ(events.JoinedOutput(), "run 1run 2run 3");
}

TEST_F(RunnerTest, ReleasingFromTheOutputHandlerSilencesTheRest) {
  // The runner is released from the handler of the piece that holds the marker,
  // as a cancel confirmed while output arrives does. The last row's marker is a
  // character cut short at the end, which only goes out with the completion.
  const struct {
    const char* name;
    std::vector<std::string> steps;
    std::string marker;
    std::vector<std::string> order;
  } cases[] = {
      {"first piece", {"out:first", "pause:200", "out:second"}, "first", {"output"}},
      {"last piece", {"out:first", "pause:200", "hex:e697"}, "\xE6", {"output", "output"}},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    struct ReleasingEvents : RecordedEvents {
      std::unique_ptr<Runner> runner;
      std::string marker;
      void RunOutput(std::string_view piece) override {
        RecordedEvents::RunOutput(piece);
        if (piece.find(marker) != std::string_view::npos) runner.reset();
      }
    } releasing;
    releasing.marker = row.marker;
    releasing.runner = factory.CreateRunner(releasing);
    ASSERT_FALSE(releasing.runner->Run(Command(Probe(), row.steps)).has_value());
    ASSERT_TRUE(WaitFor([&] { return releasing.runner == nullptr; }));
    test::HandleEventsFor(kQuietMs + 200);
    EXPECT_EQ(releasing.order, row.order);
  }
}

}  // namespace
}  // namespace vantreo
