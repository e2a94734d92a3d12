#pragma once
// Which waiting file is encoded next, and with how many threads.

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "core/batch/job.h"

namespace vantreo {

// What encoding a job costs: its duration times the output's pixels.
double EncodingCost(const Job& job);

// The jobs waiting for their encoding run, in the order they run: batch
// order one at a time; with several at once the costliest first (duration
// times output pixels), so that a long file given last does not run alone at
// the end. Equal costs keep batch order. Files may join at any time.
class EncodingQueue {
 public:
  explicit EncodingQueue(bool costliestFirst = false) : costliestFirst_(costliestFirst) {}

  void Push(std::size_t job, double cost);
  // Takes a job out of the queue; nothing when it does not wait.
  void Erase(std::size_t job);
  // The job to encode next, taken out of the queue; nothing when none waits.
  std::optional<std::size_t> Pop();
  bool Empty() const { return waiting_.empty(); }

 private:
  // (sort key, job): the key is the negated cost, or 0 in batch order.
  std::set<std::pair<double, std::size_t>> waiting_;
  std::map<std::size_t, double> keys_;  // job -> its key, while it waits
  bool costliestFirst_;
};

// The threads for the encoder of jobs[index] as it starts, the others that
// are not finished running or waiting: the cores in proportion to its share
// of the work of the files that run with it (the costliest of the unfinished
// ones, as many as run at once), at least one. An encoder alone, or one whose
// share is all the cores, chooses its own: 0.
unsigned EncoderThreads(const std::vector<Job>& jobs, std::size_t index, std::size_t encodersAtOnce, unsigned cores);

}  // namespace vantreo
