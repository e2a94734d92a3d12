#include "platform/qt_program.h"

#include <QCoreApplication>

// The icon lives in the Qt layer's static library, whose resources must be
// registered by hand.
static void InitPlatformResources() { Q_INIT_RESOURCE(platform); }

namespace vantreo {

QtProgram::QtProgram()
    : runners_(system_.ProgramFolder()),
      socket_([this](Event event, EventArgs& args) { window_->Dispatch(session_.form.Winsock1.name, event, args); }),
      session_(SessionPorts{desktop_, system_, settings_, runners_, alarms_, socket_}),
      events_(session_) {
  InitPlatformResources();
  window_ = std::make_unique<MainWindow>(session_, events_);
  desktop_.Attach(*window_);
  session_.changed = [this] { window_->Sync(); };
}

void QtProgram::Terminate() {
  window_->Dispatch(session_.form.window.name, Event::Terminate);
  window_->close();
  QCoreApplication::quit();
}

void QtProgram::Start(const std::vector<std::string>& files) {
  window_->Dispatch(session_.form.window.name, Event::Load);
  if (session_.form.window.closed) return;
  // The window manager frames and maps the bare window while its controls
  // are built; its first paint shows them.
  window_->ShowBare();
  window_->BuildControls();
  if (!files.empty()) {
    const DragData drop{true, files};
    EventArgs args;
    args.data = &drop;
    window_->Dispatch(session_.form.lstSource.name, Event::FileDrop, args);
  }
}

}  // namespace vantreo
