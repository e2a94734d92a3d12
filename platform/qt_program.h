#pragma once
// One run of the program with its real platform parts: the Qt ports, the main
// window's controller and the windows.

#include <memory>

#include "platform/widgets/main_window.h"
#include "platform/files/posix_file_identities.h"
#include "platform/files/posix_temporary_outputs.h"
#include "platform/processes/qt_alarms.h"
#include "platform/desktop/qt_desktop.h"
#include "platform/processes/qt_runner.h"
#include "platform/desktop/qt_settings.h"
#include "platform/desktop/qt_system.h"
#include "platform/network/version_socket.h"
#include "ui/main_window/main_window_controller.h"

namespace vantreo {

class QtProgram {
 public:
  QtProgram();

  // Loads the main window (start-up) and shows it, with the files queued as
  // a drop of them would (files opened with the program).
  void Start(const std::vector<std::string>& files = {});

  // Ends the run at the system's request (SIGTERM, SIGINT, SIGHUP): a batch
  // under way ends as after a confirmed cancel, the window closes through its
  // normal path (saving its state), and the application quits.
  void Terminate();

  MainWindowController& controller() { return controller_; }
  MainWindow& window() { return *window_; }
  // The desktop the controller uses (message boxes, dialogs, the browser).
  Desktop& desktop() { return desktop_; }

 private:
  QtSystem system_;
  QtSettings settings_;
  QtRunnerFactory runners_;
  QtAlarmFactory alarms_;
  PosixFileIdentities identities_;
  PosixTemporaryOutputs outputs_;
  QtDesktop desktop_;
  PosixVersionSocket socket_;
  SteadyRunClock clock_;
  MainWindowController controller_;
  std::unique_ptr<MainWindow> window_;
};

}  // namespace vantreo
