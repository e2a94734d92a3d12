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
#include "platform/termination_signals.h"
#include "program_fixture.h"
#include "robustness_support.h"
#include "support/qt_event_loop.h"
#include "support/temp_folder.h"
#include "test_home.h"

namespace vantreo::test {
namespace {

// The program binary converting the long clip into a folder of its own.
class ConvertingProgram : public ::testing::Test {
 protected:
  ConvertingProgram() : out_(folder_.path() / "out") { std::filesystem::create_directories(out_); }

  // Starts the conversion and waits until the encoder runs as the program's
  // child and has written at least minimumBytes to its temporary output.
  void StartConverting(std::uintmax_t minimumBytes = 1) {
    ASSERT_FALSE(LongClip().empty()) << "cannot make clips with ffmpeg";
    program_ = std::make_unique<ChildProgram>(ChildProgram::Options{
        {"--convert", "--to", out_.string(), LongClip()}, ProgramEnvironment(folder_.path() / "home"), ConsoleFile(),
        std::nullopt});
    ASSERT_GT(program_->pid(), 0);
    ASSERT_TRUE(WaitFor([this, minimumBytes] {
      const std::vector<ProcessState> encoders = ChildrenNamed(program_->pid(), "ffmpeg");
      temporaries_ = TemporaryOutputsOf(out_, "long.mp4");
      std::error_code error;
      if (encoders.size() == 1 && temporaries_.size() == 1 &&
          std::filesystem::file_size(out_ / temporaries_.front(), error) >= minimumBytes && !error)
        encoder_ = encoders.front();
      return encoder_.has_value() || program_->Ended();
    }));
    ASSERT_TRUE(encoder_.has_value()) << "the program " << program_->Describe() << " before encoding:\n"
                                      << ReadFileText(ConsoleFile().string());
  }

  std::filesystem::path ConsoleFile() const { return folder_.path() / "console.txt"; }

  TempFolder folder_;
  std::filesystem::path out_;
  std::unique_ptr<ChildProgram> program_;
  std::optional<ProcessState> encoder_;
  std::vector<std::string> temporaries_;
};

struct SignalCase {
  const char* name;
  int number;
};

void PrintTo(const SignalCase& signalCase, std::ostream* out) { *out << signalCase.name; }

class SignalStopsTheCommandLine : public ConvertingProgram, public ::testing::WithParamInterface<SignalCase> {};

TEST_P(SignalStopsTheCommandLine, EncoderStoppedAndNothingLeftBehind) {
  ASSERT_NO_FATAL_FAILURE(StartConverting());
  ASSERT_EQ(kill(program_->pid(), GetParam().number), 0);
  ASSERT_TRUE(WaitFor([this] { return program_->Ended(); })) << "the program did not end";

  const int status = program_->waitStatus();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + GetParam().number)
      << "the program " << program_->Describe() << ":\n"
      << ReadFileText(ConsoleFile().string());
  // Once the program is over, its encoder is at least on its way out.
  EXPECT_NE(LifeOf(*encoder_), Life::Running) << "the encoder outlived the program";
  EXPECT_TRUE(WaitFor([this] { return LifeOf(*encoder_) == Life::Gone; }))
      << "the encoder is " << LifeName(LifeOf(*encoder_));
  // Neither the temporary output nor an output.
  EXPECT_EQ(FileNamesIn(out_), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalStopsTheCommandLine,
                         ::testing::Values(SignalCase{"Term", SIGTERM}, SignalCase{"Interrupt", SIGINT},
                                           SignalCase{"HangUp", SIGHUP}),
                         [](const ::testing::TestParamInfo<SignalCase>& info) { return info.param.name; });

using KilledCommandLine = ConvertingProgram;

TEST_F(KilledCommandLine, EncoderDiesWithTheProgram) {
  // Well into the encoding, so that an encoder left running would visibly write on.
  ASSERT_NO_FATAL_FAILURE(StartConverting(64 * 1024));
  const std::filesystem::path temporary = out_ / temporaries_.front();
  ASSERT_EQ(kill(program_->pid(), SIGKILL), 0);
  ASSERT_TRUE(WaitFor([this] { return program_->Ended(); }));
  EXPECT_TRUE(WIFSIGNALED(program_->waitStatus()) && WTERMSIG(program_->waitStatus()) == SIGKILL)
      << program_->Describe();

  // The kernel sends the encoder SIGKILL as the program dies, before anyone
  // can see the program ended.
  EXPECT_NE(LifeOf(*encoder_), Life::Running) << "the encoder outlived the program";
  // An orphan now: init reaps it.
  ASSERT_TRUE(WaitFor([this] { return LifeOf(*encoder_) == Life::Gone; }))
      << "the encoder is " << LifeName(LifeOf(*encoder_));
  const std::optional<ProcessState> samePid = ReadProcess(encoder_->pid);
  EXPECT_FALSE(samePid && samePid->name == "ffmpeg") << "an encoder still has pid " << encoder_->pid;

  // Nothing removes the temporary output after SIGKILL, but nothing writes to it any more.
  EXPECT_FALSE(std::filesystem::exists(out_ / "long.mp4"));
  if (std::filesystem::exists(temporary)) {
    const auto before = std::filesystem::file_size(temporary);
    EXPECT_FALSE(AnyProcessHasOpen(temporary)) << "a process still holds " << temporary;
    EXPECT_EQ(std::filesystem::file_size(temporary), before) << "the temporary output still grows";
    std::cout << "[note] after SIGKILL the temporary output stays: " << temporary.filename() << ", " << before
              << " bytes\n";
  }
}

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
  EXPECT_EQ(session().batch.Phase(), BatchPhase::Idle);
  EXPECT_EQ(form().lblStatus.caption, Text("cmdCancel_ed"));
  EXPECT_EQ(TemporaryOutputsBelow(folder_.path()), std::vector<std::string>{});
  EXPECT_EQ(FileNamesIn(Destination()), std::vector<std::string>{kEarlierOutputName});
  EXPECT_TRUE(WaitFor([] { return EncoderChildPids().empty(); })) << "an encoder still runs";
  // The window closed through its normal path, which saves its state.
  EXPECT_TRUE(form().window.closed);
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
