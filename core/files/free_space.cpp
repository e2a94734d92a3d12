#include "core/files/free_space.h"

#include <cstdint>
#include <filesystem>
#include <system_error>

namespace vantreo {
namespace {

// An encoder's writes fail once less than a write buffer is left.
constexpr std::uintmax_t kNearlyFull = 256 * 1024;

}  // namespace

bool FileSystemFull(const std::string& folder) {
  std::error_code error;
  const std::filesystem::space_info space = std::filesystem::space(folder.empty() ? "." : folder, error);
  return !error && space.available < kNearlyFull;
}

}  // namespace vantreo
