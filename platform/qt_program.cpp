#include "platform/qt_program.h"

#include <QCoreApplication>

// The icon lives in the Qt layer's static library, whose resources must be
// registered by hand.
static void InitPlatformResources() { Q_INIT_RESOURCE(platform); }

namespace vantreo {

QtProgram::QtProgram() : runners_(system_.ProgramFolder()), events_(program_) {
  InitPlatformResources();
  QCoreApplication::installTranslator(&translator_);
  window_ = std::make_unique<MainWindow>(program_, events_);
  desktop_ = std::make_unique<QtDesktop>(*window_);
  socket_ = std::make_unique<QtSocket>([this](Event event, EventArgs& args) {
    window_->Dispatch(program_.form.Winsock1.name, event, args);
  });
  program_.ports.desktop = desktop_.get();
  program_.ports.runners = &runners_;
  runnerEvents_ = std::make_unique<WindowRunnerEvents>(events_, *window_);
  program_.ports.runnerEvents = runnerEvents_.get();
  program_.ports.settings = &settings_;
  program_.ports.socket = socket_.get();
  program_.ports.system = &system_;
}

void WindowRunnerEvents::S_Output(const std::string& outputs) {
  events_.S_Output(outputs);
  window_.Sync();
}

void WindowRunnerEvents::S_Completed(const std::string& res, int exitStatus) {
  events_.S_Completed(res, exitStatus);
  window_.Sync();
}

void QtProgram::Start() {
  window_->Dispatch(program_.form.window.name, Event::Load);
  if (!program_.form.window.closed) window_->show();
}

}  // namespace vantreo
