#pragma once
// What the main window knows about the batch it runs: the source of every
// caption and look of the run. Nothing of it is read back from the widgets.

#include <cstddef>
#include <map>
#include <optional>

#include "core/progress/run_time.h"

namespace vantreo {

enum class RunPhase {
  Idle,        // no batch has run, the queue changed since, the last request was refused,
               // or the encoder could not start
  Converting,  // a batch runs (its information runs included)
  Finished,
  Cancelled,
  Stopped,     // the batch stopped at a file it cannot convert
};

struct RunState {
  RunPhase phase = RunPhase::Idle;
  // The file the display follows; none with several files at once.
  std::optional<std::size_t> currentJob;
  // With several files at once the display follows the whole batch: bar,
  // percentage and remaining time over the sum of the durations.
  bool wholeBatch = false;
  // It does from the batch's first encoding run on.
  bool batchShown = false;
  // The files being encoded, by their place in the batch, with the seconds
  // their encoder has reached: each shows its own percentage in the queue.
  std::map<std::size_t, double> encoding;
  // The bar's scale: the duration of the file followed (or of the whole
  // batch) and how far the encoder has come in it, never moving back.
  double duration = 0;
  double position = 0;
  // When the elapsed time began: the start of the file's encoding run, or of
  // the batch with several files at once.
  RunClock::TimePoint started{};
  // When the batch began: the elapsed time shown once it has finished.
  RunClock::TimePoint batchStarted{};
};

}  // namespace vantreo
