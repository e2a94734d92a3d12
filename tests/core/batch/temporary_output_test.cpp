// The temporary file an encoding run writes: a new file beside the output,
// under a name nobody had, never reached through a link that lies in wait;
// put in the output's place only after a successful run.

#include <unistd.h>

#include <filesystem>
#include <optional>
#include <set>
#include <ostream>
#include <string>
#include <vector>

#include "batch_fixture.h"
#include "core/batch/temporary_output.h"

namespace vantreo::test {
namespace {

// Follows a temporary output through its life in a folder of its own: Create makes the file beside
// the output, the test plays the encoder by writing to Path(), and then Commit with an exit status
// or Discard ends it. After that the tests look at the output's bytes, at links and folders that
// were in the way, and at the number of entries in the folder, which shows whether anything was
// left behind or made by mistake.
class TemporaryOutputTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return (folder.path() / name).string(); }

  // Counts the folder's direct entries, hidden files and links included, but not what lies in
  // subfolders.
  std::size_t EntryCount() const {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path())) ++count;
    return count;
  }

  // GoogleTest builds a new fixture for each test, so every test starts with an empty folder and
  // EntryCount() can be compared with exact numbers.
  TempFolder folder;
};

TEST_F(TemporaryOutputTest, IsANewEmptyFileInTheOutputsFolder) {
  const std::string output = Path("clip.mp4");
  WriteFile(output, "earlier output");
  const std::optional<TemporaryOutput> temporary = TemporaryOutput::Create(output);
  ASSERT_TRUE(temporary.has_value());
  EXPECT_EQ(temporary->Output(), output);
  EXPECT_TRUE(IsTemporaryOf(temporary->Path(), output));
  EXPECT_FALSE(std::filesystem::is_symlink(temporary->Path()));
  EXPECT_TRUE(std::filesystem::is_regular_file(temporary->Path()));
  EXPECT_EQ(FileBytes(temporary->Path()), "");
  EXPECT_EQ(FileBytes(output), "earlier output");
  // The earlier output and the temporary file, nothing else.
  EXPECT_EQ(EntryCount(), 2u);
}

TEST_F(TemporaryOutputTest, NamesAreNeverReused) {
  // Every creation makes a file of its own, also while the others still lie there.
  const std::string output = Path("clip.mp4");
  std::set<std::string> paths;
  constexpr std::size_t kCreations = 500;
  for (std::size_t i = 0; i < kCreations; ++i) {
    // The object goes out of scope each round without Commit or Discard, and its file has to stay:
    // the count after the loop relies on that.
    const std::optional<TemporaryOutput> temporary = TemporaryOutput::Create(output);
    ASSERT_TRUE(temporary.has_value());
    ASSERT_TRUE(IsTemporaryOf(temporary->Path(), output));
    // insert gives false in second when the path was already in the set, so one repeated name
    // fails the test at once.
    ASSERT_TRUE(paths.insert(temporary->Path()).second) << temporary->Path();
    WriteFile(temporary->Path(), "run " + std::to_string(i));
  }
  // The output itself was never written, so the 500 entries are all temporary files.
  EXPECT_EQ(EntryCount(), kCreations);
}

