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
  std::size_t Size() const { return waiting_.size(); }

 private:
  // (sort key, job): the key is the negated cost, or 0 in batch order.
  std::set<std::pair<double, std::size_t>> waiting_;
  std::map<std::size_t, double> keys_;  // job -> its key, while it waits
  bool costliestFirst_;
};

// The threads for the encoder of jobs[index] as it starts, the others that
// are not finished running or waiting (EncodeOptions::threads). An encoder
// that keeps to the program's CPU set (x264, and the decoders) chooses its
// own: 0. With several at once the system shares the cores among their
// threads, and the cores a finished encoder frees go to those left running,
// where a fixed share would leave them idle while the slowest files end on
// one thread each (eight 720p clips of unequal grain through "iPhone and
// iPad HD": 6.71 s with one thread each, 5.82 s with their own choice; see
// bench/pieces). One whose thread pool ignores the CPU set (x265) is held
// to it by number: the cores in proportion to its share of the work of the
// files that run with it (the costliest of the unfinished ones, as many as
// run at once), at least one, all of them alone. 0 as well when the cores
// are unknown.
unsigned EncoderThreads(const std::vector<Job>& jobs, std::size_t index, std::size_t encodersAtOnce, unsigned cores,
                        bool poolIgnoresCpuSet);

}  // namespace vantreo
