#pragma once
// Running Qt's event loop from GoogleTest cases, always with a bound.

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/batch/runner.h"

namespace vantreo::test {

// A bound for waits on conditions that come quickly on an idle machine: it
// only ends a test that would hang, so it is generous enough for a machine
// under heavy load.
inline constexpr int kConditionCeilingMs = 120000;

// Creates the one QCoreApplication of the test program, once.
void EnsureCoreApplication();

// Handles events until done() holds or timeoutMs have passed; returns done().
bool WaitFor(const std::function<bool()>& done, int timeoutMs = kConditionCeilingMs);

// Handles events for milliseconds, whatever arrives.
void HandleEventsFor(int milliseconds);

// Records the events of a runner in arrival order.
class RecordedEvents : public RunnerListener {
 public:
  void RunOutput(std::string_view piece) override;
  void RunCompleted(const std::string& report, const RunEnd& end) override;

  std::vector<std::string> outputs;
  std::vector<std::pair<std::string, int>> completions;  // each report with its exit status
  std::vector<RunEnd> ends;                              // how each run ended
  // "output" and "completed", in the order the events came.
  std::vector<std::string> order;
  // Called after a completion is recorded.
  std::function<void()> onCompleted;

  std::string JoinedOutput() const;
  std::size_t EventCount() const { return order.size(); }
};

}  // namespace vantreo::test
