/*
 * Orders waiting jobs by estimated cost and divides cores by the same estimate. The queue's sorted
 * set gives the order and its map finds a job's entry again, so both must change together.
 */
#include "core/batch/encoding_schedule.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace vantreo {

double EncodingCost(const Job& job) {
  // A job without media information costs 0.
  const double seconds = job.media ? job.media->durationSeconds : 0;
  return seconds * static_cast<double>(job.size.width) * static_cast<double>(job.size.height);
}

void EncodingQueue::Push(std::size_t job, double cost) {
  // A job pushed again moves to its new place instead of waiting twice.
  Erase(job);
  // The smallest key leaves first, so costs 50 and 80 become -50 and -80 and the 80 goes first.
  const double key = costliestFirst_ ? -cost : 0;
  waiting_.emplace(key, job);
  keys_[job] = key;
}

void EncodingQueue::Erase(std::size_t job) {
  const auto known = keys_.find(job);
  if (known == keys_.end()) return;
  waiting_.erase({known->second, job});
  keys_.erase(known);
}

std::optional<std::size_t> EncodingQueue::Pop() {
  if (waiting_.empty()) return std::nullopt;
  const std::size_t job = waiting_.begin()->second;
  Erase(job);
  return job;
}

unsigned EncoderThreads(const std::vector<Job>& jobs, std::size_t index, std::size_t encodersAtOnce, unsigned cores,
                        bool poolIgnoresCpuSet) {
  if (!poolIgnoresCpuSet || cores == 0) return 0;
  std::vector<double> others;
  for (std::size_t i = 0; i < jobs.size(); ++i)
    if (i != index && jobs[i].outcome == JobOutcome::Pending) others.push_back(EncodingCost(jobs[i]));
  const std::size_t alongside = std::min(others.size(), encodersAtOnce > 0 ? encodersAtOnce - 1 : 0);
  if (alongside == 0) return cores;
  std::partial_sort(others.begin(), others.begin() + static_cast<std::ptrdiff_t>(alongside), others.end(),
                    std::greater<>());
  const double own = EncodingCost(jobs[index]);
  double together = own;
  for (std::size_t i = 0; i < alongside; ++i) together += others[i];
  if (together <= 0) return cores;
  // With 16 cores, an own cost of 100 and 300 alongside, 16 * 100 / 400 gives 4 threads.
  const auto threads = static_cast<unsigned>(std::lround(cores * own / together));
  return std::clamp(threads, 1u, cores);
}

}  // namespace vantreo
