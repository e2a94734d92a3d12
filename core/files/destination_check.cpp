#include "core/files/destination_check.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "core/files/new_file.h"

namespace vantreo {
namespace {

std::string WithSlash(const std::string& folder) { return !folder.empty() && folder.back() == '/' ? folder : folder + "/"; }

}  // namespace

DestinationCheck CheckDestination(const std::string& destination) {
  if (destination.empty()) return DestinationCheck::Missing;
  const std::string folder = WithSlash(destination);
  std::error_code error;
  // The final "/" makes the look-up follow a link and fail on a file.
  const std::filesystem::file_status status = std::filesystem::status(folder, error);
  // "file/" or "file/sub/": a file stands where a folder should be.
  if (error.value() == ENOTDIR) return DestinationCheck::NotAFolder;
  if (status.type() == std::filesystem::file_type::not_found) return DestinationCheck::Missing;
  // A folder above that may not be entered hides whether it exists: either
  // way nothing can be written there.
  if (error) return DestinationCheck::NotWritable;
  if (!std::filesystem::is_directory(status)) return DestinationCheck::NotAFolder;
  const NewEntry probe = CreateNewFile(folder, "vantreo-write-check", ".tmp");
  if (probe.path.empty()) return DestinationCheck::NotWritable;
  std::filesystem::remove(probe.path, error);
  return DestinationCheck::Usable;
}

DestinationCheck PrepareDestination(const std::string& destination) {
  const DestinationCheck check = CheckDestination(destination);
  if (check != DestinationCheck::Missing) return check;
  std::error_code error;
  std::filesystem::create_directories(WithSlash(destination), error);
  const DestinationCheck created = CheckDestination(destination);
  return created == DestinationCheck::Missing ? DestinationCheck::CannotCreate : created;
}

}  // namespace vantreo
