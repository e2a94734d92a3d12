/*
 * Asks the kernel afresh on each call for the cores and memory at hand.
 */
#include "platform/processes/machine_probe.h"

#include <sched.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>

namespace vantreo {

unsigned UsableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<unsigned>(CPU_COUNT(&set));
  // This may give 0 when the count is unknown.
  return std::thread::hardware_concurrency();
}

std::uint64_t AvailableMemory() {
  constexpr std::string_view kField = "MemAvailable:";
  std::ifstream meminfo("/proc/meminfo");
  // The field is in kB: "MemAvailable: 2048 kB" gives 2048 * 1024 = 2097152 bytes, as strtoull
  // skips the blanks and stops at the unit.
  for (std::string line; std::getline(meminfo, line);)
    if (line.starts_with(kField)) return std::strtoull(line.c_str() + kField.size(), nullptr, 10) * 1024;
  return 0;
}

}  // namespace vantreo
