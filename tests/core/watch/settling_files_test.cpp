// When a file of a watched folder is whole: closed, moved in or found, and
// then unchanged (size, modification time, the file itself) for the whole
// stability wait; a file written to waits for its close.

#include "core/watch/settling_files.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace vantreo {
namespace {

using namespace std::chrono_literals;
using Clock = SettlingFiles::Clock;

// Identities a test sets by hand; a path without one names nothing.
class ScriptedIdentities : public FileIdentities {
 public:
  std::map<std::string, FileIdentity> files;
  std::optional<FileIdentity> Identify(const std::string& path) override {
    const auto found = files.find(path);
    if (found == files.end()) return std::nullopt;
    return found->second;
  }
};

FileIdentity Version(std::uint64_t size, std::int64_t modified = 1, std::uint64_t inode = 7) {
  FileIdentity identity;
  identity.device = 1;
  identity.inode = inode;
  identity.size = size;
  identity.modifiedNanoseconds = modified;
  return identity;
}

class Settling : public ::testing::Test {
 protected:
  // The paths that are whole at now + at.
  std::vector<std::string> SettledAt(Clock::duration at) {
    std::vector<std::string> paths;
    for (const SettlingFiles::Settled& file : settling.Settle(start + at, identities)) {
      EXPECT_EQ(file.identity, identities.files[file.path]) << file.path;
      paths.push_back(file.path);
    }
    return paths;
  }
  void Close(const std::string& path, std::uint64_t size, Clock::duration at, std::int64_t modified = 1) {
    identities.files[path] = Version(size, modified);
    settling.Closed(path, identities.files[path], start + at);
  }

  const Clock::time_point start = Clock::time_point(1h);
  ScriptedIdentities identities;
  SettlingFiles settling{3s};
  using Paths = std::vector<std::string>;
};

TEST_F(Settling, AClosedFileIsWholeOnceItStayedTheSameForTheWait) {
  Close("/in/a.mkv", 100, 0s);
  EXPECT_FALSE(settling.Idle());
  EXPECT_EQ(settling.NextEnd(), start + 3s);
  EXPECT_EQ(SettledAt(2999ms), Paths{});
  EXPECT_EQ(SettledAt(3s), Paths{"/in/a.mkv"});
  EXPECT_TRUE(settling.Idle());
  EXPECT_FALSE(settling.Holds("/in/a.mkv"));
  EXPECT_EQ(settling.NextEnd(), std::nullopt);
  EXPECT_EQ(SettledAt(10s), Paths{});
}

TEST_F(Settling, ACopyThatClosesAndGoesOnWaitsFromItsLastClose) {
  // A writer that appends and closes again and again, with pauses.
  for (int piece = 0; piece < 5; ++piece) {
    Close("/in/a.mkv", 100 * (piece + 1), piece * 2s, piece);
    EXPECT_EQ(SettledAt(piece * 2s + 1s), Paths{}) << piece;
  }
  EXPECT_EQ(settling.NextEnd(), start + 11s);
  EXPECT_EQ(SettledAt(10999ms), Paths{});
  EXPECT_EQ(SettledAt(11s), Paths{"/in/a.mkv"});
}

TEST_F(Settling, AChangeThatNoEventToldOfBeginsTheWaitAgain) {
  Close("/in/a.mkv", 100, 0s);
  // Grown over a network share, which tells nothing.
  identities.files["/in/a.mkv"] = Version(150);
  EXPECT_EQ(SettledAt(3s), Paths{});
  EXPECT_EQ(settling.NextEnd(), start + 6s);
  // Its time changed, its size not.
  identities.files["/in/a.mkv"] = Version(150, 2);
  EXPECT_EQ(SettledAt(6s), Paths{});
  // Another file under the same name (renamed over it).
  identities.files["/in/a.mkv"] = Version(150, 2, 8);
  EXPECT_EQ(SettledAt(9s), Paths{});
  EXPECT_EQ(SettledAt(12s), Paths{"/in/a.mkv"});
}

TEST_F(Settling, AFileWrittenToWaitsForItsCloseWhateverAScanFinds) {
  identities.files["/in/a.mkv"] = Version(100);
  settling.Writing("/in/a.mkv");
  EXPECT_TRUE(settling.Idle()) << "a file being written is no file that waits";
  EXPECT_TRUE(settling.Holds("/in/a.mkv"));
  settling.Found("/in/a.mkv", Version(100), start);
  EXPECT_EQ(settling.NextEnd(), std::nullopt);
  EXPECT_EQ(SettledAt(1h), Paths{});
  Close("/in/a.mkv", 200, 1h);
  EXPECT_EQ(SettledAt(1h + 3s), Paths{"/in/a.mkv"});

  // Written to again while it waited: the wait ends with the next close only.
  Close("/in/b.mkv", 100, 2h);
  settling.Writing("/in/b.mkv");
  EXPECT_TRUE(settling.Idle());
  EXPECT_EQ(SettledAt(2h + 3s), Paths{});
  Close("/in/b.mkv", 300, 2h + 5s);
  EXPECT_EQ(SettledAt(2h + 8s), Paths{"/in/b.mkv"});
}

TEST_F(Settling, AFoundFileWaitsOnceAndAScanDoesNotPutItsWaitOff) {
  identities.files["/in/a.mkv"] = Version(100);
  settling.Found("/in/a.mkv", Version(100), start);
  settling.Found("/in/a.mkv", Version(100), start + 2s);
  EXPECT_EQ(SettledAt(3s), Paths{"/in/a.mkv"});
}

TEST_F(Settling, AFileOrAFolderThatGoesTakesItsFilesAlong) {
  Close("/in/a.mkv", 100, 0s);
  Close("/in/trip/b.mkv", 100, 0s);
  Close("/in/trip/day/c.mkv", 100, 0s);
  Close("/in/trips.mkv", 100, 0s);
  settling.Writing("/in/trip/d.mkv");
  settling.Gone("/in/a.mkv");
  settling.Gone("/in/trip/");
  EXPECT_FALSE(settling.Holds("/in/trip/d.mkv"));
  EXPECT_EQ(SettledAt(3s), Paths{"/in/trips.mkv"});
  EXPECT_TRUE(settling.Idle());

  // A file that has gone by the end of its wait leaves without a word.
  Close("/in/e.mkv", 100, 4s);
  identities.files.erase("/in/e.mkv");
  EXPECT_EQ(SettledAt(7s), Paths{});
  EXPECT_TRUE(settling.Idle());
}

TEST_F(Settling, ManyFilesSettleInTheOrderTheirWaitsEnd) {
  Close("/in/b.mkv", 1, 0s);
  Close("/in/a.mkv", 1, 1s);
  Close("/in/c.mkv", 1, 1s);
  Close("/in/b.mkv", 2, 2s);  // its wait begins again
  EXPECT_EQ(SettledAt(4s), (Paths{"/in/a.mkv", "/in/c.mkv"}));
  EXPECT_EQ(settling.NextEnd(), start + 5s);
  EXPECT_EQ(SettledAt(5s), Paths{"/in/b.mkv"});
}

}  // namespace
}  // namespace vantreo
