#pragma once
// Many small, real clips for the benchmarks of a long queue: a few short
// clips of different pictures made once with the encoder, then copied under
// as many names as asked (copies, not links: each is a file of its own).

#include <optional>
#include <string>
#include <vector>

namespace vantreo::bench {

// count clips in folder (made when missing), named clip00000.mkv on; nothing
// when the encoder could not make them.
std::optional<std::vector<std::string>> SmallClips(const std::string& folder, int count);

}  // namespace vantreo::bench
