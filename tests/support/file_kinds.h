#pragma once
// A temporary folder with one of each kind of thing a path can name: a
// file, a folder, symbolic links to each and one that leads nowhere, and a
// pipe.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "support/temp_folder.h"

namespace vantreo::test {

class FileKindsFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.Write("file.avi", "x");
    std::filesystem::create_directory(Path("folder"));
    std::filesystem::create_symlink(Path("missing"), Path("dangling"));
    std::filesystem::create_symlink(Path("file.avi"), Path("link to file"));
    std::filesystem::create_symlink(Path("folder"), Path("link to folder"));
    ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0600), 0);
  }
  std::string Path(const std::string& name) const { return (folder_.path() / name).string(); }

  TempFolder folder_;
};

}  // namespace vantreo::test
