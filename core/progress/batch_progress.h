#pragma once
// The progress of a whole batch whose files may be encoded side by side: the
// sum of the files' positions against the sum of their durations.

#include <cstddef>
#include <vector>

namespace vantreo {

class BatchProgress {
 public:
  // The durations (seconds) of the files the batch encodes.
  explicit BatchProgress(std::vector<double> durations);

  // The encoder of file index has reached seconds (never moves it back).
  void SetPosition(std::size_t index, double seconds);
  // File index has ended, converted or not: it counts with its whole duration.
  void Finish(std::size_t index);

  double Position() const;
  double Total() const { return total_; }
  std::size_t Finished() const;

 private:
  std::vector<double> durations_;
  std::vector<double> positions_;
  std::vector<bool> done_;
  double total_ = 0;
};

}  // namespace vantreo
