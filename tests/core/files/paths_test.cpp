// Splitting paths, naming outputs, and telling files from everything else.

#include "core/files/paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/file_kinds.h"

namespace vantreo {
namespace {

// Checks path functions in two groups. Splitting, output naming and relative folders are compared
// as plain strings, on paths that need not exist. The IsFile and IsRegularFile checks look at real
// entries, which the fixture provides under its Path names, and at /dev/null.
TEST(PathSplitting, CutsAtTheLastSlashAndDot) {
  const struct {
    const char* path;
    const char* folder;
    const char* fileName;
    const char* baseName;
  } cases[] = {
      {"/home/user/Clips/holiday.part1.avi", "/home/user/Clips/", "holiday.part1.avi", "holiday.part1"},
      {"clip.avi", "", "clip.avi", "clip"},
      // Without an extension the whole name is the base name, so that the
      // output is noextension.mp4 and not the hidden ".mp4".
      {"/home/user/noextension", "/home/user/", "noextension", "noextension"},
      {"/home/user.dir/file", "/home/user.dir/", "file", "file"},
      {"/home/user/Clips/", "/home/user/Clips/", "", ""},
      {"/home/user/.hidden", "/home/user/", ".hidden", ".hidden"},
      {"/home/user/.hidden.avi", "/home/user/", ".hidden.avi", ".hidden"},
      {"C:\\Clips\\a.avi", "", "C:\\Clips\\a.avi", "C:\\Clips\\a"},
      {"/", "/", "", ""},
      {"/home/user/my vidéo 日本 (1).mp4", "/home/user/", "my vidéo 日本 (1).mp4", "my vidéo 日本 (1)"},
      {"", "", "", ""},
  };
  // Folder and file name put together give the path again. A backslash separates nothing, so
  // "C:\\Clips\\a.avi" is one file name without a folder.
  for (const auto& c : cases) {
    EXPECT_EQ(PathFolder(c.path), c.folder) << c.path;
    EXPECT_EQ(PathFileName(c.path), c.fileName) << c.path;
    EXPECT_EQ(PathBaseName(c.path), c.baseName) << c.path;
  }
}

// The output folder is put in front as it stands, so it has to end in a slash. Just the last
// extension is replaced: holiday.part1.avi becomes holiday.part1.mp4.
TEST(OutputPathFor, NamesTheOutputAfterTheSource) {
  EXPECT_EQ(OutputPathFor("/home/user/Out/", "/home/user/Clips/holiday.part1.avi"),
            "/home/user/Out/holiday.part1.mp4");
  EXPECT_EQ(OutputPathFor("/home/user/Out/", "/home/user/Clips/noextension"), "/home/user/Out/noextension.mp4");
  EXPECT_EQ(OutputPathFor("/home/user/Out/", "/home/user/Clips/.hidden"), "/home/user/Out/.hidden.mp4");
  EXPECT_EQ(OutputPathFor("/out/", "bare.mkv"), "/out/bare.mp4");
  EXPECT_EQ(OutputPathFor("/out/", "/in/a.mp4"), "/out/a.mp4");
}

using FileKinds = test::FileKindsFolder;

TEST(RelativeFolder, KeepsNamesBelowAndRefusesWhatClimbsOut) {
  const struct {
    const char* folder;
    const char* relative;
  } cases[] = {
      {"", ""},
      {"2024", "2024/"},
      {"2024/July/", "2024/July/"},
      {"./2024//July", "2024/July/"},
      {"Holidays/./2024", "Holidays/2024/"},
      {"../elsewhere", ""},
      {"Holidays/../../x", ""},
      {"/etc", ""},
      {"a..b/c.", "a..b/c./"},
  };
  // An empty answer stands for no folder below the destination. An absolute path or one with ".."
  // as a whole name gives it, while dots inside a name, as in "a..b", are kept.
  for (const auto& c : cases) EXPECT_EQ(RelativeFolder(c.folder), c.relative) << c.folder;
}

TEST_F(FileKinds, IsFileTellsFilesFromFoldersAndMissingPaths) {
  const struct {
    std::string path;
    bool isFile;
    bool isRegularFile;
  } cases[] = {
      {Path("file.avi"), true, true},
      {Path("link to file"), true, true},
      {Path("pipe"), true, false},
      {Path("folder"), false, false},
      {Path("link to folder"), false, false},
      {Path("missing.avi"), false, false},
      {Path("dangling"), false, false},
      {Path("file.avi/inside"), false, false},
      {"", false, false},
      {"/dev/null", true, false},
  };
  // Links are followed, so a link counts as what it points to and a dangling one as missing.
  // IsFile accepts a pipe or a device too; a caller that needs stored content must ask
  // IsRegularFile.
  for (const auto& c : cases) {
    EXPECT_EQ(IsFile(c.path), c.isFile) << c.path;
    EXPECT_EQ(IsRegularFile(c.path), c.isRegularFile) << c.path;
  }
}

}  // namespace
}  // namespace vantreo
