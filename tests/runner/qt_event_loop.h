#pragma once
// Running Qt's event loop from GoogleTest cases, always with a bound.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "model/ports.h"

namespace vantreo::test {

// Creates the one QCoreApplication of the test program, once.
void EnsureCoreApplication();

// Handles events until done() holds or timeoutMs have passed; returns done().
bool WaitFor(const std::function<bool()>& done, int timeoutMs);

// Handles events for milliseconds, whatever arrives.
void HandleEventsFor(int milliseconds);

// Records the events of a runner in arrival order.
class RecordedEvents : public RunnerEvents {
 public:
  void S_Output(const std::string& outputs) override;
  void S_Completed(const std::string& res, int exitStatus) override;

  std::vector<std::string> outputs;
  std::vector<std::pair<std::string, int>> completions;
  // "output" and "completed", in the order the events came.
  std::vector<std::string> order;
  // Called after a completion is recorded.
  std::function<void()> onCompleted;

  std::string JoinedOutput() const;
  std::size_t EventCount() const { return order.size(); }
};

}  // namespace vantreo::test
