// Folders given as sources: their video files in name order, each with its
// folder under the destination; other files counted, links to folders not
// followed, a folder without a video named.

#include "core/files/video_folders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/files/file_times.h"
#include "support/temp_folder.h"

namespace vantreo {
namespace {

namespace fs = std::filesystem;

// Builds a small tree on disk and compares the whole answer of FindSources with it: the sources in
// order, the count of files left out, and the folders without a video. The second test covers
// CopyModificationTime, which gives an output the time of its source.
TEST(FindSources, ReplacesAFolderByTheVideosUnderItInNameOrder) {
  const test::TempFolder folder;
  const fs::path root = folder.path();
  for (const char* sub : {"Holidays/2024", "Holidays/b", "Empty/Deeper"}) fs::create_directories(root / sub);
  // Of these, notes.txt, list.m3u and readme.txt make up the three files left out.
  for (const char* file : {"Holidays/c.mov", "Holidays/a.MP4", "Holidays/2024/z.mkv", "Holidays/notes.txt",
                           "Holidays/b/list.m3u", "Holidays/b/y.avi", "Holidays/c.SRT", "Empty/Deeper/readme.txt", "single.avi"})
    folder.Write(file, "x");
  // The link leads back to a folder above it, so following it would find the same videos again and
  // again.
  fs::create_directory_symlink(root / "Holidays", root / "Holidays/2024/loop");
  // A link to a file is taken as a source under its own name and place, not those of its target.
  fs::create_symlink(root / "single.avi", root / "Holidays/b/link.mp4");
  const std::string holidays = (root / "Holidays").string();
  const FoundSources found = FindSources({(root / "single.avi").string(), holidays + "/", (root / "Empty").string(),
                                          (root / "missing.mkv").string()});
  // Files and folders are sorted together by name, so the content of "b" comes between a.MP4 and
  // c.mov. The missing file stays in the list.
  const std::vector<FoundSource> expected = {
      {(root / "single.avi").string(), ""},
      {(root / "Holidays/2024/z.mkv").string(), "Holidays/2024/"},
      {(root / "Holidays/a.MP4").string(), "Holidays/"},
      {(root / "Holidays/b/link.mp4").string(), "Holidays/b/"},
      {(root / "Holidays/b/y.avi").string(), "Holidays/b/"},
      {(root / "Holidays/c.mov").string(), "Holidays/"},
      {(root / "missing.mkv").string(), ""},
  };
  EXPECT_EQ(found.sources, expected);
  // The subtitle file beside c.mov goes with it, so it is not left out.
  EXPECT_EQ(found.leftOut, 3u);
  EXPECT_EQ(found.emptyFolders, std::vector<std::string>{(root / "Empty").string()});
}

TEST(CopyModificationTime, GivesTheSourcesTimeAndNothingElse) {
  const test::TempFolder folder;
  const std::string source = folder.Write("a.mov", "a");
  const std::string output = folder.Write("a.mp4", "b");
  // A time 1000 hours back can't be mistaken for the moment the output was written.
  const fs::file_time_type filmed = fs::file_time_type::clock::now() - std::chrono::hours(1000);
  fs::last_write_time(source, filmed);
  // Set before the copy, so that the check below would notice a change of permissions.
  fs::permissions(output, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_TRUE(CopyModificationTime(source, output));
  EXPECT_EQ(fs::last_write_time(output), filmed);
  EXPECT_EQ(fs::status(output).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_FALSE(CopyModificationTime((folder.path() / "none").string(), output));
}

}  // namespace
}  // namespace vantreo
