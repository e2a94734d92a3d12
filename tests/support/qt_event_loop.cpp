/*
 * Waits handle Qt events on the calling thread until a condition holds or time runs out, while a
 * listener stores what a runner reports meanwhile; the application object must exist before the
 * first wait.
 */
#include "support/qt_event_loop.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace vantreo::test {

void EnsureCoreApplication() {
  // Static because QCoreApplication keeps references to argc and argv for its whole life.
  static int argc = 1;
  static char name[] = "vantreo_tests";
  static char* argv[] = {name, nullptr};
  static QCoreApplication application(argc, argv);
}

bool WaitFor(const std::function<bool()>& done, int timeoutMs) {
  // A running timer wakes the blocking event wait regularly, so the bound holds
  // even when nothing else happens.
  QTimer waker;
  waker.start(10);
  QElapsedTimer clock;
  clock.start();
  // The condition is checked before the clock, so one that already holds succeeds even with a
  // timeout of 0.
  while (!done()) {
    if (clock.hasExpired(timeoutMs)) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  }
  return true;
}

void HandleEventsFor(int milliseconds) {
  WaitFor([] { return false; }, milliseconds);
}

void RecordedEvents::RunOutput(std::string_view piece) {
  outputs.emplace_back(piece);
  order.push_back("output");
}

void RecordedEvents::RunCompleted(const std::string& report, const RunEnd& end) {
  completions.emplace_back(report, end.exitStatus);
  ends.push_back(end);
  order.push_back("completed");
  // Runs last, so the callback already finds this run in all three lists.
  if (onCompleted) onCompleted();
}

std::string RecordedEvents::JoinedOutput() const {
  std::string joined;
  for (const std::string& piece : outputs) joined += piece;
  return joined;
}

}  // namespace vantreo::test
