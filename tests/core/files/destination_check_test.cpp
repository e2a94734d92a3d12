// Whether a destination text names a folder the outputs can be written into.

#include "core/files/destination_check.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "support/temp_folder.h"

namespace vantreo {

// CheckDestination and PrepareDestination run against real folders, files, links and permissions,
// and the DestinationCheck they return is compared. The first judges a folder as it stands; the
// second also creates what is missing and then expects it to be usable. Tests that take
// permissions away give them back at the end, and they treat the superuser apart because
// permission bits do not stop that user. PrintTo stays outside the unnamed namespace: GoogleTest
// finds it through the namespace of the enum, and failures then show a name.
void PrintTo(DestinationCheck check, std::ostream* out) {
  // Without a default branch, a compiler that warns about switches can point out an enumerator
  // added later.
  switch (check) {
    case DestinationCheck::Usable: *out << "Usable"; break;
    case DestinationCheck::Missing: *out << "Missing"; break;
    case DestinationCheck::NotAFolder: *out << "NotAFolder"; break;
    case DestinationCheck::NotWritable: *out << "NotWritable"; break;
    case DestinationCheck::CannotCreate: *out << "CannotCreate"; break;
  }
}

namespace {

class CheckDestinationTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return (folder_.path() / name).string(); }
  // GoogleTest builds a new fixture for each test, so names such as "file" and "empty" can be used
  // again without meeting leftovers.
  test::TempFolder folder_;
};

TEST_F(CheckDestinationTest, SaysWhatIsWrongWithTheFolderWithOrWithoutItsFinalSlash) {
  folder_.Write("file", "x");
  std::filesystem::create_directory(Path("empty"));
  std::filesystem::create_directory(Path("my vidéos"));
  std::filesystem::create_symlink(Path("empty"), Path("link"));
  std::filesystem::create_symlink(Path("file"), Path("link to file"));
  // "gone" is never created: the link itself exists, but what it names does not, and the expected
  // answer is Missing.
  std::filesystem::create_symlink(Path("gone"), Path("dangling"));
  // What stands in the way decides the answer. Below a missing folder, "missing/deeper/" is
  // Missing, but "file/below/" is NotAFolder because a file already takes the place of a folder.
  const struct {
    std::string destination;
    DestinationCheck check;
  } cases[] = {
      {folder_.path().string() + "/", DestinationCheck::Usable},
      {folder_.path().string(), DestinationCheck::Usable},
      {Path("empty") + "/", DestinationCheck::Usable},
      {Path("my vidéos"), DestinationCheck::Usable},
      {Path("link") + "/", DestinationCheck::Usable},
      {Path("link"), DestinationCheck::Usable},
      {"/", DestinationCheck::Usable},
      {Path("missing") + "/", DestinationCheck::Missing},
      {Path("missing"), DestinationCheck::Missing},
      {Path("missing/deeper/"), DestinationCheck::Missing},
      {Path("dangling"), DestinationCheck::Missing},
      {"", DestinationCheck::Missing},
      {Path("file") + "/", DestinationCheck::NotAFolder},
      {Path("file"), DestinationCheck::NotAFolder},
      {Path("link to file"), DestinationCheck::NotAFolder},
      {Path("file") + "/below/", DestinationCheck::NotAFolder},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CheckDestination(c.destination), c.check) << c.destination;
  }
}

TEST_F(CheckDestinationTest, AFolderWithoutAnyPermissionCannotBeWritten) {
  if (geteuid() == 0) GTEST_SKIP() << "the superuser writes into every folder";
  const std::filesystem::path locked = folder_.path() / "locked";
  std::filesystem::create_directory(locked);
  std::filesystem::permissions(locked, std::filesystem::perms::none);
  EXPECT_EQ(CheckDestination(locked.string() + "/"), DestinationCheck::NotWritable);
  // A folder inside it cannot even be looked for: nothing can be written there either.
  EXPECT_EQ(CheckDestination(locked.string() + "/inside/"), DestinationCheck::NotWritable);
  // The checks above use EXPECT, which carries on after a failure, so this line is still reached
  // and the folder can be listed again when it is cleaned up.
  std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
}

