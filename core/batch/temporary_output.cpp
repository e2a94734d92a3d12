#include "core/batch/temporary_output.h"

#include <filesystem>
#include <system_error>

#include "core/files/new_file.h"
#include "core/files/paths.h"

namespace vantreo {

std::optional<TemporaryOutput> TemporaryOutput::Create(const std::string& output) {
  std::optional<std::string> path = CreateNewFile(PathFolder(output), PathFileName(output), ".part");
  if (!path) return std::nullopt;
  return TemporaryOutput(output, std::move(*path));
}

bool TemporaryOutput::Commit(int exitStatus) const {
  std::error_code error;
  const bool written = exitStatus == 0 && std::filesystem::is_regular_file(path_, error) &&
                       std::filesystem::file_size(path_, error) > 0 && !error;
  if (written) {
    std::filesystem::rename(path_, output_, error);
    if (!error) return true;
  }
  Discard();
  return false;
}

void TemporaryOutput::Discard() const {
  std::error_code error;
  std::filesystem::remove(path_, error);
}

}  // namespace vantreo
