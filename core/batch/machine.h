#pragma once
// How many encoding runs a batch of several files at once runs side by side
// on this machine.

#include <cstddef>
#include <cstdint>

#include "core/media/output_profile.h"

namespace vantreo {

// One encoder per core: with fewer, a core idles while an encoder waits on
// its own serial part (reading and scaling the picture); no more than the
// available memory holds of encoders that take memoryPerEncoder bytes each;
// at least one. A memory of 0 is unknown and sets no limit.
std::size_t EncodersForMachine(unsigned cores, std::uint64_t availableMemory, std::uint64_t memoryPerEncoder);


}  // namespace vantreo
