#pragma once
// Text between two markers, the way every parser of the encoder's console text
// picks its fields.

#include <string>
#include <string_view>

namespace vantreo {

// Finds the first line holding startMarker followed later on the same line by
// endMarker, and returns the text between the leftmost start marker on that
// line and the last end marker after it (greedy). In a marker "." stands for
// any one character except a line break; every other character stands for
// itself. Lines end at CR, LF or CR LF; nothing matches across them. Returns
// "0" when nothing matches. Runs in time linear in the text size.
std::string RegexCapture(std::string_view text, std::string_view startMarker,
                         std::string_view endMarker);

}  // namespace vantreo
