#pragma once
// One run of the program with its real platform parts: the models and shared
// values, the Qt ports, the event table and the two windows.

#include <memory>

#include "model/program.h"
#include "platform/main_window.h"
#include "platform/qt_desktop.h"
#include "platform/qt_runner.h"
#include "platform/qt_settings.h"
#include "platform/qt_socket.h"
#include "platform/qt_system.h"
#include "platform/qt_translations.h"
#include "window/form1_events.h"

namespace vantreo {

// Hands the current runner's events to the event table and then writes the
// model onto the widgets, as every other event does.
class WindowRunnerEvents : public RunnerEvents {
 public:
  WindowRunnerEvents(Form1Events& events, MainWindow& window) : events_(events), window_(window) {}
  void S_Output(const std::string& outputs) override;
  void S_Completed(const std::string& res, int exitStatus) override;

 private:
  Form1Events& events_;
  MainWindow& window_;
};

class QtProgram {
 public:
  QtProgram();

  // Loads the main window (start-up) and shows it.
  void Start();

  Program& program() { return program_; }
  MainWindow& window() { return *window_; }
  Form1Events& events() { return events_; }

 private:
  Program program_;
  // Qt's own texts follow the interface language.
  LanguageTranslator translator_{program_.shared.CurrentLanguage};
  QtSystem system_;
  QtSettings settings_;
  QtRunnerFactory runners_;
  Form1Events events_;
  std::unique_ptr<MainWindow> window_;
  std::unique_ptr<WindowRunnerEvents> runnerEvents_;
  std::unique_ptr<QtDesktop> desktop_;
  std::unique_ptr<QtSocket> socket_;
};

}  // namespace vantreo
