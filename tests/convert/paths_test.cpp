/*
 * Checks the path functions in two groups. Splitting a path and naming an output work on the text
 * alone, so their paths need not exist. IsFile, WriteTextFile and CheckDestination look at the
 * disk and run on the FileHelpers fixture, which gives each test an empty folder and removes it
 * afterwards.
 */
#include "convert/paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace vantreo {
namespace {

// Folder and file name always join up to the whole path again. The base name ends before the last
// dot of the file name only, so a dot in a folder does not count, and a name without a dot has an
// empty base name. A backslash is an ordinary character.
TEST(PathSplitting, CutsAtTheLastSlashAndDot) {
  const struct {
    const char* path;
    const char* folder;
    const char* fileName;
    const char* baseName;
  } cases[] = {
      {"/home/user/Clips/holiday.part1.avi", "/home/user/Clips/", "holiday.part1.avi", "holiday.part1"},
      {"clip.avi", "", "clip.avi", "clip"},
      {"/home/user/noextension", "/home/user/", "noextension", ""},
      {"/home/user.dir/file", "/home/user.dir/", "file", ""},
      {"/home/user/Clips/", "/home/user/Clips/", "", ""},
      {"/home/user/.hidden", "/home/user/", ".hidden", ""},
      {"C:\\Clips\\a.avi", "", "C:\\Clips\\a.avi", "C:\\Clips\\a"},
      {"", "", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PathFolder(c.path), c.folder) << c.path;
    EXPECT_EQ(PathFileName(c.path), c.fileName) << c.path;
    EXPECT_EQ(PathBaseName(c.path), c.baseName) << c.path;
  }
}

TEST(OutputPathFor, NamesTheOutputAfterTheSource) {
  EXPECT_EQ(OutputPathFor("/home/user/Out/", "/home/user/Clips/holiday.part1.avi"),
            "/home/user/Out/holiday.part1.mp4");
  EXPECT_EQ(OutputPathFor("/home/user/Out/", "/home/user/Clips/noextension"), "/home/user/Out/.mp4");
  EXPECT_EQ(OutputPathFor("/out/", "bare.mkv"), "/out/bare.mp4");
}

// The folder carries the test's name, so two tests of this fixture do not share one. It is also
// cleared before use, in case an interrupted run left it behind.
class FileHelpers : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("vantreo_paths_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::string Path(const std::string& name) const { return (folder_ / name).string(); }

  // Reads bytes without any line end conversion. A file that cannot be opened reads as an empty
  // string.
  static std::string Read(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
  }

  std::filesystem::path folder_;
};

TEST_F(FileHelpers, IsFileTellsFilesFromEverythingElse) {
  WriteTextFile(Path("file.avi"), "x");
  std::filesystem::create_directory(Path("folder"));
  std::filesystem::create_symlink(Path("missing"), Path("dangling"));
  EXPECT_TRUE(IsFile(Path("file.avi")));
  EXPECT_FALSE(IsFile(Path("folder")));
  EXPECT_FALSE(IsFile(Path("missing.avi")));
  EXPECT_FALSE(IsFile(Path("dangling")));
  // This path goes through a file as if it were a folder, which the system reports as an error;
  // the answer must still be a plain false.
  EXPECT_FALSE(IsFile(Path("file.avi/inside")));
  EXPECT_FALSE(IsFile(""));
}

TEST_F(FileHelpers, WriteTextFileReplacesTheContent) {
  const std::string path = Path("tmp.txt");
  WriteTextFile(path, "first, longer text\n");
  // The second text is shorter on purpose: without truncation the end of the first would still
  // follow it.
  WriteTextFile(path, "é\n");
  EXPECT_EQ(Read(path), "é\n");
}

TEST_F(FileHelpers, WriteTextFileSwallowsErrors) {
  const std::string path = Path("no/such/folder/tmp.txt");
  EXPECT_NO_THROW(WriteTextFile(path, "x"));
  // The missing parent folders are not made on the way either.
  EXPECT_FALSE(std::filesystem::exists(path));
}

// The slash is required because OutputPathFor puts the name straight behind the destination:
// "/out" with bare.mkv would become "/outbare.mp4". The slash alone is not enough, as the rows
// with a missing folder and with a file show.
TEST_F(FileHelpers, CheckDestinationWantsAnExistingFolderEndingWithSlash) {
  WriteTextFile(Path("file"), "x");
  std::filesystem::create_directory(Path("empty"));
  const struct {
    std::string destination;
    const char* key;
  } cases[] = {
      {folder_.string() + "/", kOkKey},
      {Path("empty") + "/", kOkKey},
      {folder_.string(), kBadDestinationKey},
      {Path("missing") + "/", kBadDestinationKey},
      {Path("file") + "/", kBadDestinationKey},
      {"", kBadDestinationKey},
      {"/", kOkKey},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CheckDestination(c.destination), c.key) << c.destination;
  }
}

}  // namespace
}  // namespace vantreo
