#include "platform/qt_program.h"

#include <QCoreApplication>

// The icon lives in the Qt layer's static library, whose resources must be
// registered by hand.
static void InitPlatformResources() { Q_INIT_RESOURCE(platform); }

namespace vantreo {

QtProgram::QtProgram()
    : runners_(system_.ProgramFolder()),
      controller_(MainWindowPorts{desktop_, system_, settings_, runners_, alarms_, identities_, outputs_, socket_, clock_}) {
  InitPlatformResources();
  socket_.Attach(controller_.versionCheck());
  window_ = std::make_unique<MainWindow>(controller_);
  desktop_.Attach(*window_);
  controller_.OnChanged([this] { window_->RenderChanges(); });
}

void QtProgram::Terminate() {
  window_->Run(&MainWindowController::EndForTermination);
  window_->close();
  QCoreApplication::quit();
}

void QtProgram::Start(const std::vector<std::string>& files) {
  window_->Run(&MainWindowController::StartUp);
  if (window_->Closed()) return;
  // The window manager frames and maps the bare window while its controls
  // are built; its first paint shows them.
  window_->ShowBare();
  window_->BuildControls();
  if (!files.empty()) window_->Run(&MainWindowController::AddDroppedSources, files);
}

}  // namespace vantreo
