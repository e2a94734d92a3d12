#pragma once
// A batch through the real main window, as a user runs it: the files queued,
// Convert pressed, the event loop turning until the batch has ended, with a
// probe timer that measures how long the loop went without a turn.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/qt_program.h"

namespace vantreo::bench {

// The settings of a new account, but that it opens no web page when a batch
// ends and asks the project site nothing; with severalAtOnce, that option
// set so rather than left to its default. Written before the program reads
// them.
void PrepareAccount(std::optional<bool> severalAtOnce = std::nullopt);

struct WindowBatch {
  bool ended = false;  // the batch ended before the time-out
  double wallSeconds = 0;
  // The CPU time of the window's thread (the event loop's) from the press of
  // Convert to the batch's end.
  double threadCpuSeconds = 0;
  // The longest the event loop went without a turn, beyond the probe's
  // interval, from the press to the end.
  double longestStallMs = 0;
  double longestStallAtSeconds = 0;  // when it ended, from the press
  std::size_t converted = 0;
};

// Starts the program's window on the files (new from PrepareAccount), with
// the destination given, presses Convert and runs the event loop until the
// batch has ended.
WindowBatch ConvertInWindow(const std::vector<std::string>& files, const std::string& destination,
                            double timeoutSeconds);

}  // namespace vantreo::bench
