/*
 * Gathers the program, its "Languages" entry and the libraries beside it into one folder and sets
 * the permissions of each explicitly; a failing file operation throws.
 */
#include "program_copy.h"

#include <vector>

namespace vantreo::test {

std::filesystem::path ProgramCopyForEveryone(const std::filesystem::path& program,
                                             const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  using Perms = fs::perms;
  const Perms everyoneReads = Perms::owner_all | Perms::group_read | Perms::group_exec | Perms::others_read |
                              Perms::others_exec;
  const fs::path copy = folder / "program";
  fs::create_directories(copy);
  // Set after creation because the umask applies to new folders: under 077 this one would be
  // closed to other users.
  fs::permissions(copy, everyoneReads);
  std::vector<fs::path> names = {program.filename(), "Languages"};
  // libTicklet.so and its runtime under each of its names (links are copied
  // as the files they point to).
  for (const fs::directory_entry& entry : fs::directory_iterator(program.parent_path())) {
    // rfind from position 0 tests for a prefix only.
    if (entry.path().filename().string().rfind("libTicklet", 0) == 0) names.push_back(entry.path().filename());
  }
  for (const fs::path& name : names) {
    const fs::path source = program.parent_path() / name;
    // A missing file is left out silently, the program itself included.
    if (!fs::exists(source)) continue;
    fs::copy_file(source, copy / name, fs::copy_options::overwrite_existing);
    fs::permissions(copy / name, everyoneReads);
  }
  return copy / program.filename();
}

}  // namespace vantreo::test
