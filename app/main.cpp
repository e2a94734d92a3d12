// Vantreo: converts a queue of video files into MP4 files for the iPhone.

#include <QApplication>

#include "platform/qt_program.h"
#include "platform/termination_signals.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Vantreo"));
  // Ties the window to its menu entry (and icon) on the desktop.
  QApplication::setDesktopFileName(QStringLiteral("vantreo"));
  vantreo::QtProgram program;
  // A logout or Ctrl+C ends a batch cleanly and saves the window's state.
  vantreo::TerminationSignals termination([&program](int) { program.Terminate(); });
  program.Start();
  return QApplication::exec();
}
