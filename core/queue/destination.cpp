/*
 * Turns a chosen folder or the first dropped path into a destination; an empty folder becomes "/",
 * and a trailing "/" is not doubled.
 */
#include "core/queue/destination.h"

#include "core/files/paths.h"

namespace vantreo {

std::string DestinationFromFolder(std::string_view folder) {
  std::string destination(folder);
  if (destination.empty() || destination.back() != '/') destination += '/';
  return destination;
}

std::optional<std::string> DestinationFromDrop(const std::vector<std::string>& paths) {
  if (paths.empty()) return std::nullopt;
  return PathFolder(paths.front());
}

}  // namespace vantreo
