#pragma once
// The progress of a whole batch whose files may be encoded side by side: the
// sum of the files' positions against the sum of their durations. A batch
// may grow while it runs: files join with a duration of 0 until it is known.

#include <cstddef>
#include <vector>

namespace vantreo {

class BatchProgress {
 public:
  BatchProgress() = default;
  // The durations (seconds) of the files the batch encodes.
  explicit BatchProgress(std::vector<double> durations);

  // Files join the batch, with no duration yet.
  void Grow(std::size_t count);
  // The duration of file index, once its information is read; ignored once
  // the file has ended.
  void SetDuration(std::size_t index, double seconds);
  // The encoder of file index has reached seconds (never moves it back).
  void SetPosition(std::size_t index, double seconds);
  // File index has ended, converted or not: it counts with its whole duration.
  void Finish(std::size_t index);
  // File index has left the batch: it counts no more, neither its time nor
  // itself.
  void Forget(std::size_t index);

  double Position() const { return position_; }
  double Total() const { return total_; }
  std::size_t Finished() const { return finished_; }
  // The files that count: all but those forgotten.
  std::size_t Files() const { return durations_.size() - forgotten_; }

 private:
  void Place(std::size_t index, double seconds);

  std::vector<double> durations_;
  std::vector<double> positions_;
  std::vector<bool> done_;
  std::vector<bool> gone_;
  double total_ = 0;
  double position_ = 0;
  std::size_t finished_ = 0;
  std::size_t forgotten_ = 0;
};

}  // namespace vantreo
