#pragma once
// Messages that list files: a short list stands in the message itself; a long
// one is shortened there and given whole in the message's details, which
// scroll, so that the box fits the screen however many files there are.

#include <cstddef>
#include <string>
#include <vector>

namespace vantreo {

// Files listed in a message itself; beyond that the message shortens the list.
inline constexpr std::size_t kFailuresListedInTheMessage = 10;

// Whether a list of that many files goes whole into the details only.
bool ListGoesIntoDetails(std::size_t count);

// A list of file names, one a line, as a message shows it: all of them, or
// the first kFailuresListedInTheMessage and a line "…" when the list goes
// into the details.
std::string ShortenedList(const std::vector<std::string>& names);

// The names, one a line: the details of a shortened list.
std::string WholeList(const std::vector<std::string>& names);

// A text of the language file with its line breaks as "\n".
std::string WithLineFeeds(const std::string& text);

}  // namespace vantreo
