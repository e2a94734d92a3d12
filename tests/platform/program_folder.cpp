/*
 * Fills the running test executable's folder with a language file, either the given bytes or a
 * copy from the build, and with fresh links to two libraries, then returns its path.
 */
#include "program_folder.h"

#include <QCoreApplication>

#include <filesystem>
#include <fstream>

namespace vantreo::test {

std::string PrepareProgramFolder(const std::optional<std::string>& languageFile) {
  const std::filesystem::path folder = QCoreApplication::applicationDirPath().toStdString();
  const std::filesystem::path languages = folder / "Languages";
  if (languageFile) {
    std::ofstream(languages, std::ios::binary | std::ios::trunc) << *languageFile;
  } else {
    std::filesystem::copy_file(VANTREO_BIN_DIR "/Languages", languages,
                               std::filesystem::copy_options::overwrite_existing);
  }
  for (const char* library : {"libTicklet.so", "libTickletRuntime.so"}) {
    // create_symlink fails on a name that exists, so a link left by an earlier run is removed
    // first; a missing one is no error.
    std::error_code ignored;
    std::filesystem::remove(folder / library, ignored);
    std::filesystem::create_symlink(std::filesystem::path(VANTREO_BIN_DIR) / library, folder / library);
  }
  return folder.string();
}

}  // namespace vantreo::test
