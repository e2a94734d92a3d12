#include "core/files/destination_check.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "core/files/new_file.h"

namespace vantreo {

// The destination must be a folder that can be listed. Any such folder
// passes, an empty one too: a folder listing always holds the folder itself
// (".") and its parent (".."). A missing folder, a file or a folder without
// read permission fails.
DestinationCheck CheckDestination(const std::string& destination) {
  const bool endsWithSlash = !destination.empty() && destination.back() == '/';
  std::error_code error;
  std::filesystem::directory_iterator listing(destination, error);
  if (!endsWithSlash) return DestinationCheck::NoTrailingSlash;
  if (error) return DestinationCheck::NotAFolder;
  const std::optional<std::string> probe = CreateNewFile(destination, "vantreo-write-check", ".tmp");
  if (!probe) return DestinationCheck::NotWritable;
  std::filesystem::remove(*probe, error);
  return DestinationCheck::Usable;
}

}  // namespace vantreo
