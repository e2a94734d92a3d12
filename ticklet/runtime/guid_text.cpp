/*
 * Converts identifiers to and from the 38-character braced text form. GuidText prints upper-case
 * hex, while ParseGuid checks the braces and dashes first and then has ParseHex read the five
 * digit groups between them, so whatever GuidText writes reads back as the same identifier.
 */
#include "guid_text.h"

#include <cstdint>
#include <cstdio>

namespace ticklet {
namespace {

// {8-4-4-4-12}: 36 characters between the braces.
constexpr std::size_t kGuidTextLength = 38;

// Takes digits of either case and gives nothing at the first other character. There is no overflow
// check: the longest group passed here has 12 digits, 48 bits.
std::optional<uint64_t> ParseHex(std::string_view digits) {
  uint64_t value = 0;
  for (const char c : digits) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (digit < 0) return std::nullopt;
    value = value * 16 + static_cast<uint64_t>(digit);
  }
  return value;
}

}  // namespace

std::string GuidText(const TickletGuid& guid) {
  char text[kGuidTextLength + 1];
  std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                static_cast<unsigned>(guid.data1), guid.data2, guid.data3, guid.data4[0], guid.data4[1],
                guid.data4[2], guid.data4[3], guid.data4[4], guid.data4[5], guid.data4[6], guid.data4[7]);
  return text;
}

std::optional<TickletGuid> ParseGuid(std::string_view text) {
  // The length test comes first because the fixed positions after it would otherwise reach past a
  // shorter text.
  if (text.size() != kGuidTextLength || text.front() != '{' || text.back() != '}' || text[9] != '-' ||
      text[14] != '-' || text[19] != '-' || text[24] != '-') {
    return std::nullopt;
  }
  const auto d1 = ParseHex(text.substr(1, 8));
  const auto d2 = ParseHex(text.substr(10, 4));
  const auto d3 = ParseHex(text.substr(15, 4));
  const auto d4 = ParseHex(text.substr(20, 4));
  const auto d5 = ParseHex(text.substr(25, 12));
  if (!d1 || !d2 || !d3 || !d4 || !d5) return std::nullopt;
  TickletGuid guid{};
  guid.data1 = static_cast<uint32_t>(*d1);
  guid.data2 = static_cast<uint16_t>(*d2);
  guid.data3 = static_cast<uint16_t>(*d3);
  guid.data4[0] = static_cast<uint8_t>(*d4 >> 8);
  guid.data4[1] = static_cast<uint8_t>(*d4);
  // The last group holds six bytes, highest first: i = 0 shifts by 40 bits, i = 5 by none.
  for (int i = 0; i < 6; ++i) guid.data4[2 + i] = static_cast<uint8_t>(*d5 >> (8 * (5 - i)));
  return guid;
}

}  // namespace ticklet
