// The journal's files over the real system calls: what one watch appends the
// other reads, a replaced journal read from its start, the locks that say a
// watch runs (gone with a process killed outright), and files for the user
// alone.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/files/posix_journal_files.h"
#include "support/temp_folder.h"

namespace vantreo::test {
namespace {

namespace fs = std::filesystem;

class JournalFilesTest : public ::testing::Test {
 protected:
  JournalFilesTest() {
    const std::string stem = folder_.path().string() + "/state/vantreo/watch/watch-x";
    paths_ = JournalPaths{stem + ".journal", stem + ".lock", stem + ".owner-"};
  }
  static std::string Read(JournalFiles& files, bool fromStart) {
    const std::optional<JournalRead> read = files.ReadNew();
    EXPECT_TRUE(read.has_value());
    if (!read) return "<unreadable>";
    EXPECT_EQ(read->fromStart, fromStart);
    return read->bytes;
  }

  // A child process that holds a lock as told, says so on a pipe and waits
  // to be killed.
  pid_t HoldInChild(bool ownLock) {
    int ready[2];
    EXPECT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    if (child == 0) {
      close(ready[0]);
      PosixJournalFiles files;
      const bool held = files.Open(paths_) && (ownLock ? files.HoldOwnLock(paths_.ownerPrefix + "child") : files.Lock());
      const char byte = held ? 'y' : 'n';
      if (write(ready[1], &byte, 1) != 1) _exit(2);
      for (;;) pause();
    }
    close(ready[1]);
    char byte = 0;
    EXPECT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    EXPECT_EQ(byte, 'y');
    return child;
  }
  static void Kill(pid_t child) {
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
  }

  TempFolder folder_;
  JournalPaths paths_;
};

TEST_F(JournalFilesTest, WhatOneAppendsTheOtherReadsAndAReplacedJournalIsReadFromItsStart) {
  PosixJournalFiles first, second;
  ASSERT_TRUE(first.Open(paths_));
  ASSERT_TRUE(second.Open(paths_));
  EXPECT_EQ(fs::status(paths_.journal).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  for (fs::path made = fs::path(paths_.journal).parent_path(); made != folder_.path(); made = made.parent_path())
    EXPECT_EQ(fs::status(made).permissions() & fs::perms::all, fs::perms::owner_all) << made;
  ASSERT_TRUE(first.Lock());
  EXPECT_EQ(Read(first, true), "");
  ASSERT_TRUE(first.Append("one\n"));
  EXPECT_EQ(Read(first, false), "") << "what it appended counts as read";
  first.Unlock();

  ASSERT_TRUE(second.Lock());
  EXPECT_EQ(Read(second, true), "one\n");
  ASSERT_TRUE(second.Append("two\n"));
  second.Unlock();
  EXPECT_EQ(Read(first, false), "two\n");

  ASSERT_TRUE(first.Replace("whole\n"));
  EXPECT_EQ(Read(first, false), "");
  EXPECT_EQ(Read(second, true), "whole\n");
  ASSERT_TRUE(second.Append("three\n"));
  EXPECT_EQ(Read(first, false), "three\n");
  EXPECT_FALSE(fs::exists(paths_.journal + ".new"));

  // Removed by someone: a new, empty journal.
  fs::remove(paths_.journal);
  EXPECT_EQ(Read(second, true), "");
  EXPECT_TRUE(fs::exists(paths_.journal));
}

TEST_F(JournalFilesTest, AnOwnLockSaysItsWatchRunsUntilItEndsHoweverItEnds) {
  PosixJournalFiles watcher;
  ASSERT_TRUE(watcher.Open(paths_));
  const std::string own = paths_.ownerPrefix + "mine";
  EXPECT_FALSE(watcher.LockHeld(own)) << "no such file";
  {
    PosixJournalFiles running;
    ASSERT_TRUE(running.Open(paths_));
    ASSERT_TRUE(running.HoldOwnLock(own));
    EXPECT_TRUE(watcher.LockHeld(own));
    EXPECT_TRUE(running.LockHeld(own)) << "the same process asks through another opening";
  }
  // Ended as it should: its lock file has gone with it.
  EXPECT_FALSE(watcher.LockHeld(own));
  EXPECT_FALSE(fs::exists(own));

  // Killed outright: the file stays, its lock does not.
  const pid_t child = HoldInChild(true);
  EXPECT_TRUE(watcher.LockHeld(paths_.ownerPrefix + "child"));
  Kill(child);
  EXPECT_TRUE(fs::exists(paths_.ownerPrefix + "child"));
  EXPECT_FALSE(watcher.LockHeld(paths_.ownerPrefix + "child"));
}

TEST_F(JournalFilesTest, TheJournalsLockIsHeldByOneProcessAtATime) {
  PosixJournalFiles watcher;
  ASSERT_TRUE(watcher.Open(paths_));
  EXPECT_FALSE(watcher.LockHeld(paths_.lock));
  const pid_t child = HoldInChild(false);
  EXPECT_TRUE(watcher.LockHeld(paths_.lock));
  Kill(child);
  EXPECT_FALSE(watcher.LockHeld(paths_.lock));
  ASSERT_TRUE(watcher.Lock());
  watcher.Unlock();
}

}  // namespace
}  // namespace vantreo::test
