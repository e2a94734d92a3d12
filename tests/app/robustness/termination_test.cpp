// The end of a run at the system's request, with the real encoder at work:
// the program binary on the command line stopped by SIGTERM, SIGINT and
// SIGHUP or killed outright, and the window ended by SIGTERM through the
// handler the program installs at start.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include <signal.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/files/file_text.h"
#include "platform/processes/termination_signals.h"
#include "program_fixture.h"
#include "robustness_support.h"
#include "support/qt_event_loop.h"
#include "support/temp_folder.h"
#include "test_home.h"

namespace vantreo::test {
namespace {

// The program binary converting the long clip, and with two encoders side
// by side a copy of it too, into a folder of its own.
class ConvertingProgram : public ::testing::Test {
 protected:
  ConvertingProgram() : out_(folder_.path() / "out") { std::filesystem::create_directories(out_); }

  // Starts the conversion and waits until each encoder runs as the program's
  // child and has written at least minimumBytes to its temporary output.
  void StartConverting(int encoders, std::uintmax_t minimumBytes) {
    ASSERT_FALSE(LongClip().empty()) << "cannot make clips with ffmpeg";
    std::vector<std::string> arguments = {"--convert", "--to", out_.string(), "--jobs", std::to_string(encoders),
                                          LongClip()};
    outputNames_ = {"long.mp4"};
    if (encoders == 2) {
      const std::filesystem::path copy = folder_.path() / "copy.mkv";
      std::filesystem::copy_file(LongClip(), copy);
      arguments.push_back(copy.string());
      outputNames_.push_back("copy.mp4");
    }
    program_ = std::make_unique<ChildProgram>(ChildProgram::Options{
        arguments, ProgramEnvironment(folder_.path() / "home"), ConsoleFile(), std::nullopt});
    ASSERT_GT(program_->pid(), 0);
    ASSERT_TRUE(WaitFor([&] {
      const std::vector<ProcessState> running = ChildrenNamed(program_->pid(), "ffmpeg");
      std::vector<std::filesystem::path> written;
      for (const std::string& name : outputNames_) {
        const std::vector<std::string> temporaries = TemporaryOutputsOf(out_, name);
        if (temporaries.size() != 1) continue;
        const std::filesystem::path file = out_ / temporaries.front() / name;
        std::error_code error;
        if (std::filesystem::file_size(file, error) >= minimumBytes && !error) written.push_back(file);
      }
      if (running.size() == outputNames_.size() && written.size() == outputNames_.size()) {
        encoders_ = running;
        temporaries_ = written;
      }
      return !encoders_.empty() || program_->Ended();
    }));
    ASSERT_FALSE(encoders_.empty()) << "the program " << program_->Describe() << " before encoding:\n"
                                    << ReadFileText(ConsoleFile().string());
  }

  // Once the program is over, its encoders are at least on their way out.
  void ExpectNoEncoderRunning() {
    for (const ProcessState& encoder : encoders_)
      EXPECT_NE(LifeOf(encoder), Life::Running) << "encoder " << encoder.pid << " outlived the program";
  }

  bool EncodersGone() {
    for (const ProcessState& encoder : encoders_)
      if (LifeOf(encoder) != Life::Gone) return false;
    return true;
  }

  std::filesystem::path ConsoleFile() const { return folder_.path() / "console.txt"; }

