// One file given under several names, told by its device and inode as the
// system gives them: real files, hard and symbolic links, a pipe and paths
// that name nothing.

#include "core/files/paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/files/posix_file_identities.h"
#include "support/file_kinds.h"

namespace vantreo {
namespace {

class FileKinds : public test::FileKindsFolder {
 protected:
  std::vector<std::string> DistinctFiles(const std::vector<std::string>& paths) {
    return vantreo::DistinctFiles(paths, identities_);
  }

  PosixFileIdentities identities_;
};

// One file under several names is kept once, at its first name: by the
// file itself where it exists, by the path's text where it does not.
TEST_F(FileKinds, DistinctFilesKeepsTheFirstNameOfEachFileInOrder) {
  folder_.Write("other.avi", "y");
  folder_.Write("copy.avi", "x");  // the same bytes as file.avi, another file
  std::filesystem::create_hard_link(Path("file.avi"), Path("hard link"));
  std::filesystem::create_symlink(Path("missing"), Path("second dangling"));
  const std::string file = Path("file.avi"), other = Path("other.avi");
  const struct {
    const char* name;
    std::vector<std::string> paths;
    std::vector<std::string> distinct;
  } cases[] = {
      {"none", {}, {}},
      {"different files in their order", {other, file, Path("copy.avi")}, {other, file, Path("copy.avi")}},
      {"the same path twice", {file, other, file}, {file, other}},
      {"another spelling", {file, folder_.path().string() + "/./folder/../file.avi"}, {file}},
      {"a double slash", {folder_.path().string() + "//file.avi", file}, {folder_.path().string() + "//file.avi"}},
      {"a symbolic link after its target", {file, Path("link to file")}, {file}},
      {"a symbolic link before its target", {Path("link to file"), other, file}, {Path("link to file"), other}},
      {"a hard link", {Path("hard link"), file}, {Path("hard link")}},
      {"a missing file twice", {Path("missing.avi"), Path("missing.avi")}, {Path("missing.avi")}},
      {"a missing file spelt twice", {Path("missing.avi"), Path("folder/../missing.avi")}, {Path("missing.avi")}},
      {"two missing files", {Path("a.avi"), Path("b.avi")}, {Path("a.avi"), Path("b.avi")}},
      {"dangling links to one missing file are names apart",
       {Path("dangling"), Path("second dangling"), Path("missing")},
       {Path("dangling"), Path("second dangling"), Path("missing")}},
      {"a missing file and an existing one", {Path("missing.avi"), file, Path("missing.avi")}, {Path("missing.avi"), file}},
      {"a folder and a pipe", {Path("folder"), Path("pipe"), Path("link to folder"), Path("pipe")},
       {Path("folder"), Path("pipe")}},
  };
  for (const auto& c : cases) EXPECT_EQ(DistinctFiles(c.paths), c.distinct) << c.name;
}

TEST_F(FileKinds, DistinctFilesOfThousandsOfPaths) {
  std::vector<std::string> paths, expected;
  for (int i = 0; i < 3000; ++i) {
    const std::string name = "clip" + std::to_string(i) + ".avi";
    if (i % 2 == 0) folder_.Write(name, "");
    paths.push_back(Path(name));
    expected.push_back(Path(name));
  }
  // Each again, under another spelling, after all of them.
  for (int i = 0; i < 3000; ++i) paths.push_back(folder_.path().string() + "/./clip" + std::to_string(i) + ".avi");
  EXPECT_EQ(DistinctFiles(paths), expected);
}

}  // namespace
}  // namespace vantreo
