/*
 * Counts and cuts UTF-8 at non-continuation bytes without validating it; cuts walk back from the
 * end.
 */
#include "lang/code_points.h"

namespace vantreo {
std::size_t CodePointCount(std::string_view text) {
  std::size_t count = 0;
  for (char c : text)
    if (!IsContinuationByte(c)) ++count;
  return count;
}

std::optional<std::string> DropLastCodePoints(const std::string& text, std::size_t n) {
  std::size_t end = text.size();
  for (std::size_t dropped = 0; dropped < n; ++dropped) {
    // Dropping exactly every character still gives an empty string, not nullopt.
    if (end == 0) return std::nullopt;
    // With "aé", end goes from 3 past the continuation byte to 1.
    do --end;
    while (end > 0 && IsContinuationByte(text[end]));
  }
  return text.substr(0, end);
}

std::string LastCodePoints(const std::string& text, std::size_t n) {
  std::size_t start = text.size();
  for (std::size_t taken = 0; taken < n && start > 0; ++taken) {
    do --start;
    while (start > 0 && IsContinuationByte(text[start]));
  }
  // When n is 0, start equals size(), which substr accepts.
  return text.substr(start);
}

}  // namespace vantreo
