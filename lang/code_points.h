#pragma once
// Counting UTF-8 text by characters (Unicode code points) rather than by bytes,
// wherever a rule counts characters.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vantreo {

// A byte that continues a multi-byte UTF-8 sequence.
inline bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The number of code points in text; every byte that does not continue a
// multi-byte sequence starts a new one.
std::size_t CodePointCount(std::string_view text);

// text without its last n code points; nothing when it holds fewer than n.
std::optional<std::string> DropLastCodePoints(const std::string& text, std::size_t n);

// The last n code points of text; the whole text when it holds fewer.
std::string LastCodePoints(const std::string& text, std::size_t n);

}  // namespace vantreo
