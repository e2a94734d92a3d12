/*
 * Copies a modification time through error codes: a failed read returns before the target is
 * touched, a failed write returns false.
 */
#include "core/files/file_times.h"

#include <filesystem>
#include <system_error>

namespace vantreo {

bool CopyModificationTime(const std::string& source, const std::string& to) {
  std::error_code error;
  const std::filesystem::file_time_type time = std::filesystem::last_write_time(source, error);
  if (error) return false;
  std::filesystem::last_write_time(to, time, error);
  return !error;
}

}  // namespace vantreo
