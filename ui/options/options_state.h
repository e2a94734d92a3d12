#pragma once
// The Options page's values.

#include <array>

#include "ui/options/option_table.h"

namespace vantreo {

struct OptionsLooks {
  std::array<bool, kOptionCount> checked{};  // by WindowOption
  int language = -1;  // entry of the language selector; -1 for none
  int profile = 0;    // entry of the profile selector
};

inline bool Checked(const OptionsLooks& options, WindowOption option) { return options.checked[OptionIndex(option)]; }

}  // namespace vantreo
