/*
 * Settles an encoding run by renaming its temporary file over the output or deleting it.
 */
#include "convert/encoding_output.h"

#include <filesystem>
#include <system_error>

namespace vantreo {

std::string TemporaryOutputPath(const std::string& output) { return output + ".part"; }

bool CommitEncodingOutput(const std::string& output, int exitStatus) {
  const std::string temporary = TemporaryOutputPath(output);
  std::error_code error;
  // A failed file_size returns the largest value, which passes the "> 0" test, so error must be
  // checked after it.
  const bool written = exitStatus == 0 && std::filesystem::is_regular_file(temporary, error) &&
                       std::filesystem::file_size(temporary, error) > 0 && !error;
  if (written) {
    std::filesystem::rename(temporary, output, error);
    if (!error) return true;
  }
  // Also reached when the rename fails.
  DiscardTemporaryOutput(output);
  return false;
}

void DiscardTemporaryOutput(const std::string& output) {
  std::error_code error;
  std::filesystem::remove(TemporaryOutputPath(output), error);
}

}  // namespace vantreo
