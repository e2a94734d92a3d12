#include "platform/command_line_program.h"

#include <QCoreApplication>
#include <QTimer>

#include <signal.h>

#include <cstdlib>
#include <functional>
#include <memory>

#include "core/text/numbers.h"
#include "platform/console_output.h"
#include "platform/files/inotify_folder_events.h"
#include "platform/files/posix_file_identities.h"
#include "platform/files/posix_journal_files.h"
#include "platform/files/posix_temporary_outputs.h"
#include "platform/processes/qt_alarms.h"
#include "platform/processes/qt_runner.h"
#include "platform/desktop/qt_settings.h"
#include "platform/desktop/qt_system.h"
#include "platform/processes/termination_signals.h"
#include "ui/command_line/convert_command.h"
#include "ui/command_line/watch_command.h"

namespace vantreo {
namespace {

// Shells report a program ended by a signal as 128 + its number.
constexpr int kSignalExitBase = 128;

// The variables that set a watch's times in seconds (for tests and
// benchmarks): the stability wait and the interval between rescans.
constexpr const char* kStableForVariable = "VANTREO_WATCH_STABLE_SECONDS";
constexpr const char* kRescanVariable = "VANTREO_WATCH_RESCAN_SECONDS";

// A command of the command line (--convert, --watch) with what it starts
// and how it is stopped.
struct Command {
  std::function<void()> start;
  std::function<void(int)> stop;
};

// What every command runs on: the platform's ports, standard streams that
// never block, and the signals that stop it.
struct CommandPlatform {
  QtSystem system;
  QtSettings settings;
  QtRunnerFactory runners{system.ProgramFolder()};
  QtAlarmFactory alarms;
  PosixFileIdentities identities;
  PosixTemporaryOutputs outputs;
  StandardStreams streams;
  StandardError console{streams};
  StandardOutput output{streams};

  ConvertPorts Ports() { return ConvertPorts{console, system, settings, runners, alarms, identities, outputs, output}; }
};

// Runs a command made by make (given the callback for its exit status) on
// the event loop until it is done and its output delivered.
int RunCommand(CommandPlatform& platform, const std::function<Command(std::function<void(int)>)>& make) {
  // A reader that goes away (a pager quit, "| head") ends the reporting, not
  // the batch: the failed write says so instead of a signal ending the program.
  signal(SIGPIPE, SIG_IGN);
  int exitStatus = kExitSomeFailed;
  bool done = false;
  const Command command = make([&](int status) {
    exitStatus = status;
    done = true;
    platform.streams.WhenDelivered([status] { QCoreApplication::exit(status); });
  });
  // A signal while the last lines wait for their reader ends the waiting.
  TerminationSignals termination([&](int number) {
    if (done) return QCoreApplication::exit(exitStatus);
    command.stop(kSignalExitBase + number);
  });
  // Started from the event loop, so that an ending at once still ends it.
  QTimer::singleShot(0, [&] { command.start(); });
  QCoreApplication::exec();
  return done ? exitStatus : kExitSomeFailed;
}

std::chrono::milliseconds SecondsFrom(const char* variable, std::chrono::milliseconds otherwise) {
  const char* value = std::getenv(variable);
  const std::optional<double> seconds = value ? WholeNumber(value) : std::nullopt;
  if (!seconds || *seconds < 0) return otherwise;
  return std::chrono::milliseconds(static_cast<long long>(*seconds * 1000));
}

}  // namespace

int RunConvertCommand(const ConvertArguments& arguments) {
  CommandPlatform platform;
  std::unique_ptr<ConvertCommand> command;
  return RunCommand(platform, [&](std::function<void(int)> done) {
    command = std::make_unique<ConvertCommand>(platform.Ports(), std::move(done));
    return Command{[&] { command->Start(arguments); }, [&](int status) { command->Stop(status); }};
  });
}

int RunWatchCommand(const WatchArguments& arguments) {
  CommandPlatform platform;
  InotifyFolderEventsFactory folderEvents;
  PosixJournalFiles journal;
  WatchTimes times;
  times.stableFor = SecondsFrom(kStableForVariable, times.stableFor);
  times.rescanEvery = SecondsFrom(kRescanVariable, times.rescanEvery);
  std::unique_ptr<WatchCommand> command;
  return RunCommand(platform, [&](std::function<void(int)> done) {
    command = std::make_unique<WatchCommand>(WatchCommandPorts{platform.Ports(), folderEvents, journal}, times,
                                             std::move(done));
    return Command{[&] { command->Start(arguments); }, [&](int status) { command->Stop(status); }};
  });
}

}  // namespace vantreo
