/*
 * Runs one batch through the program's window and measures how freely its event loop turns
 * meanwhile. PrepareAccount rewrites the stored settings and so belongs before ConvertInWindow,
 * which starts the program. There a zero timer clicks Convert from inside the loop, and a
 * repeating probe timer records the longest gap between its ticks until the batch is idle again or
 * the time runs out.
 */
#include "bench/support/window_batch.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <ctime>

#include "core/settings/settings.h"
#include "platform/desktop/qt_settings.h"
#include "ui/options/option_table.h"

namespace vantreo::bench {
namespace {

constexpr int kProbeMs = 5;

// Counts the calling thread alone, so both readings must come from the thread that runs the event
// loop.
double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

void SetOption(SettingsStore& store, WindowOption option, bool on) {
  WriteSetting(store, kOptionRows[OptionIndex(option)].settingsKey, on ? "1" : "0");
}

}  // namespace

// Removes every key the store lists before writing its own few.
void PrepareAccount(std::optional<bool> severalAtOnce) {
  QtSettings settings;
  for (const std::string& key : settings.Keys()) settings.Remove(key);
  SetOption(settings, WindowOption::ShowHowTo, false);
  SetOption(settings, WindowOption::CheckVersion, false);
  if (severalAtOnce) SetOption(settings, WindowOption::Parallel, *severalAtOnce);
}

WindowBatch ConvertInWindow(const std::vector<std::string>& files, const std::string& destination,
                            double timeoutSeconds) {
  WindowBatch result;
  QtProgram program;
  program.Start(files);
  MainWindowController& controller = program.controller();
  controller.EditDestination(destination);

  QElapsedTimer clock;
  bool pressed = false;
  double cpuAtPress = 0;
  qint64 lastTurnNs = 0, longestNs = 0, longestAtNs = 0;
  QObject context;
  QTimer probe;
  probe.setTimerType(Qt::PreciseTimer);
  QObject::connect(&probe, &QTimer::timeout, &context, [&] {
    const qint64 now = clock.nsecsElapsed();
    if (pressed && now - lastTurnNs > longestNs) {
      longestNs = now - lastTurnNs;
      longestAtNs = now;
    }
    lastTurnNs = now;
  });
  // The press comes from the event loop, as a click does, so that the time
  // it takes counts as a stall.
  QTimer::singleShot(0, &context, [&] {
    clock.start();
    probe.start(kProbeMs);
    cpuAtPress = ThreadCpuSeconds();
    // Set just before the click, so a click that blocks for 40 ms appears as a gap at the next
    // tick.
    lastTurnNs = clock.nsecsElapsed();
    pressed = true;
    program.window().widgets().cmdConvert->click();
  });
  // The batch is idle before the press too; without the first test the loop would end at once.
  const auto running = [&] { return !pressed || controller.batch().Phase() != BatchPhase::Idle; };
  QElapsedTimer bound;
  bound.start();
  // Waiting for events does not hold up the time-out, as the probe's ticks keep waking the loop.
  while (running() && !bound.hasExpired(static_cast<qint64>(timeoutSeconds * 1000)))
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  result.ended = !running();
  result.threadCpuSeconds = ThreadCpuSeconds() - cpuAtPress;
  result.wallSeconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
  // A longest gap of 42 ms gives a stall of 37; one shorter than the interval gives 0.
  result.longestStallMs = std::max(0.0, static_cast<double>(longestNs) / 1e6 - kProbeMs);
  result.longestStallAtSeconds = static_cast<double>(longestAtNs) / 1e9;
  for (const Job& job : controller.batch().Jobs())
    if (job.outcome == JobOutcome::Converted) ++result.converted;
  return result;
}

}  // namespace vantreo::bench
