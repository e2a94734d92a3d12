/*
 * Turns a chosen, typed or dropped path into the text of a destination folder.
 */
#include "core/queue/destination.h"

#include "core/files/paths.h"

namespace vantreo {

std::string DestinationFromFolder(std::string_view folder) {
  std::string destination(folder);
  // An empty folder becomes "/", the root.
  if (destination.empty() || destination.back() != '/') destination += '/';
  return destination;
}

std::string TypedDestination(std::string_view typed) {
  constexpr std::string_view kSpaces = " \t\n\r\f\v";
  const std::size_t first = typed.find_first_not_of(kSpaces);
  if (first == std::string_view::npos) return {};
  return std::string(typed.substr(first, typed.find_last_not_of(kSpaces) - first + 1));
}

std::optional<std::string> DestinationAsTyped(std::string_view typed, const std::string& home) {
  std::string text = TypedDestination(typed);
  // The empty test must come first, as front() needs a character.
  if (text.empty() || text.front() == '/') return text;
  // With home "/home/u", "~/Videos" becomes "/home/u/Videos"; "~other/x" gives nothing, and so
  // does "~" when home is empty.
  if (!home.empty() && (text == "~" || text.starts_with("~/"))) return home + text.substr(1);
  return std::nullopt;
}

std::optional<std::string> DestinationFromDrop(const std::vector<std::string>& paths) {
  if (paths.empty()) return std::nullopt;
  return PathFolder(paths.front());
}

}  // namespace vantreo