TEST_F(TemporaryOutputTest, LinksAtPredictableNamesAreNeverWrittenThrough) {
  const std::string output = Path("clip.mp4");
  const std::string victim = Path("victim");
  WriteFile(victim, "not the encoder's");
  // Names a temporary file might be expected to have.
  const std::vector<std::string> traps = {output + ".part", Path(".clip.mp4.part"), Path(".clip.mp4"),
                                          Path(".clip.mp4.00000000.part"), Path(".clip.mp4.XXXXXXXX.part")};
  // Every trap points at victim, so writing through any of them would show in victim's bytes.
  // symlink fails on a name already taken, so the traps must all have different names.
  for (const std::string& trap : traps) ASSERT_EQ(symlink(victim.c_str(), trap.c_str()), 0) << trap;

  const std::optional<TemporaryOutput> temporary = TemporaryOutput::Create(output);
  ASSERT_TRUE(temporary.has_value());
  for (const std::string& trap : traps) EXPECT_NE(temporary->Path(), trap);
  EXPECT_FALSE(std::filesystem::is_symlink(temporary->Path()));
  WriteFile(temporary->Path(), "encoded");
  EXPECT_TRUE(temporary->Commit(0));

  EXPECT_EQ(FileBytes(victim), "not the encoder's");
  // Still links: the traps were neither replaced nor removed, either by Create or by Commit.
  for (const std::string& trap : traps) EXPECT_TRUE(std::filesystem::is_symlink(trap)) << trap;
  EXPECT_EQ(FileBytes(output), "encoded");
}

TEST_F(TemporaryOutputTest, OutputThatIsALinkIsReplacedNotWrittenThrough) {
  const std::string output = Path("clip.mp4");
  const std::string victim = Path("victim");
  WriteFile(victim, "not the encoder's");
  // Opening the output for writing would follow this link and overwrite victim; Commit has to
  // replace the link itself.
  ASSERT_EQ(symlink(victim.c_str(), output.c_str()), 0);
  const std::optional<TemporaryOutput> temporary = TemporaryOutput::Create(output);
  ASSERT_TRUE(temporary.has_value());
  // In the same folder a file can be put in place by a rename, which does not work across file
  // systems.
  EXPECT_EQ(PathFolder(temporary->Path()), PathFolder(output));
  WriteFile(temporary->Path(), "encoded");
  EXPECT_TRUE(temporary->Commit(0));
  EXPECT_FALSE(std::filesystem::is_symlink(output));
  EXPECT_EQ(FileBytes(output), "encoded");
  EXPECT_EQ(FileBytes(victim), "not the encoder's");
}

// The name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
struct CreationFailure {
  const char* name;
  const char* output;  // under the temporary folder
};

void PrintTo(const CreationFailure& c, std::ostream* os) { *os << c.name; }

class TemporaryOutputFailure : public TemporaryOutputTest, public ::testing::WithParamInterface<CreationFailure> {};

