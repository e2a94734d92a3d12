// Vantreo: converts a queue of video files into MP4 files for the iPhone.

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/files/paths.h"
#include "core/text/numbers.h"
#include "core/version_check/version_check.h"
#include "platform/command_line_program.h"
#include "platform/desktop/display_check.h"
#include "platform/qt_program.h"
#include "platform/processes/termination_signals.h"
#include "ui/command_line/arguments.h"

namespace {

// Paths as given on the command line are relative to the folder the program
// was started in; the window changes its folder at start.
std::vector<std::string> Absolute(std::vector<std::string> paths) {
  const std::string here = std::filesystem::current_path().string();
  for (std::string& path : paths) path = vantreo::AbsolutePath(path, here);
  return paths;
}

int BadUsage(const std::string& problem) {
  std::fprintf(stderr, "vantreo: %s\n\n%s", problem.c_str(), vantreo::UsageText().c_str());
  return vantreo::kExitBadUsage;
}

int Convert(int argc, char** argv, vantreo::ConvertArguments arguments) {
  // No window, so no display is needed.
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("Vantreo"));
  arguments.files = Absolute(arguments.files);
  if (!arguments.destination.empty()) arguments.destination = Absolute({arguments.destination}).front();
  return vantreo::RunConvertCommand(arguments);
}

int Watch(int argc, char** argv, vantreo::WatchArguments arguments) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("Vantreo"));
  arguments.folder = Absolute({arguments.folder}).front();
  if (!arguments.options.destination.empty())
    arguments.options.destination = Absolute({arguments.options.destination}).front();
  return vantreo::RunWatchCommand(arguments);
}

int Window(char** argv, const std::vector<std::string>& files) {
  // Without one Qt would end the program with a crash.
  if (!vantreo::DisplayAvailable()) {
    std::fputs("vantreo: no display to show the window on; convert without one with "
               "\"vantreo --convert FILE...\" (see --help)\n",
               stderr);
    return vantreo::kExitBadUsage;
  }
  // Every argument is the program's own: Qt is given none to read.
  int qtArgumentCount = 1;
  QApplication app(qtArgumentCount, argv);
  QApplication::setApplicationName(QStringLiteral("Vantreo"));
  // Ties the window to its menu entry (and icon) on the desktop.
  QApplication::setDesktopFileName(QStringLiteral("vantreo"));

  vantreo::QtProgram program;
  // A logout or Ctrl+C ends a batch cleanly and saves the window's state.
  vantreo::TerminationSignals termination([&program](int) { program.Terminate(); });
  {
    // The start-up blocks where the event loop cannot hand a signal on (the
    // timer registry's lock, a message before the window) and has nothing to
    // save yet: there a signal ends the program at once, with the status that
    // the window's own ending at a signal gives.
    const vantreo::SignalsEndAtOnce duringStartUp(termination, EXIT_SUCCESS);
    program.Start(Absolute(files));
  }
  return QApplication::exec();
}

}  // namespace

int main(int argc, char** argv) {
  using Mode = vantreo::Arguments::Mode;
  const vantreo::Arguments arguments = vantreo::ParseArguments(std::vector<std::string>(argv + 1, argv + argc));
  switch (arguments.mode) {
    case Mode::Help:
      std::fputs(vantreo::UsageText().c_str(), stdout);
      return vantreo::kExitConverted;
    case Mode::Version:
      std::printf("Vantreo %s\n", std::string(vantreo::kProgramVersion).c_str());
      return vantreo::kExitConverted;
    case Mode::ListProfiles:
      std::fputs(vantreo::ProfileListText().c_str(), stdout);
      return vantreo::kExitConverted;
    case Mode::BadUsage:
      return BadUsage(arguments.problem);
    case Mode::Convert:
      return Convert(argc, argv, arguments.convert);
    case Mode::Watch:
      return Watch(argc, argv, arguments.watch);
    case Mode::Window:
      break;
  }
  return Window(argv, arguments.windowFiles);
}
