/*
 * Counts and cuts UTF-8 text by code points, taking each byte that is not a continuation byte as a
 * start.
 */
#include "queue/code_points.h"

namespace vantreo {
namespace {

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::size_t CodePointCount(const std::string& text) {
  std::size_t count = 0;
  for (char c : text)
    if (!IsContinuationByte(c)) ++count;
  return count;
}

std::optional<std::string> DropLastCodePoints(const std::string& text, std::size_t n) {
  std::size_t end = text.size();
  for (std::size_t dropped = 0; dropped < n; ++dropped) {
    if (end == 0) return std::nullopt;
    // Steps back to a lead byte, so a two-byte "é" goes whole.
    do --end;
    while (end > 0 && IsContinuationByte(text[end]));
  }
  return text.substr(0, end);
}

}  // namespace vantreo
