#include "platform/command_line_program.h"

#include <QCoreApplication>
#include <QTimer>

#include <signal.h>

#include "platform/console_output.h"
#include "platform/posix_file_identities.h"
#include "platform/qt_alarms.h"
#include "platform/qt_runner.h"
#include "platform/qt_settings.h"
#include "platform/qt_system.h"
#include "platform/termination_signals.h"
#include "ui/command_line/convert_command.h"

namespace vantreo {
namespace {

// Shells report a program ended by a signal as 128 + its number.
constexpr int kSignalExitBase = 128;

}  // namespace

int RunConvertCommand(const ConvertArguments& arguments) {
  // A reader that goes away (a pager quit, "| head") ends the reporting, not
  // the batch: the failed write says so instead of a signal ending the program.
  signal(SIGPIPE, SIG_IGN);
  QtSystem system;
  QtSettings settings;
  QtRunnerFactory runners(system.ProgramFolder());
  QtAlarmFactory alarms;
  PosixFileIdentities identities;
  StandardStreams streams;
  StandardError console(streams);
  StandardOutput output(streams);
  int exitStatus = kExitSomeFailed;
  bool done = false;
  ConvertCommand command(ConvertPorts{console, system, settings, runners, alarms, identities, output}, [&](int status) {
    exitStatus = status;
    done = true;
    streams.WhenDelivered([status] { QCoreApplication::exit(status); });
  });
  // A signal while the last lines wait for their reader ends the waiting.
  TerminationSignals termination([&](int number) {
    if (done) return QCoreApplication::exit(exitStatus);
    command.Stop(kSignalExitBase + number);
  });
  // Started from the event loop, so that an ending at once still ends it.
  QTimer::singleShot(0, [&] { command.Start(arguments); });
  QCoreApplication::exec();
  return done ? exitStatus : kExitSomeFailed;
}

}  // namespace vantreo