  TempFolder folder_;
  std::filesystem::path out_;
  std::vector<std::string> outputNames_;
  std::unique_ptr<ChildProgram> program_;
  std::vector<ProcessState> encoders_;
  std::vector<std::filesystem::path> temporaries_;
};

struct SignalCase {
  const char* name;
  int number;
  int encoders;  // side by side
};

void PrintTo(const SignalCase& signalCase, std::ostream* out) { *out << signalCase.name; }

class SignalStopsTheCommandLine : public ConvertingProgram, public ::testing::WithParamInterface<SignalCase> {};

TEST_P(SignalStopsTheCommandLine, EncodersStoppedAndNothingLeftBehind) {
  ASSERT_NO_FATAL_FAILURE(StartConverting(GetParam().encoders, 1));
  ASSERT_EQ(kill(program_->pid(), GetParam().number), 0);
  ASSERT_TRUE(WaitFor([this] { return program_->Ended(); })) << "the program did not end";

  const int status = program_->waitStatus();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + GetParam().number)
      << "the program " << program_->Describe() << ":\n"
      << ReadFileText(ConsoleFile().string());
  ExpectNoEncoderRunning();
  EXPECT_TRUE(WaitFor([this] { return EncodersGone(); })) << "an encoder is left";
  // Neither a temporary output nor an output.
  EXPECT_EQ(FileNamesIn(out_), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalStopsTheCommandLine,
                         ::testing::Values(SignalCase{"Term", SIGTERM, 1}, SignalCase{"Interrupt", SIGINT, 1},
                                           SignalCase{"HangUp", SIGHUP, 1},
                                           SignalCase{"TermWithTwoEncoders", SIGTERM, 2}),
                         [](const ::testing::TestParamInfo<SignalCase>& info) { return info.param.name; });

class KilledCommandLine : public ConvertingProgram, public ::testing::WithParamInterface<int> {};

TEST_P(KilledCommandLine, EncodersDieWithTheProgram) {
  // Well into the encoding, so that an encoder left running would visibly write on.
  ASSERT_NO_FATAL_FAILURE(StartConverting(GetParam(), 64 * 1024));
  ASSERT_EQ(kill(program_->pid(), SIGKILL), 0);
  ASSERT_TRUE(WaitFor([this] { return program_->Ended(); }));
  EXPECT_TRUE(WIFSIGNALED(program_->waitStatus()) && WTERMSIG(program_->waitStatus()) == SIGKILL)
      << program_->Describe();

  // The kernel sends each encoder SIGKILL as the program dies, before anyone
  // can see the program ended.
  ExpectNoEncoderRunning();
  // Orphans now: init reaps them.
  ASSERT_TRUE(WaitFor([this] { return EncodersGone(); })) << "an encoder is left";
  for (const ProcessState& encoder : encoders_) {
    const std::optional<ProcessState> samePid = ReadProcess(encoder.pid);
    EXPECT_FALSE(samePid && samePid->name == "ffmpeg") << "an encoder still has pid " << encoder.pid;
  }

  // Nothing removes a temporary output after SIGKILL, but nothing writes to it any more.
  for (const std::string& name : outputNames_) EXPECT_FALSE(std::filesystem::exists(out_ / name));
  for (const std::filesystem::path& temporary : temporaries_) {
    if (!std::filesystem::exists(temporary)) continue;
    const auto before = std::filesystem::file_size(temporary);
    EXPECT_FALSE(AnyProcessHasOpen(temporary)) << "a process still holds " << temporary;
    EXPECT_EQ(std::filesystem::file_size(temporary), before) << "the temporary output still grows";
    std::cout << "[note] after SIGKILL the temporary output stays: " << temporary.filename() << ", " << before
              << " bytes\n";
  }
}

INSTANTIATE_TEST_SUITE_P(Encoders, KilledCommandLine, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return info.param == 1 ? std::string("OneEncoder") : std::string("TwoSideBySide");
                         });

// The window with the handler the program installs at start, ended by SIGTERM
// while the real encoder runs. The check runs inside the application's own
// event loop, which only Terminate's request to quit ends.
class WindowTermination : public ProgramTest {};

TEST_F(WindowTermination, SigtermCancelsTheBatchSavesTheWindowAndQuits) {
  ASSERT_FALSE(LongClip().empty()) << "cannot make clips with ffmpeg";
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  TerminationSignals termination([this](int) { program_->Terminate(); });
  ASSERT_NO_FATAL_FAILURE(Queue({LongClip()}));
  // Whatever the settings file holds afterwards, the window's closing wrote.
  WriteSettingsFile({});
  Click("cmdConvert");
  ASSERT_TRUE(WaitForEncodingOf(0, "long"));
  ASSERT_EQ(EncoderChildPids().size(), 1u);

  // Only an explicit request ends the loop, not the closing of the window.
  QApplication::setQuitOnLastWindowClosed(false);
  QObject context;
  bool overdue = false;
  QTimer::singleShot(0, &context, [] { std::raise(SIGTERM); });
  QTimer::singleShot(kConditionCeilingMs, &context, [&overdue] {
    overdue = true;
    QCoreApplication::exit(1);
  });
  const int exitCode = QApplication::exec();
  QApplication::setQuitOnLastWindowClosed(true);
  EXPECT_FALSE(overdue) << "the event loop was never asked to quit";
  EXPECT_EQ(exitCode, 0);

  // The batch ended as after a confirmed cancel.
  EXPECT_EQ(controller().batch().Phase(), BatchPhase::Idle);
  EXPECT_EQ(state().run.status, Text("cmdCancel_ed"));
  // A temporary output goes once its encoder has ended, never before.
  EXPECT_TRUE(WaitFor([&] { return TemporaryOutputsBelow(folder_.path()).empty(); }));
  EXPECT_EQ(FileNamesIn(Destination()), std::vector<std::string>{kEarlierOutputName});
  EXPECT_TRUE(WaitFor([] { return EncoderChildPids().empty(); })) << "an encoder still runs";
  // The window closed through its normal path, which saves its state.
  EXPECT_TRUE(window().Closed());
  EXPECT_FALSE(window().isVisible());
  EXPECT_EQ(window().cancelDialog(), nullptr);
  const std::string saved = ReadSettingsFile().toStdString();
  EXPECT_NE(saved.find("\nTop="), std::string::npos) << saved;
  EXPECT_NE(saved.find("\nleft="), std::string::npos) << saved;
  EXPECT_NE(saved.find("\nDestination=" + Destination() + "\n"), std::string::npos) << saved;
  EXPECT_TRUE(answerer_.texts.empty());
}

}  // namespace
}  // namespace vantreo::test
