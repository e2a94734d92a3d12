/*
 * Makes a randomly named temporary folder, copies the language file into it on request, and on
 * destruction returns to the remembered current folder before deleting it.
 */
#include "program_folder.h"

#include <random>
#include <stdexcept>

namespace vantreo::test {

ProgramFolder::ProgramFolder(bool withLanguageFile) : previousCurrent_(std::filesystem::current_path()) {
  std::random_device random;
  for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
    const auto candidate = std::filesystem::temp_directory_path() / ("vantreo-startup-" + std::to_string(random()));
    // create_directory returns false for an existing folder, so another number is tried.
    if (std::filesystem::create_directory(candidate)) path_ = candidate;
  }
  if (path_.empty()) throw std::runtime_error("cannot create a temporary folder");
  if (withLanguageFile)
    std::filesystem::copy_file(std::filesystem::path(VANTREO_SOURCE_DIR) / "lang" / "Languages", path_ / "Languages");
}

ProgramFolder::~ProgramFolder() {
  // The error_code overloads report failures here instead of throwing from the destructor.
  std::error_code ignored;
  std::filesystem::current_path(previousCurrent_, ignored);
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace vantreo::test
