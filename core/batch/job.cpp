/*
 * Counts a batch's jobs by a single pass over them, passing over those marked Removed.
 */
#include "core/batch/job.h"

#include <algorithm>

namespace vantreo {

std::size_t CountedJobs(const std::vector<Job>& jobs) {
  return static_cast<std::size_t>(
      std::count_if(jobs.begin(), jobs.end(), [](const Job& job) { return job.outcome != JobOutcome::Removed; }));
}

}  // namespace vantreo
