// What the window itself costs while a long queue converts: 2,000 small real
// clips queued in the real main window (offscreen), Convert pressed, and
//
//   per file   the CPU time of the window's thread (its event loop) from the
//              press to the batch's end, over the files; against the CPU time
//              of the command line's own process (vantreo --convert, the same
//              files, its encoders not counted), over the files
//   stall      the longest the window's event loop went without a turn, from
//              the press to the end, by a 5 ms probe timer
//
// Both run with a new account's settings (several files at once when the
// machine has more than two cores), in turns, for the rounds asked; the
// medians are printed with the goals: per file no more than twice the
// command line's, and no stall over 100 ms.
//
//   window_cost_bench [--files=2000] [--rounds=1]
//   taskset -c 0-7 window_cost_bench        # on eight cores

#include <QApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/child_cpu.h"
#include "bench/support/small_clips.h"
#include "bench/support/window_batch.h"
#include "platform/processes/machine_probe.h"

namespace {

constexpr double kPerFileGoal = 2.0;
constexpr double kStallGoalMs = 100;
constexpr double kTimeoutSeconds = 1800;

int Option(const QStringList& arguments, const QString& name, int fallback) {
  for (const QString& argument : arguments)
    if (argument.startsWith(name + '=')) return argument.mid(name.size() + 1).toInt();
  return fallback;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

std::string Fresh(const std::string& folder) {
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder + "/";
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The settings, logs and outputs of a new account, kept from the user's.
  QTemporaryDir home;
  qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
  qputenv("XDG_STATE_HOME", (home.path() + "/state").toUtf8());
  QApplication application(argc, argv);
  const int files = Option(QCoreApplication::arguments(), "--files", 2000);
  const int rounds = std::max(1, Option(QCoreApplication::arguments(), "--rounds", 1));
  const std::string folder = home.path().toStdString();
  const std::optional<std::vector<std::string>> clips = vantreo::bench::SmallClips(folder + "/clips", files);
  if (!clips) {
    std::printf("cannot make the clips with ffmpeg\n");
    return 1;
  }
  vantreo::bench::PrepareAccount();
  std::printf("%d small clips (96x54, a third of a second, with sound) queued, %u cores, %d round%s\n", files,
              vantreo::UsableCores(), rounds, rounds > 1 ? "s" : "");
  std::vector<double> windowPerFile, linePerFile, stalls, windowWall, lineWall;
  for (int round = 0; round < rounds; ++round) {
    const vantreo::bench::WindowBatch window =
        vantreo::bench::ConvertInWindow(*clips, Fresh(folder + "/window"), kTimeoutSeconds);
    std::vector<std::string> command = {VANTREO_PROGRAM, "--convert", "--to", Fresh(folder + "/line")};
    command.insert(command.end(), clips->begin(), clips->end());
    const vantreo::bench::ChildRun line = vantreo::bench::RunChild(command);
    std::printf("  round %d: window %.1f s wall, its thread %.2f s CPU, %zu converted, longest stall %.0f ms (ending %.2f s "
                "after the press)%s; "
                "command line %.1f s wall, %.2f s CPU (exit %d)\n",
                round + 1, window.wallSeconds, window.threadCpuSeconds, window.converted, window.longestStallMs,
                window.longestStallAtSeconds, window.ended ? "" : " (TIMED OUT)", line.wallSeconds, line.ownCpuSeconds, line.exitStatus);
    windowPerFile.push_back(window.threadCpuSeconds * 1000 / files);
    linePerFile.push_back(line.ownCpuSeconds * 1000 / files);
    stalls.push_back(window.longestStallMs);
    windowWall.push_back(window.wallSeconds);
    lineWall.push_back(line.wallSeconds);
  }
  const double window = Median(windowPerFile), line = Median(linePerFile), stall = Median(stalls);
  std::printf("window thread %.2f ms CPU a file, command line %.2f ms a file: %.2f x (goal <= %.0f x): %s\n", window,
              line, window / line, kPerFileGoal, window <= kPerFileGoal * line ? "met" : "MISSED");
  std::printf("longest event-loop stall from Convert to the end: %.0f ms (goal <= %.0f ms): %s\n", stall, kStallGoalMs,
              stall <= kStallGoalMs ? "met" : "MISSED");
  std::printf("wall: window %.1f s, command line %.1f s; window thread busy %.0f %% of the batch\n", Median(windowWall),
              Median(lineWall), 100 * window * files / 1000 / Median(windowWall));
  return 0;
}
