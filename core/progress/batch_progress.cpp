/*
 * Keeps one slot per file in parallel vectors, so encoders running side by side can report in any
 * order, each to its own index. The total is fixed at construction, while the position and the
 * finished count are summed afresh on each call.
 */
#include "core/progress/batch_progress.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace vantreo {

BatchProgress::BatchProgress(std::vector<double> durations)
    : durations_(std::move(durations)), positions_(durations_.size(), 0), done_(durations_.size(), false) {
  // One NaN or infinite duration would spoil every later sum, so it counts as 0: {60, NaN, 30}
  // totals 90.
  for (double& duration : durations_)
    if (!std::isfinite(duration) || duration < 0) duration = 0;
  total_ = std::accumulate(durations_.begin(), durations_.end(), 0.0);
}

void BatchProgress::SetPosition(std::size_t index, double seconds) {
  // An infinite time would otherwise be cut to the duration and fill the slot.
  if (index >= positions_.size() || done_[index] || !std::isfinite(seconds)) return;
  // A file's time may pass its duration, which is cut to whole seconds.
  positions_[index] = std::max(positions_[index], std::min(seconds, durations_[index]));
}

void BatchProgress::Finish(std::size_t index) {
  if (index >= positions_.size() || done_[index]) return;
  done_[index] = true;
  positions_[index] = durations_[index];
}

std::size_t BatchProgress::Finished() const {
  return static_cast<std::size_t>(std::count(done_.begin(), done_.end(), true));
}

double BatchProgress::Position() const { return std::accumulate(positions_.begin(), positions_.end(), 0.0); }

}  // namespace vantreo
