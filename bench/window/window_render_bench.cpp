// What a progress line costs the window to draw, against drawing every part
// of it, with a queue of many files: the real widgets of the main window on
// the offscreen platform, the state moved on as an encoder's progress moves
// it (the bar, the percentage, the times, and the encoding file's row read
// again from the controller).
//
//   QT_QPA_PLATFORM=offscreen window_render_bench [--files=N] [--lines=N]

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/widgets/main_window.h"
#include "platform/widgets/main_window_render.h"
#include "platform/qt_program.h"
#include "platform/widgets/queue_table_model.h"

namespace {

using Clock = std::chrono::steady_clock;

int Option(int argc, char** argv, const std::string& name, int fallback) {
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument.rfind(name + "=", 0) == 0) return std::stoi(argument.substr(name.size() + 1));
  }
  return fallback;
}

// Microseconds a draw of the given parts takes, on average over the lines,
// each line moving the state on first.
double MicrosecondsPerLine(vantreo::MainWindowRenderer& renderer, vantreo::MainWindowState& state,
                           vantreo::WindowParts parts, int lines) {
  const auto start = Clock::now();
  for (int line = 0; line < lines; ++line) {
    state.progress.barValue = line % 100;
    state.progress.percent = std::to_string(line % 100) + "%";
    state.progress.remaining = "00:00:" + std::to_string(10 + line % 50);
    renderer.Render(state, parts, {0});
  }
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / lines;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int files = Option(argc, argv, "--files", 2000);
  const int lines = Option(argc, argv, "--lines", 2000);
  vantreo::QtProgram program;
  vantreo::MainWindow& window = program.window();
  window.BuildControls();
  window.show();
  std::vector<std::string> paths;
  for (int i = 0; i < files; ++i) paths.push_back("/videos/holiday/clip " + std::to_string(i) + ".mov");
  program.controller().AddDroppedSources(paths);
  vantreo::MainWindowState state = program.controller().state();
  auto* queue = static_cast<vantreo::QueueTableModel*>(window.widgets().lstSource->model());
  vantreo::MainWindowRenderer renderer(window.widgets(), window.scale(), queue);
  renderer.Render(state, vantreo::WindowParts::All());
  const double progress =
      MicrosecondsPerLine(renderer, state, vantreo::WindowPart::Progress | vantreo::WindowPart::QueueRows, lines);
  const double all = MicrosecondsPerLine(renderer, state, vantreo::WindowParts::All(), lines);
  std::printf("%d files queued, %d progress lines each way\n", files, lines);
  std::printf("  a progress line's parts (the progress, the file's row): %8.1f us a line\n", progress);
  std::printf("  every part of the window:                               %8.1f us a line (%.1f x)\n", all,
              all / progress);
  return 0;
}
