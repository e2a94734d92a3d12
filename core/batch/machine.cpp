/*
 * Takes the smaller of cores and memory shares: 8 cores with 10 GiB at 3 GiB each give 3 encoders.
 */
#include "core/batch/machine.h"

#include <algorithm>

namespace vantreo {

std::size_t EncodersForMachine(unsigned cores, std::uint64_t availableMemory, std::uint64_t memoryPerEncoder) {
  std::size_t encoders = std::max(1u, cores);
  if (availableMemory > 0 && memoryPerEncoder > 0)
    encoders = std::min<std::size_t>(encoders, std::max<std::uint64_t>(1, availableMemory / memoryPerEncoder));
  return encoders;
}

}  // namespace vantreo