// A folder one may list but not write into (or a read-only mount) would
// let every file of a batch fail; the check proves writing and leaves nothing.
TEST_F(CheckDestinationTest, AFolderThatCannotBeWrittenIsNoDestination) {
  namespace fs = std::filesystem;
  const fs::path readOnly = folder_.path() / "read-only";
  fs::create_directory(readOnly);
  // Read and enter for everyone, write for nobody: mode 0555. The folder can be listed and
  // entered, so only an attempt at writing tells it from a usable one.
  const fs::perms readAndEnter = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                 fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
  // The folder above must let other users enter, or the child process below would be stopped there
  // and never reach the read-only folder.
  fs::permissions(folder_.path(), readAndEnter | fs::perms::owner_write);
  fs::permissions(readOnly, readAndEnter);
  const std::string destination = readOnly.string() + "/";
  if (geteuid() != 0) {
    EXPECT_EQ(CheckDestination(destination), DestinationCheck::NotWritable);
  } else {
    // The superuser writes into every folder: the check runs as an ordinary
    // user in a child process.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The group goes first, because a process that has given up the superuser's id may no longer
      // change its group.
      const bool unprivileged = setgid(65534) == 0 && setuid(65534) == 0;
      // The result travels back as the exit status, with 100 for ids that could not be changed.
      // _exit ends the child at once, so it neither goes on with the remaining tests nor removes
      // the temporary folder the parent still uses.
      _exit(unprivileged ? static_cast<int>(CheckDestination(destination)) : 100);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The exit status has a meaning only if the child ended by itself; one killed by a signal
    // stops the test here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), static_cast<int>(DestinationCheck::NotWritable));
  }
  fs::permissions(readOnly, fs::perms::owner_all);
}

TEST_F(CheckDestinationTest, TheWriteCheckLeavesTheFolderAsItWas) {
  const std::filesystem::path empty = folder_.path() / "empty";
  std::filesystem::create_directory(empty);
  // ASSERT, because an empty folder proves something only if the check got as far as finding it
  // usable.
  ASSERT_EQ(CheckDestination(empty.string() + "/"), DestinationCheck::Usable);
  EXPECT_TRUE(std::filesystem::is_empty(empty));
}

TEST_F(CheckDestinationTest, PreparingCreatesAMissingFolderWithTheFoldersAboveIt) {
  // Neither Videos nor Clipvault exists yet, so two levels have to be created in one call.
  const std::string deep = Path("Videos/Clipvault") + "/";
  EXPECT_EQ(PrepareDestination(deep), DestinationCheck::Usable);
  EXPECT_TRUE(std::filesystem::is_directory(deep));
  EXPECT_TRUE(std::filesystem::is_empty(deep));
  // Once there, it is used as it is.
  EXPECT_EQ(PrepareDestination(deep), DestinationCheck::Usable);
  EXPECT_EQ(PrepareDestination(Path("typed")), DestinationCheck::Usable);
  EXPECT_TRUE(std::filesystem::is_directory(Path("typed")));
}

TEST_F(CheckDestinationTest, PreparingNeverReplacesAFileAndSaysWhenCreatingFails) {
  folder_.Write("file", "x");
  EXPECT_EQ(PrepareDestination(Path("file") + "/"), DestinationCheck::NotAFolder);
  EXPECT_EQ(PrepareDestination(Path("file") + "/below/"), DestinationCheck::NotAFolder);
  // Checked after both calls, so neither may have put a folder in the file's place.
  EXPECT_TRUE(std::filesystem::is_regular_file(Path("file")));
  // Nobody, not even the superuser, creates folders in the process table.
  EXPECT_EQ(PrepareDestination("/proc/vantreo-destination/"), DestinationCheck::CannotCreate);
}

}  // namespace
}  // namespace vantreo
