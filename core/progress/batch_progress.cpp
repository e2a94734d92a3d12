/*
 * Keeps running sums of the time encoded and the time expected, so reading them needs no loop. A
 * change to a file moves a sum by the difference from its old value, so the sum is updated before
 * the entry. The lists share one index, which stays valid after Forget.
 */
#include "core/progress/batch_progress.h"

#include <algorithm>
#include <cmath>

namespace vantreo {
namespace {

double Seconds(double value) { return std::isfinite(value) && value > 0 ? value : 0; }

}  // namespace

BatchProgress::BatchProgress(std::vector<double> durations) {
  // The entries must exist first, since SetDuration ignores an index out of range.
  Grow(durations.size());
  for (std::size_t i = 0; i < durations.size(); ++i) SetDuration(i, durations[i]);
}

void BatchProgress::Grow(std::size_t count) {
  durations_.resize(durations_.size() + count, 0);
  positions_.resize(durations_.size(), 0);
  done_.resize(durations_.size(), false);
  gone_.resize(durations_.size(), false);
}

void BatchProgress::SetDuration(std::size_t index, double seconds) {
  if (index >= durations_.size() || done_[index]) return;
  total_ += Seconds(seconds) - durations_[index];
  durations_[index] = Seconds(seconds);
  // A position past a shortened duration is pulled back: 40 becomes 30 when the duration drops to
  // 30.
  Place(index, std::min(positions_[index], durations_[index]));
}

void BatchProgress::Place(std::size_t index, double seconds) {
  position_ += seconds - positions_[index];
  positions_[index] = seconds;
}

void BatchProgress::SetPosition(std::size_t index, double seconds) {
  if (index >= positions_.size() || done_[index] || !std::isfinite(seconds)) return;
  // A file's time may pass its duration, which is cut to whole seconds.
  Place(index, std::max(positions_[index], std::min(seconds, durations_[index])));
}

void BatchProgress::Finish(std::size_t index) {
  if (index >= positions_.size() || done_[index]) return;
  done_[index] = true;
  ++finished_;
  Place(index, durations_[index]);
}

void BatchProgress::Forget(std::size_t index) {
  if (index >= positions_.size() || gone_[index]) return;
  total_ -= durations_[index];
  durations_[index] = 0;
  Place(index, 0);
  if (done_[index]) --finished_;
  // Being done makes later SetDuration, SetPosition and Finish calls leave the zeros alone.
  done_[index] = true;
  gone_[index] = true;
  ++forgotten_;
}

}  // namespace vantreo
