/*
 * Builds newline-separated file lists for messages and evens out line breaks, keeping no state
 * between calls.
 */
#include "ui/window/file_list_message.h"

namespace vantreo {

bool ListGoesIntoDetails(std::size_t count) { return count > kFailuresListedInTheMessage; }

std::string ShortenedList(const std::vector<std::string>& names) {
  if (!ListGoesIntoDetails(names.size())) return WholeList(names);
  // More than ten names are certain here, so the range stays inside the vector: 11 names give ten
  // lines and the ellipsis line.
  const std::vector<std::string> first(names.begin(), names.begin() + kFailuresListedInTheMessage);
  return WholeList(first) + "\n\xE2\x80\xA6";
}

std::string WholeList(const std::vector<std::string>& names) {
  std::string list;
  for (const std::string& name : names) list += (list.empty() ? "" : "\n") + name;
  return list;
}

std::string WithLineFeeds(const std::string& text) {
  std::string result;
  // A \r is dropped only when \n follows it: "a\r\nb" becomes "a\nb", while a lone or final \r
  // stays.
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) result += text[i];
  return result;
}

}  // namespace vantreo
