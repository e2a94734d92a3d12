#pragma once
// What became of a file, and why, as fixed words for scripts and the batch
// log: the same in every language, so that they can be searched for.

#include <string>

#include "core/batch/job.h"

namespace vantreo {

// "converted", "failed", "skipped", "removed" ("pending" before the file has an outcome).
std::string OutcomeName(JobOutcome outcome);

// "unreadable_source", "same_file", ...: why a batch stopped or a source was refused.
std::string StopReasonName(StopReason reason);

// Why a file failed or was kept: "encoding_failed", "stalled", ...,
// "output_exists"; "" for a converted file.
std::string ReasonName(const Job& job);

// The words that go with the reason: for a failed encoding its
// FailureDetail, for a source that could not be converted what the encoder
// said of it; "" when there are none.
std::string ReasonDetail(const Job& job);

}  // namespace vantreo
