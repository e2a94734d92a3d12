#pragma once
// What the main window knows about the batch it runs: the source of every
// caption and look of the run. Nothing of it is read back from the widgets.

#include <cstddef>
#include <map>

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
  // The files being encoded, by their place in the batch, with the seconds
  // their encoder has reached: each shows its own percentage in the queue.
  std::map<std::size_t, double> encoding;
  // An encoding run has begun in this batch.
  bool encodingBegan = false;
  // When the remaining time is reckoned from: the batch's first encoding run.
  RunClock::TimePoint started{};
  // When the batch began: the elapsed time shown.
  RunClock::TimePoint batchStarted{};
};

}  // namespace vantreo
