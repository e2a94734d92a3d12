#pragma once
// The lines the command line prints: one per file as it ends, a live bar of
// the whole batch on a terminal, and the failed files at the end.

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/batch/batch.h"
#include "core/i18n/text_lookup.h"

namespace vantreo {

// "[3/8] /in/a.avi -> /out/a.mp4" and what became of it: converted, failed
// (with the failure text) or kept.
std::string FileLine(const TextLookup& texts, const std::vector<Job>& jobs, std::size_t index);

// "[#########-----------]  45%  3/8  00:01:05 left", width characters of bar.
std::string BarLine(double position, double total, std::size_t finished, std::size_t count,
                    std::int32_t remainingSeconds, std::size_t width = 30);

// Seconds still to go when position of total took elapsed seconds; 0 until
// anything has been done.
std::int32_t RemainingSeconds(double position, double total, double elapsedSeconds);

}  // namespace vantreo
