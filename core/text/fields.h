#pragma once
// Small text helpers shared by the parsers of stored and received text.

#include <string>
#include <string_view>
#include <vector>

namespace vantreo {

// The pieces of text between separators; n separators give n + 1 pieces.
std::vector<std::string> SplitFields(std::string_view text, char separator);

// text without the blanks and tabs at its start and end.
std::string Trimmed(std::string_view text);

// Equal when ASCII letters are compared without regard to case; every other
// byte must match exactly.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);

}  // namespace vantreo
