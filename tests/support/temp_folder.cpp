/*
 * Claims a randomly named folder on construction, and removes it with everything in it on
 * destruction.
 */
#include "support/temp_folder.h"

#include <fstream>
#include <random>
#include <stdexcept>

namespace vantreo::test {

TempFolder::TempFolder() {
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    path_ = std::filesystem::temp_directory_path() / ("vantreo-lang-" + std::to_string(random()));
    // False when the name is already taken, so an existing folder is never adopted; another number
    // is tried.
    if (std::filesystem::create_directory(path_)) return;
  }
  throw std::runtime_error("no temporary folder");
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string TempFolder::Write(const std::string& name, const std::string& bytes) const {
  const std::filesystem::path file = path_ / name;
  // The temporary stream closes at the end of this statement, so the bytes are written out before
  // the path is returned.
  std::ofstream(file, std::ios::binary) << bytes;
  return file.string();
}

}  // namespace vantreo::test
