// The watch of a folder over real files, with the system's events, the
// journal's files and the alarms faked: what is taken at the start and as
// files land, when, with which subfolder, and what the journal keeps off.

#include "core/watch/folder_watch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/core_fakes.h"
#include "support/temp_folder.h"
#include "support/watch_fakes.h"

namespace vantreo::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Kind = FolderEvent::Kind;

class FolderWatchTest : public ::testing::Test {
 protected:
  using Clock = FolderWatch::Clock;

  FolderWatchTest() : root_(folder_.path().string() + "/in/") { fs::create_directories(root_); }

  std::string Make(const std::string& relative, const std::string& bytes = "video") {
    fs::create_directories(fs::path(root_ + relative).parent_path());
    std::ofstream(root_ + relative, std::ios::binary) << bytes;
    return root_ + relative;
  }
  void Append(const std::string& relative, const std::string& bytes) {
    std::ofstream(root_ + relative, std::ios::binary | std::ios::app) << bytes;
  }

  std::unique_ptr<FolderWatch> NewWatch(FakeJournalFiles& journal) {
    WatchTimes times;
    times.stableFor = 3s;
    times.rescanEvery = 60s;
    return std::make_unique<FolderWatch>(
        WatchPorts{events_, journal, identities_, alarms_}, WatchedTree(root_, folder_.path().string() + "/out/"),
        WatchJournalPaths(folder_.path().string() + "/state/", "watch-test"), times,
        [this](std::vector<TakenFile> files) {
          ++looks_;
          for (TakenFile& file : files) taken_.push_back(std::move(file));
        },
        [this] { return now_; });
  }
  void Start() {
    watch_ = NewWatch(journal_);
    ASSERT_TRUE(watch_->Start());
  }

  // The alarms a watch makes: the settling files' first, then the rescans'.
  FakeAlarmFactory::State& SettleAlarm() { return *alarms_.alarms.at(alarms_.alarms.size() - 2); }
  FakeAlarmFactory::State& RescanAlarm() { return *alarms_.alarms.at(alarms_.alarms.size() - 1); }
  // Time passes until the settle alarm rings, which it must be set to do.
  void RingSettleAlarm() {
    ASSERT_TRUE(SettleAlarm().setFor.has_value()) << "no file waits";
    now_ += *SettleAlarm().setFor;
    SettleAlarm().setFor.reset();
    SettleAlarm().ring();
  }
  // The relative sources taken so far, each with its subfolder, and forgets them.
  std::vector<std::string> Taken() {
    std::vector<std::string> names;
    for (const TakenFile& file : taken_) {
      EXPECT_EQ(file.source, root_ + file.version.source);
      EXPECT_EQ(file.subfolder, fs::path(file.version.source).parent_path().empty()
                                    ? ""
                                    : fs::path(file.version.source).parent_path().string() + "/");
      EXPECT_EQ(file.version.stamp.size, fs::file_size(file.source));
      names.push_back(file.version.source);
    }
    taken_.clear();
    return names;
  }
  std::vector<std::string> Watched() const {
    std::vector<std::string> folders;
    for (const std::string& folder : events_.watched) folders.push_back(folder.substr(root_.size()));
    return folders;
  }

  using Names = std::vector<std::string>;
  TempFolder folder_;
  std::string root_;
  FakeFolderEventsFactory events_;
  FakeFileIdentities identities_;
  FakeAlarmFactory alarms_;
  FakeJournalDisk disk_;
  FakeJournalFiles journal_{disk_};
  Clock::time_point now_ = Clock::time_point(1h);
  std::unique_ptr<FolderWatch> watch_;
  std::vector<TakenFile> taken_;
  int looks_ = 0;
};

TEST_F(FolderWatchTest, TheFilesThereAtTheStartWaitTheStabilityWaitThenAreTakenWithTheirFolders) {
  Make("a.mkv");
  Make("trip/day 1/b.avi");
  Make("notes.txt");
  Make("empty.mkv", "");
  ASSERT_NO_FATAL_FAILURE(Start());
  EXPECT_EQ(Watched(), (Names{"", "trip/", "trip/day 1/"}));
  EXPECT_FALSE(watch_->Idle());
  EXPECT_EQ(SettleAlarm().setFor, 3000ms);
  EXPECT_EQ(RescanAlarm().setFor, 60000ms);
  ASSERT_NO_FATAL_FAILURE(RingSettleAlarm());
  const Names taken = Taken();
  EXPECT_EQ(std::set<std::string>(taken.begin(), taken.end()), (std::set<std::string>{"a.mkv", "trip/day 1/b.avi"}));
  EXPECT_TRUE(watch_->Idle());
  EXPECT_FALSE(SettleAlarm().setFor.has_value());
}

TEST_F(FolderWatchTest, AFileThatLandsIsTakenOnceItIsClosedAndStayedTheSame) {
  ASSERT_NO_FATAL_FAILURE(Start());
  EXPECT_TRUE(watch_->Idle());
  Make("a.mkv", "first part");
  events_.Tell({{Kind::Writing, root_ + "a.mkv"}});
  EXPECT_FALSE(SettleAlarm().setFor.has_value()) << "a file being written waits for its close";
  EXPECT_TRUE(watch_->Idle());
  events_.Tell({{Kind::Closed, root_ + "a.mkv"}});
  EXPECT_EQ(SettleAlarm().setFor, 3000ms);
  // Opened again and appended to, two seconds on: the wait begins again.
  now_ += 2s;
  Append("a.mkv", ", second part");
  events_.Tell({{Kind::Writing, root_ + "a.mkv"}, {Kind::Closed, root_ + "a.mkv"}});
  EXPECT_EQ(SettleAlarm().setFor, 3000ms);
  ASSERT_NO_FATAL_FAILURE(RingSettleAlarm());
  EXPECT_EQ(Taken(), Names{"a.mkv"});
  // Not a video, or not in the tree: nothing waits.
  Make("notes.txt");
  events_.Tell({{Kind::Closed, root_ + "notes.txt"}, {Kind::Closed, folder_.path().string() + "/far.mkv"}});
  EXPECT_TRUE(watch_->Idle());
}

