// A look at a watched tree on real files: every video file at any depth,
// links to files taken, links to folders never followed, and nothing of the
// program's own temporary folders or of a destination inside the tree.

#include "core/watch/folder_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace vantreo::test {
namespace {

namespace fs = std::filesystem;

class FolderScanTest : public ::testing::Test {
 protected:
  FolderScanTest() : root_(folder_.path().string() + "/in/") { fs::create_directories(root_); }
  void Make(const std::string& relative, const std::string& bytes = "video") {
    fs::create_directories(fs::path(root_ + relative).parent_path());
    std::ofstream(root_ + relative, std::ios::binary) << bytes;
  }
  std::vector<std::string> Relative(std::vector<std::string> paths) const {
    for (std::string& path : paths) path = path.substr(root_.size());
    std::sort(paths.begin(), paths.end());
    return paths;
  }

  TempFolder folder_;
  std::string root_;
};

TEST_F(FolderScanTest, FindsTheVideoFilesOfTheTreeAndOnlyThose) {
  Make("a.mkv");
  Make("B.MP4");
  Make("notes.txt");
  Make("trip/day 1/c.avi");
  Make("trip/.hidden/d.mov");
  Make("mp4/old.mp4");                                // the destination
  Make("trip/.e.mp4.AbC12xYz.part/e.mp4");            // a run's own folder
  Make("trip/.f.mkv.x7Qz91");                         // a copy's temporary name
  fs::create_directories(root_ + "empty");
  fs::create_directory_symlink(root_, root_ + "trip/loop");  // a link back up the tree
  fs::create_directories(folder_.path() / "elsewhere");
  std::ofstream(folder_.path() / "elsewhere/far.mkv") << "video";
  fs::create_directory_symlink(folder_.path() / "elsewhere", root_ + "far");
  fs::create_symlink(folder_.path() / "elsewhere/far.mkv", root_ + "linked.mkv");

  std::vector<std::string> opened;
  const FolderScan scan = ScanFolder(WatchedTree(root_, root_ + "mp4/"), root_,
                                     [&opened](const std::string& folder) { opened.push_back(folder); });
  EXPECT_EQ(Relative(scan.files),
            (std::vector<std::string>{"B.MP4", "a.mkv", "linked.mkv", "trip/.hidden/d.mov", "trip/day 1/c.avi"}));
  EXPECT_EQ(Relative(scan.folders), (std::vector<std::string>{"", "empty/", "trip/", "trip/.hidden/", "trip/day 1/"}));
  ASSERT_FALSE(scan.folders.empty());
  EXPECT_EQ(scan.folders.front(), root_);
  // Each folder is opened to the watch before its files are read.
  EXPECT_EQ(opened, scan.folders);
}

TEST_F(FolderScanTest, ASubfolderAloneAndAFolderTheTreeDoesNotTake) {
  Make("trip/a.mkv");
  Make("trip/sub/b.mkv");
  Make("c.mkv");
  const WatchedTree tree(root_, root_ + "trip/sub/");
  const FolderScan scan = ScanFolder(tree, root_ + "trip/");
  EXPECT_EQ(Relative(scan.files), std::vector<std::string>{"trip/a.mkv"});
  EXPECT_EQ(Relative(scan.folders), std::vector<std::string>{"trip/"});
  EXPECT_TRUE(ScanFolder(tree, root_ + "trip/sub/").folders.empty());
  EXPECT_TRUE(ScanFolder(tree, root_ + "missing/").files.empty());
}

}  // namespace
}  // namespace vantreo::test
