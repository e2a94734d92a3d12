// The events of watched folders from the real inotify on real files: a file
// written and closed, moved in, removed; a folder made and one moved away,
// whose events stop; links to folders never watched.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/files/inotify_folder_events.h"
#include "support/qt_event_loop.h"
#include "support/temp_folder.h"

namespace vantreo::test {
namespace {

namespace fs = std::filesystem;
using Kind = FolderEvent::Kind;

class Recorder : public FolderEventsListener {
 public:
  void FolderChanged(const std::vector<FolderEvent>& events) override {
    ++reads;
    all.insert(all.end(), events.begin(), events.end());
  }
  // Waits for the event; true when it came.
  bool WaitFor(const FolderEvent& event) {
    return test::WaitFor([&] { return std::find(all.begin(), all.end(), event) != all.end(); });
  }
  std::vector<FolderEvent> all;
  int reads = 0;
};

class InotifyTest : public ::testing::Test {
 protected:
  InotifyTest() : root_(folder_.path().string() + "/in/") {
    EnsureCoreApplication();
    fs::create_directories(root_);
  }
  TempFolder folder_;
  std::string root_;
  Recorder recorder_;
  InotifyFolderEventsFactory factory_;
};

TEST_F(InotifyTest, AFileWrittenAndClosedOrMovedInOrRemoved) {
  const std::unique_ptr<FolderEvents> events = factory_.Create(recorder_);
  ASSERT_TRUE(events->Watch(root_));
  {
    std::ofstream file(root_ + "a.mkv", std::ios::binary);
    file << "first part";
    file.flush();
    ASSERT_TRUE(recorder_.WaitFor({Kind::Writing, root_ + "a.mkv"}));
    EXPECT_EQ(std::count(recorder_.all.begin(), recorder_.all.end(), FolderEvent{Kind::Closed, root_ + "a.mkv"}), 0)
        << "closed while still open";
  }
  ASSERT_TRUE(recorder_.WaitFor({Kind::Closed, root_ + "a.mkv"}));

  std::ofstream(folder_.path() / "b.mkv", std::ios::binary) << "whole";
  fs::rename(folder_.path() / "b.mkv", root_ + "b.mkv");
  ASSERT_TRUE(recorder_.WaitFor({Kind::Closed, root_ + "b.mkv"}));

  fs::remove(root_ + "a.mkv");
  ASSERT_TRUE(recorder_.WaitFor({Kind::Gone, root_ + "a.mkv"}));
  fs::rename(root_ + "b.mkv", folder_.path() / "b.mkv");
  ASSERT_TRUE(recorder_.WaitFor({Kind::Gone, root_ + "b.mkv"}));
  // A file made and nothing more tells nothing yet.
  EXPECT_EQ(std::count_if(recorder_.all.begin(), recorder_.all.end(),
                          [](const FolderEvent& event) { return event.kind == Kind::FolderAdded; }),
            0);
}

TEST_F(InotifyTest, FoldersMadeAreToldOfAndOneMovedAwayTellsNoMore) {
  const std::unique_ptr<FolderEvents> events = factory_.Create(recorder_);
  ASSERT_TRUE(events->Watch(root_));
  fs::create_directory(root_ + "trip");
  ASSERT_TRUE(recorder_.WaitFor({Kind::FolderAdded, root_ + "trip/"}));
  ASSERT_TRUE(events->Watch(root_ + "trip/"));
  std::ofstream(root_ + "trip/a.mkv", std::ios::binary) << "video";
  ASSERT_TRUE(recorder_.WaitFor({Kind::Closed, root_ + "trip/a.mkv"}));

  fs::create_directories(folder_.path() / "elsewhere");
  fs::rename(root_ + "trip", folder_.path() / "elsewhere/trip");
  ASSERT_TRUE(recorder_.WaitFor({Kind::Gone, root_ + "trip/"}));
  // Written in the folder moved away, then in the watched one: only the second is told.
  std::ofstream(folder_.path() / "elsewhere/trip/b.mkv", std::ios::binary) << "video";
  std::ofstream(root_ + "c.mkv", std::ios::binary) << "video";
  ASSERT_TRUE(recorder_.WaitFor({Kind::Closed, root_ + "c.mkv"}));
  for (const FolderEvent& event : recorder_.all)
    EXPECT_EQ(event.path.find("b.mkv"), std::string::npos) << "told of " << event.path;

  // Moved back in: a folder that appears, watched again at its new path.
  fs::rename(folder_.path() / "elsewhere/trip", root_ + "back");
  ASSERT_TRUE(recorder_.WaitFor({Kind::FolderAdded, root_ + "back/"}));
  ASSERT_TRUE(events->Watch(root_ + "back/"));
  std::ofstream(root_ + "back/d.mkv", std::ios::binary) << "video";
  ASSERT_TRUE(recorder_.WaitFor({Kind::Closed, root_ + "back/d.mkv"}));
}

TEST_F(InotifyTest, ALinkToAFolderOrAFileIsNeverWatched) {
  const std::unique_ptr<FolderEvents> events = factory_.Create(recorder_);
  fs::create_directories(folder_.path() / "elsewhere");
  fs::create_directory_symlink(folder_.path() / "elsewhere", root_ + "link");
  EXPECT_FALSE(events->Watch(root_ + "link/"));
  EXPECT_FALSE(events->Watch(root_ + "missing/"));
  std::ofstream(root_ + "file", std::ios::binary) << "not a folder";
  EXPECT_FALSE(events->Watch(root_ + "file"));
}

}  // namespace
}  // namespace vantreo::test
