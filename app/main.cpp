// Vantreo: converts a queue of video files into MP4 files for the iPhone.

#include <QApplication>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/files/paths.h"
#include "core/text/numbers.h"
#include "core/version_check/version_check.h"
#include "platform/command_line_program.h"
#include "platform/qt_program.h"
#include "platform/termination_signals.h"
#include "ui/command_line/arguments.h"

namespace {

// Long options ask for the command line; Qt's own options have one dash.
bool WantsCommandLine(const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments) {
    if (argument == "--") return false;
    if (argument.rfind("--", 0) == 0) return true;
  }
  return false;
}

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

int CommandLine(int argc, char** argv, const std::vector<std::string>& raw) {
  using Mode = vantreo::Arguments::Mode;
  vantreo::Arguments arguments = vantreo::ParseArguments(raw);
  switch (arguments.mode) {
    case Mode::Help:
      std::fputs(vantreo::UsageText().c_str(), stdout);
      return vantreo::kExitConverted;
    case Mode::Version:
      std::printf("Vantreo %s\n", vantreo::NumberText(vantreo::kProgramVersion).c_str());
      return vantreo::kExitConverted;
    case Mode::BadUsage:
      return BadUsage(arguments.problem);
    case Mode::Window:
      return BadUsage("files to open in the window take no options");
    case Mode::Convert:
      break;
  }
  // No window, so no display is needed.
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("Vantreo"));
  arguments.convert.files = Absolute(arguments.convert.files);
  arguments.convert.destination = Absolute({arguments.convert.destination}).front();
  return vantreo::RunConvertCommand(arguments.convert);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> raw(argv + 1, argv + argc);
  if (WantsCommandLine(raw)) return CommandLine(argc, argv, raw);

  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Vantreo"));
  // Ties the window to its menu entry (and icon) on the desktop.
  QApplication::setDesktopFileName(QStringLiteral("vantreo"));
  // What is left once Qt has taken its own options (it removes them from
  // argv): files to open, as the very bytes given, whatever their encoding.
  const std::vector<std::string> rest(argv + 1, argv + argc);
  const vantreo::Arguments arguments = vantreo::ParseArguments(rest);
  if (arguments.mode == vantreo::Arguments::Mode::BadUsage) return BadUsage(arguments.problem);

  vantreo::QtProgram program;
  // A logout or Ctrl+C ends a batch cleanly and saves the window's state.
  vantreo::TerminationSignals termination([&program](int) { program.Terminate(); });
  program.Start(Absolute(arguments.windowFiles));
  return QApplication::exec();
}