TEST_F(FolderWatchTest, AFolderThatAppearsIsWatchedWithTheFilesAlreadyInIt) {
  ASSERT_NO_FATAL_FAILURE(Start());
  Make("new/a.mkv");
  Make("new/deeper/b.mkv");
  events_.Tell({{Kind::FolderAdded, root_ + "new/"}});
  EXPECT_EQ(Watched(), (Names{"", "new/", "new/deeper/"}));
  ASSERT_NO_FATAL_FAILURE(RingSettleAlarm());
  const Names taken = Taken();
  EXPECT_EQ(std::set<std::string>(taken.begin(), taken.end()),
            (std::set<std::string>{"new/a.mkv", "new/deeper/b.mkv"}));
  // A folder that goes takes its waiting files along.
  Make("gone/c.mkv");
  events_.Tell({{Kind::FolderAdded, root_ + "gone/"}, {Kind::Gone, root_ + "gone/"}});
  EXPECT_TRUE(watch_->Idle());
}

TEST_F(FolderWatchTest, WhatTheJournalSettlesIsNotWaitedForAndOutcomesAreRecorded) {
  Make("a.mkv");
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(RingSettleAlarm());
  ASSERT_EQ(taken_.size(), 1u);
  const TakenFile a = taken_.front();
  Taken();
  watch_->Ended(a, JobOutcome::Converted);
  EXPECT_TRUE(ReadJournalText(disk_.bytes).records.back() ==
              (JournalRecord{JournalRecord::Kind::Outcome, "", JobOutcome::Converted, "a.mkv", a.version.stamp.size,
                             a.version.stamp.modifiedNanoseconds}));
  // Closed again unchanged (a touch that kept the time, a reader's close).
  events_.Tell({{Kind::Closed, root_ + "a.mkv"}});
  EXPECT_TRUE(watch_->Idle());

  // The next watch of the folder finds it converted and waits for nothing.
  watch_->Stop();
  journal_.End();
  FakeJournalFiles again(disk_);
  std::unique_ptr<FolderWatch> next = NewWatch(again);
  ASSERT_TRUE(next->Start());
  EXPECT_TRUE(next->Idle());
  EXPECT_FALSE(SettleAlarm().setFor.has_value());
}

TEST_F(FolderWatchTest, TheRescanFindsWhatNoEventToldOfAndFilesWhoseWatchEnded) {
  ASSERT_NO_FATAL_FAILURE(Start());
  // Another watch of the folder claimed b, and is killed before it converts it.
  FakeJournalFiles otherFiles(disk_);
  WatchJournal other(otherFiles, WatchJournalPaths(folder_.path().string() + "/state/", "watch-test"), "otherwatch00");
  ASSERT_TRUE(other.Open());
  Make("b.mkv");
  ASSERT_EQ(other.Claim({FileVersion{"b.mkv", {5, identities_.Identify(root_ + "b.mkv")->modifiedNanoseconds}}}).size(),
            1u);
  // Copied over a share that tells nothing.
  Make("a.mkv");
  now_ += 60s;
  const int looks = looks_;
  RescanAlarm().ring();
  EXPECT_GT(looks_, looks);
  EXPECT_EQ(RescanAlarm().setFor, 60000ms);
  ASSERT_NO_FATAL_FAILURE(RingSettleAlarm());
  EXPECT_EQ(Taken(), Names{"a.mkv"}) << "b is claimed by a watch that runs";

  otherFiles.End();
  RescanAlarm().ring();
  ASSERT_NO_FATAL_FAILURE(RingSettleAlarm());
  EXPECT_EQ(Taken(), Names{"b.mkv"});
}

TEST_F(FolderWatchTest, LostEventsMakeEveryFileWaitAnewAndTheTreeLookedAtAgain) {
  ASSERT_NO_FATAL_FAILURE(Start());
  Make("a.mkv");
  events_.Tell({{Kind::Writing, root_ + "a.mkv"}});
  Make("b.mkv");
  // Its close was among the events the system dropped.
  events_.Tell({{Kind::Lost, ""}});
  EXPECT_FALSE(watch_->Idle());
  ASSERT_NO_FATAL_FAILURE(RingSettleAlarm());
  const Names taken = Taken();
  EXPECT_EQ(std::set<std::string>(taken.begin(), taken.end()), (std::set<std::string>{"a.mkv", "b.mkv"}));
}

TEST_F(FolderWatchTest, AWatchWhoseJournalCannotBeOpenedWatchesNothing) {
  disk_.openable = false;
  Make("a.mkv");
  watch_ = NewWatch(journal_);
  EXPECT_FALSE(watch_->Start());
  EXPECT_TRUE(events_.watched.empty());
  EXPECT_EQ(alarms_.SetCount(), 0u);
}

TEST_F(FolderWatchTest, AStoppedWatchTakesNothingMore) {
  Make("a.mkv");
  ASSERT_NO_FATAL_FAILURE(Start());
  watch_->Stop();
  EXPECT_EQ(alarms_.SetCount(), 0u);
  SettleAlarm().ring();
  events_.Tell({{Kind::Closed, root_ + "a.mkv"}});
  EXPECT_TRUE(taken_.empty());
  EXPECT_EQ(looks_, 0);
}

}  // namespace
}  // namespace vantreo::test
