#include "core/files/destination_check.h"

#include <filesystem>
#include <system_error>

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
  return error ? DestinationCheck::NotAFolder : DestinationCheck::Usable;
}

}  // namespace vantreo
