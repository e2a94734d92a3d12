// What the machine gives the program: the cores it may run on and the memory
// it may take, and the encoders those suit.

#include <gtest/gtest.h>

#include <sched.h>

#include <vector>

#include "core/batch/machine.h"
#include "core/media/output_profile.h"
#include "platform/processes/machine_probe.h"

namespace vantreo {
namespace {

std::size_t EncodersForThisMachine(const OutputProfile& profile) {
  return EncodersForMachine(UsableCores(), AvailableMemory(), profile.encoderMemory);
}

TEST(Memory, ThisMachineSaysWhatItHasAvailable) {
  EXPECT_GT(AvailableMemory(), 0u) << "this machine's /proc/meminfo names the available memory";
  EXPECT_GE(EncodersForThisMachine(DefaultOutputProfile()), 1u);
}

// A process held to some of the cores (taskset, a container's cpuset) runs
// as many encoders as those cores suit, not as many as the machine's.
TEST(Cores, TheEncodersSuitTheCoresTheProcessMayRunOn) {
  cpu_set_t all;
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  EXPECT_EQ(UsableCores(), static_cast<unsigned>(CPU_COUNT(&all)));
  std::vector<int> cores;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
    if (CPU_ISSET(cpu, &all)) cores.push_back(cpu);
  for (std::size_t count : {std::size_t{1}, std::size_t{2}}) {
    if (cores.size() < count) continue;
    cpu_set_t some;
    CPU_ZERO(&some);
    for (std::size_t i = 0; i < count; ++i) CPU_SET(cores[i], &some);
    ASSERT_EQ(sched_setaffinity(0, sizeof some, &some), 0);
    EXPECT_EQ(UsableCores(), count);
    EXPECT_LE(EncodersForThisMachine(DefaultOutputProfile()), count);
  }
  ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
}

}  // namespace
}  // namespace vantreo
