#pragma once
// Fakes of the watch's ports: a journal on a "disk" in memory that several
// watches of a test share (its bytes, its replacements, the locks), and
// folder events that a test hands to the watch by hand.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/watch/folder_events.h"
#include "core/watch/journal_files.h"

namespace vantreo::test {

// The journal's files as the system would keep them for every watch.
struct FakeJournalDisk {
  std::string bytes;             // the journal
  std::uint64_t replaced = 0;    // how often a new file took the journal's name
  bool locked = false;           // the journal's lock is held
  std::size_t locks = 0;         // how often it was taken
  std::set<std::string> held;    // own lock files whose lock is held
  std::set<std::string> files;   // own lock files that exist
  bool openable = true;          // Open succeeds
};

class FakeJournalFiles : public JournalFiles {
 public:
  explicit FakeJournalFiles(FakeJournalDisk& disk) : disk_(disk) {}
  // As the system does when a watch ends, however: its locks go.
  ~FakeJournalFiles() override { End(); }

  // The watch ends (is killed): its locks go, its files stay.
  void End() {
    for (const std::string& path : own_) disk_.held.erase(path);
    own_.clear();
    if (holding_) disk_.locked = false;
    holding_ = false;
  }

  bool Open(const JournalPaths& paths) override {
    paths_ = paths;
    return disk_.openable;
  }
  bool Lock() override {
    EXPECT_FALSE(disk_.locked) << "the journal's lock was taken twice";
    disk_.locked = holding_ = true;
    ++disk_.locks;
    return true;
  }
  void Unlock() override {
    EXPECT_TRUE(holding_);
    disk_.locked = holding_ = false;
  }
  std::optional<JournalRead> ReadNew() override {
    EXPECT_TRUE(holding_) << "the journal is read without its lock";
    JournalRead read;
    read.fromStart = !seen_ || *seen_ != disk_.replaced;
    if (read.fromStart) offset_ = 0;
    seen_ = disk_.replaced;
    read.bytes = disk_.bytes.substr(offset_);
    offset_ = disk_.bytes.size();
    return read;
  }
  bool Append(std::string_view bytes) override {
    EXPECT_TRUE(holding_) << "the journal is written without its lock";
    appends.emplace_back(bytes);
    disk_.bytes += bytes;
    offset_ = disk_.bytes.size();
    return true;
  }
  bool Replace(std::string_view bytes) override {
    EXPECT_TRUE(holding_) << "the journal is replaced without its lock";
    disk_.bytes = std::string(bytes);
    seen_ = ++disk_.replaced;
    offset_ = disk_.bytes.size();
    return true;
  }
  bool HoldOwnLock(const std::string& path) override {
    disk_.files.insert(path);
    disk_.held.insert(path);
    own_.push_back(path);
    return true;
  }
  bool LockHeld(const std::string& path) override { return disk_.held.count(path) > 0; }

  std::vector<std::string> appends;  // each write, as written

 private:
  FakeJournalDisk& disk_;
  JournalPaths paths_;
  std::optional<std::uint64_t> seen_;  // the replacement read last
  std::size_t offset_ = 0;
  bool holding_ = false;
  std::vector<std::string> own_;
};

// Records the folders watched; the test hands events to the listener.
class FakeFolderEvents : public FolderEvents {
 public:
  explicit FakeFolderEvents(std::vector<std::string>& watched) : watched_(watched) {}
  bool Watch(const std::string& folder) override {
    watched_.push_back(folder);
    return true;
  }

 private:
  std::vector<std::string>& watched_;
};

class FakeFolderEventsFactory : public FolderEventsFactory {
 public:
  std::unique_ptr<FolderEvents> Create(FolderEventsListener& created) override {
    listener = &created;
    return std::make_unique<FakeFolderEvents>(watched);
  }
  // Hands the events to the watch, as one read of the system's would.
  void Tell(const std::vector<FolderEvent>& events) {
    ASSERT_NE(listener, nullptr);
    listener->FolderChanged(events);
  }

  FolderEventsListener* listener = nullptr;
  std::vector<std::string> watched;  // every folder watched, in order
};

}  // namespace vantreo::test