TEST_P(TemporaryOutputFailure, GivesNothing) {
  // Written in both cases: FolderIsAFile uses it as if it were a folder, and MissingFolder only
  // counts it.
  WriteFile(Path("file"), "a file, not a folder");
  EXPECT_FALSE(TemporaryOutput::Create(Path(GetParam().output)).has_value());
  EXPECT_EQ(FileBytes(Path("file")), "a file, not a folder");
  // Only "file" is there, so the missing folder was not created on the way.
  EXPECT_EQ(EntryCount(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Folders, TemporaryOutputFailure,
                         ::testing::Values(CreationFailure{"MissingFolder", "missing/clip.mp4"},
                                           CreationFailure{"FolderIsAFile", "file/clip.mp4"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TemporaryOutputTest, EveryOutputNameTheSystemAcceptsGetsOne) {
  // The longest name a file may have here: 255 bytes.
  const std::string output = Path(std::string(251, 'x') + ".mp4");
  WriteFile(output, "earlier output");
  // Makes sure the file system took the long name, so that a failure further down is Create's.
  ASSERT_EQ(FileBytes(output), "earlier output");
  const std::optional<TemporaryOutput> temporary = TemporaryOutput::Create(output);
  ASSERT_TRUE(temporary.has_value());
  EXPECT_EQ(PathFolder(temporary->Path()), PathFolder(output));
  WriteFile(temporary->Path(), "encoded");
  EXPECT_TRUE(temporary->Commit(0));
  EXPECT_EQ(FileBytes(output), "encoded");
}

// One end of an encoding run: the exit status it reports, what it left in the temporary file, and
// whether Commit should then replace the output.
struct CommitCase {
  const char* name;
  int exitStatus;
  const char* bytes;  // nullptr: the file is gone
  bool committed;
};

void PrintTo(const CommitCase& c, std::ostream* os) { *os << c.name; }

class TemporaryOutputCommit : public TemporaryOutputTest, public ::testing::WithParamInterface<CommitCase> {};

TEST_P(TemporaryOutputCommit, ReplacesTheOutputOnlyAfterASuccessfulRun) {
  const CommitCase& c = GetParam();
  // The two rounds share one folder but use different names, so the output committed in the first
  // cannot pass for an earlier output in the second.
  for (const bool earlier : {true, false}) {
    SCOPED_TRACE(earlier ? "with an earlier output" : "without an earlier output");
    const std::string output = Path(earlier ? "earlier.mp4" : "new.mp4");
    if (earlier) WriteFile(output, "earlier output");
    const std::optional<TemporaryOutput> temporary = TemporaryOutput::Create(output);
    ASSERT_TRUE(temporary.has_value());
    if (c.bytes == nullptr)
      std::filesystem::remove(temporary->Path());
    else
      WriteFile(temporary->Path(), c.bytes);

    EXPECT_EQ(temporary->Commit(c.exitStatus), c.committed);
    // Holds in all cases: the file was moved to the output's name, removed by Commit, or gone
    // before.
    EXPECT_FALSE(std::filesystem::exists(temporary->Path()));
    if (c.committed) {
      // A case that expects a commit must have bytes, since nullptr cannot be compared here.
      EXPECT_EQ(FileBytes(output), c.bytes);
    } else if (earlier) {
      EXPECT_EQ(FileBytes(output), "earlier output");
    } else {
      EXPECT_FALSE(std::filesystem::exists(output));
    }
  }
}

// EmptyFile and FileGone end with status 0, so a good exit status alone is not enough for a
// commit.
INSTANTIATE_TEST_SUITE_P(Runs, TemporaryOutputCommit,
                         ::testing::Values(CommitCase{"Success", 0, "new output", true},
                                           CommitCase{"NonZeroExit", 1, "half written", false},
                                           CommitCase{"Crashed", -1, "half written", false},
                                           CommitCase{"EmptyFile", 0, "", false},
                                           CommitCase{"FileGone", 0, nullptr, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TemporaryOutputTest, CommitOverAFolderFailsAndRemovesTheFile) {
  const std::string output = Path("clip.mp4");
  // The folder inside keeps clip.mp4 from being empty, so a plain remove could not clear it out of
  // the way either.
  std::filesystem::create_directories(folder.path() / "clip.mp4" / "inside");
  const std::optional<TemporaryOutput> temporary = TemporaryOutput::Create(output);
  ASSERT_TRUE(temporary.has_value());
  WriteFile(temporary->Path(), "encoded");
  // The run succeeded and wrote bytes, so the failure comes from the folder in the output's place
  // alone.
  EXPECT_FALSE(temporary->Commit(0));
  EXPECT_FALSE(std::filesystem::exists(temporary->Path()));
  EXPECT_TRUE(std::filesystem::is_directory(folder.path() / "clip.mp4" / "inside"));
}

TEST_F(TemporaryOutputTest, DiscardRemovesTheFileOnly) {
  const std::string output = Path("clip.mp4");
  WriteFile(output, "earlier output");
  const std::optional<TemporaryOutput> temporary = TemporaryOutput::Create(output);
  ASSERT_TRUE(temporary.has_value());
  WriteFile(temporary->Path(), "half written");
  temporary->Discard();
  EXPECT_FALSE(std::filesystem::exists(temporary->Path()));
  EXPECT_EQ(FileBytes(output), "earlier output");
  // Once more, with nothing left to remove.
  temporary->Discard();
  // The earlier output alone is left, and the second Discard did not touch it.
  EXPECT_EQ(EntryCount(), 1u);
}

}  // namespace
}  // namespace vantreo::test
