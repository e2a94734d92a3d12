#pragma once
// The Options page's values.

#include <array>
#include <cstddef>

namespace vantreo {

// The check boxes of the Options page (see option_table.h).
inline constexpr std::size_t kOptionCount = 4;

struct OptionsLooks {
  std::array<bool, kOptionCount> checked{};  // by WindowOption
  int language = -1;  // entry of the language selector; -1 for none
  int profile = 0;    // entry of the profile selector
};

}  // namespace vantreo
