#pragma once
// Counting UTF-8 text by characters (Unicode code points), as the dialogs count
// their names, rather than by bytes.

#include <cstddef>
#include <optional>
#include <string>

namespace vantreo {

// The number of code points in text; every byte that does not continue a
// multi-byte sequence starts a new one.
std::size_t CodePointCount(const std::string& text);

// text without its last n code points; nothing when it holds fewer than n.
std::optional<std::string> DropLastCodePoints(const std::string& text, std::size_t n);

}  // namespace vantreo
