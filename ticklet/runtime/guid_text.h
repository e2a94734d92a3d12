#pragma once
// Identifiers as the registry file writes them: {818A1752-319D-4C5C-B6E5-D6AE7B387C67}.

#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "ticklet/ticklet.h"

namespace ticklet {

std::string GuidText(const TickletGuid& guid);

// Reads the braced form, upper or lower case hex digits; nothing for any other text.
std::optional<TickletGuid> ParseGuid(std::string_view text);

inline bool SameGuid(const TickletGuid& a, const TickletGuid& b) {
  return a.data1 == b.data1 && a.data2 == b.data2 && a.data3 == b.data3 &&
         std::memcmp(a.data4, b.data4, sizeof a.data4) == 0;
}

}  // namespace ticklet
