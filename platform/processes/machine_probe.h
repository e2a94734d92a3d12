#pragma once
// What the machine gives the program: its usable cores and free memory.

#include <cstdint>

namespace vantreo {

// The cores this process may run on (its CPU affinity).
unsigned UsableCores();

// The memory the system can give without swapping ("MemAvailable" of
// /proc/meminfo), in bytes; 0 when it does not say.
std::uint64_t AvailableMemory();

}  // namespace vantreo
