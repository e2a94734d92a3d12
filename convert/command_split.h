#pragma once
// Command lines are held as one text, as the encoder commands are built; the
// runner splits them into an argument list with the Windows C runtime rules, so
// no shell ever sees them.

#include <string>
#include <vector>

namespace vantreo {

// Splits a command line: blanks and tabs separate arguments; double quotes
// group; 2n backslashes before a quote give n backslashes and the quote groups,
// 2n+1 give n backslashes and a literal quote; other backslashes are literal.
std::vector<std::string> SplitCommandLine(const std::string& commandLine);

// Quotes one argument so that SplitCommandLine gives it back whole and unchanged.
// A text without '"' and without a trailing '\' is simply put between quotes.
std::string QuoteArgument(const std::string& argument);

}  // namespace vantreo
