// Reading a whole file as it stands.

#include "core/files/file_text.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "support/temp_folder.h"

namespace vantreo {
namespace {

using namespace std::string_literals;

// Two readers are held against the same files: ReadWholeFile returns an optional, ReadFileText a
// plain string. They agree on content, but a path that cannot be read is nullopt for the first and
// empty text for the second. Each test gets its own temporary folder to build the files, links and
// pipe it needs.
class FileTextTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return (folder_.path() / name).string(); }
  test::TempFolder folder_;
};

TEST_F(FileTextTest, KeepsEveryByte) {
  // The s suffix keeps the length, so the text does not end at the zero byte. The literal is split
  // after \x1A because the "e" of "end" would otherwise be read as another hex digit.
  const std::string bytes = "a\r\nb\nc\0d§\xFF\x1A" "end"s;
  EXPECT_EQ(ReadWholeFile(folder_.Write("raw", bytes)), bytes);
  EXPECT_EQ(ReadFileText(folder_.Write("raw", bytes)), bytes);
  const std::string large(1 << 20, 'x');
  EXPECT_EQ(ReadFileText(folder_.Write("large", large)), large);
}

TEST_F(FileTextTest, EmptyFileIsReadAsEmpty) {
  // An empty file has a value, the empty string; only ReadWholeFile can tell it from a file that
  // is not there.
  EXPECT_EQ(ReadWholeFile(folder_.Write("empty", "")), std::optional<std::string>(""));
  EXPECT_EQ(ReadFileText(Path("empty")), "");
}

// Only a regular file is read: a folder, a missing path or a pipe (which
// would block the reader) gives nothing.
TEST_F(FileTextTest, WhatIsNoRegularFileGivesNothing) {
  std::filesystem::create_directory(Path("folder"));
  std::filesystem::create_symlink(Path("missing"), Path("dangling"));
  // Nobody opens the pipe for writing, so a plain blocking open for reading would wait forever and
  // hang the test.
  ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0600), 0);
  for (const std::string& path : {Path("missing"), Path("folder"), Path("dangling"), Path("pipe"), std::string()}) {
    EXPECT_EQ(ReadWholeFile(path), std::nullopt) << path;
    EXPECT_EQ(ReadFileText(path), "") << path;
  }
}

TEST_F(FileTextTest, ALinkIsReadAsTheFileItNames) {
  folder_.Write("target", "text");
  std::filesystem::create_symlink(Path("target"), Path("link"));
  EXPECT_EQ(ReadWholeFile(Path("link")), std::optional<std::string>("text"));
}

TEST_F(FileTextTest, AnUnreadableFileGivesNothing) {
  if (geteuid() == 0) GTEST_SKIP() << "the superuser reads every file";
  const std::string path = folder_.Write("locked", "secret");
  // The permissions need no restoring, since removing a file depends on the rights of its folder.
  std::filesystem::permissions(path, std::filesystem::perms::none);
  EXPECT_EQ(ReadWholeFile(path), std::nullopt);
  EXPECT_EQ(ReadFileText(path), "");
}

}  // namespace
}  // namespace vantreo
