// The temporary file an encoding run writes: a new file in a folder of the
// run's own beside the output, reached only through folders the program
// holds open, never through a link that lies in wait or a name swapped
// meanwhile; put in the output's place only after a successful run, and
// only over a file the batch was told to replace.

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "core/batch/batch_fixture.h"
#include "core/batch/temporary_output.h"
#include "core/files/file_error.h"
#include "platform/files/posix_temporary_outputs.h"

namespace vantreo::test {
namespace {

namespace fs = std::filesystem;

// Compared whole, as part of a Failure, with what Commit returns, so a change to the wording in
// the program must be made here too.
constexpr const char* kNameTaken = "another file took the output's name while this one was encoded; it was kept";
constexpr const char* kFolderMoved = "the destination folder was moved away from its path while the file was encoded";

// Each test gets a folder and a PosixTemporaryOutputs of its own, so no entry left by one test is
// counted by the next. The parameterised suites below derive from this fixture to share its
// helpers.
class TemporaryOutputTest : public ::testing::Test {
 protected:
  // Only joins the names and creates nothing. The name may lead into a subfolder, as
  // "lure/clip.mp4" does, but that folder must be made first.
  std::string Path(const std::string& name) const { return (folder.path() / name).string(); }

  // A directory iterator gives no fixed order, so the names are sorted before they are compared.
  // Names with a leading dot are listed too, and sort before "clip.mp4".
  std::vector<std::string> Entries(const fs::path& where) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(where)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // Counts the top level only: a run's folder is one entry however many files lie in it, and a
  // link is one entry whatever it points to.
  std::size_t EntryCount() const { return Entries(folder.path()).size(); }

  // Creates a temporary that the test expects to get. Should creation fail, the reason is printed
  // first and value() then throws, which ends the test instead of letting it go on without a file.
  TemporaryOutput Made(const std::string& output, AtOutputName atOutputName = AtOutputName::Keep) {
    NewTemporary made = outputs.Create(output, atOutputName);
    // EXPECT and not ASSERT, as gtest's ASSERT macros return without a value and so fit only
    // functions that return void.
    EXPECT_TRUE(made.temporary.has_value()) << made.failure.detail;
    return std::move(made.temporary).value();
  }

  TempFolder folder;
  PosixTemporaryOutputs outputs;
};

TEST_F(TemporaryOutputTest, IsANewEmptyFileInAFolderOfItsOwnBesideTheOutput) {
  const std::string output = Path("clip.mp4");
  // The output's name is already in use, so the test also shows that creating the temporary
  // neither needs the name free nor touches the file there.
  WriteFile(output, "earlier output");
  const TemporaryOutput temporary = Made(output);
  EXPECT_EQ(temporary.Output(), output);
  EXPECT_TRUE(IsTemporaryOf(temporary.Path(), output));
  // Reached through the program's own descriptor of the run's folder.
  EXPECT_TRUE(temporary.Path().starts_with("/proc/" + fs::read_symlink("/proc/self").filename().string() + "/fd/"))
      << temporary.Path();
  // Asked separately because is_regular_file follows links: a link to a regular file would pass
  // the next check alone.
  EXPECT_FALSE(fs::is_symlink(temporary.Path()));
  EXPECT_TRUE(fs::is_regular_file(temporary.Path()));
  EXPECT_EQ(FileBytes(temporary.Path()), "");
  EXPECT_EQ(FileBytes(output), "earlier output");
  // The folder is the program's user's alone, and holds the file alone.
  const fs::path own = HeldFolderOf(temporary.Path());
  struct stat status;
  // lstat looks at the entry itself, so a link to a folder would show as a link and fail the
  // S_ISDIR check.
  ASSERT_EQ(lstat(own.c_str(), &status), 0);
  EXPECT_TRUE(S_ISDIR(status.st_mode));
  // The mask keeps the set-user, set-group and sticky bits along with the permissions, so 0700
  // means that the owner has full access and no other bit is set.
  EXPECT_EQ(status.st_mode & 07777, 0700u);
  EXPECT_EQ(status.st_uid, geteuid());
  EXPECT_EQ(Entries(own), std::vector<std::string>{"clip.mp4"});
  // The two vectors are compared in order: the run's folder comes first because its name starts
  // with a dot, which sorts before the "c" of "clip.mp4".
  EXPECT_EQ(Entries(folder.path()), (std::vector<std::string>{own.filename().string(), "clip.mp4"}));
}

TEST_F(TemporaryOutputTest, NamesAreNeverReused) {
  // Every creation makes a folder of its own, also while the others still lie there.
  const std::string output = Path("clip.mp4");
  std::set<std::string> folders;
  constexpr std::size_t kCreations = 500;
  for (std::size_t i = 0; i < kCreations; ++i) {
    // The object ends with each pass without Commit or Discard, which leaves its folder on the
    // disk. That is why the count after the loop is 500 and not 0.
    const TemporaryOutput temporary = Made(output);
    ASSERT_TRUE(IsTemporaryOf(temporary.Path(), output));
    // insert() gives false in second when the folder's name was seen in an earlier pass, so the
    // first repeated name ends the test.
    ASSERT_TRUE(folders.insert(HeldFolderOf(temporary.Path()).string()).second) << temporary.Path();
    WriteFile(temporary.Path(), "run " + std::to_string(i));
  }
  EXPECT_EQ(EntryCount(), kCreations);
}

TEST_F(TemporaryOutputTest, LinksAtPredictableNamesAreNeverWrittenThrough) {
  const std::string output = Path("clip.mp4");
  const std::string victim = Path("victim");
  WriteFile(victim, "not the encoder's");
  // Names a temporary file might be expected to have.
  const std::vector<std::string> traps = {output + ".part", Path(".clip.mp4.part"), Path(".clip.mp4"),
                                          Path(".clip.mp4.00000000.part"), Path(".clip.mp4.XXXXXXXX.part")};
  // Each of these links leads to the victim, so a write that followed even one of them would
  // change the victim's bytes.
  for (const std::string& trap : traps) ASSERT_EQ(symlink(victim.c_str(), trap.c_str()), 0) << trap;

  const TemporaryOutput temporary = Made(output);
  for (const std::string& trap : traps) EXPECT_NE(HeldFolderOf(temporary.Path()), fs::path(trap));
  EXPECT_FALSE(fs::is_symlink(temporary.Path()));
  WriteFile(temporary.Path(), "encoded");
  EXPECT_EQ(temporary.Commit(0), std::nullopt);

  EXPECT_EQ(FileBytes(victim), "not the encoder's");
  for (const std::string& trap : traps) EXPECT_TRUE(fs::is_symlink(trap)) << trap;
  EXPECT_EQ(FileBytes(output), "encoded");
}

// What another user of a shared folder (mode 0777) can do to the names there
// while the encoder writes: put a link to a file of the program's user, or a
// folder of their own holding one, where the program's temporaries were.
enum class Swap { FolderForLinkToFolder, FolderForForeignFolder };

// One way to swap the names. The name field also becomes part of the test's name, so it must be
// unique in its suite and hold only letters, digits and underscores.
struct SwapCase {
  const char* name;
  Swap swap;
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of SwapCase.
// Without it a failing case would be printed as raw bytes. The PrintTo functions below serve their
// own structs in the same way.
void PrintTo(const SwapCase& c, std::ostream* os) { *os << c.name; }

class SwappedNames : public TemporaryOutputTest, public ::testing::WithParamInterface<SwapCase> {};

TEST_P(SwappedNames, NeitherRedirectTheWriteNorTheCommit) {
  const std::string output = Path("clip.mp4");
  // Has the same file name as the temporary, so a write that looked up the run's folder by name
  // after the swap would land on this file.
  const std::string victim = Path("lure/clip.mp4");
  fs::create_directories(Path("lure"));
  WriteFile(victim, "not the encoder's");
  const TemporaryOutput temporary = Made(output);
  // Taken before the rename, as it is the original name that the link or the foreign folder is
  // about to occupy.
  const fs::path own = HeldFolderOf(temporary.Path());
  fs::rename(own, Path("moved-away"));
  if (GetParam().swap == Swap::FolderForLinkToFolder) {
    fs::create_directory_symlink(Path("lure"), own);
  } else {
    fs::create_directory(own);
    fs::create_symlink(victim, own / "clip.mp4");
  }

  // The path goes through the descriptor under /proc, which stays with the folder that was opened.
  // The bytes therefore reach the file in "moved-away", not whatever now has the folder's old
  // name.
  WriteFile(temporary.Path(), "encoded");
  EXPECT_EQ(FileBytes(victim), "not the encoder's");
  EXPECT_EQ(temporary.Commit(0), std::nullopt);
  // FileBytes would read through a link, so the contents alone could not show that the output is a
  // real file.
  EXPECT_FALSE(fs::is_symlink(output));
  EXPECT_EQ(FileBytes(output), "encoded");
  EXPECT_EQ(FileBytes(victim), "not the encoder's");
  // What was put in the folder's place stays as it was.
  EXPECT_TRUE(fs::exists(fs::symlink_status(own)));
}

INSTANTIATE_TEST_SUITE_P(Swaps, SwappedNames,
                         ::testing::Values(SwapCase{"FolderForLinkToFolder", Swap::FolderForLinkToFolder},
                                           SwapCase{"FolderForForeignFolder", Swap::FolderForForeignFolder}),
                         [](const auto& info) { return std::string(info.param.name); });

// The output's name is itself a link here. With Replace the link gives way to the encoded file;
// with Keep it counts as a name already taken, although it is no regular file.
struct LinkCase {
  const char* name;
  AtOutputName atOutputName;
  bool replaced;
};

void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

class OutputThatIsALink : public TemporaryOutputTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(OutputThatIsALink, IsReplacedOrKeptButNeverWrittenThrough) {
  const std::string output = Path("clip.mp4");
  const std::string victim = Path("victim");
  WriteFile(victim, "not the encoder's");
  ASSERT_EQ(symlink(victim.c_str(), output.c_str()), 0);
  const TemporaryOutput temporary = Made(output, GetParam().atOutputName);
  WriteFile(temporary.Path(), "encoded");
  // Commit takes the encoder's exit status and returns the failure, or nullopt when the file is in
  // place. The status is 0 here, so only the link can decide the result.
  const std::optional<Failure> failure = temporary.Commit(0);
  if (GetParam().replaced) {
    EXPECT_EQ(failure, std::nullopt);
    EXPECT_FALSE(fs::is_symlink(output));
    EXPECT_EQ(FileBytes(output), "encoded");
  } else {
    EXPECT_EQ(failure, (Failure{FailureKind::OutputTaken, kNameTaken}));
    EXPECT_TRUE(fs::is_symlink(output));
  }
  EXPECT_EQ(FileBytes(victim), "not the encoder's");
  // The victim and "clip.mp4", be it the link or the new file. A third entry would be the run's
  // folder left behind, which must go after a refused commit as well.
  EXPECT_EQ(EntryCount(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Links, OutputThatIsALink,
                         ::testing::Values(LinkCase{"Replace", AtOutputName::Replace, true},
                                           LinkCase{"Keep", AtOutputName::Keep, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// An output for which no temporary can be created, with the errno value whose text the failure
// must carry.
struct CreationCase {
  const char* name;
  std::string output;  // under the temporary folder
  int error;           // what the system says
};

void PrintTo(const CreationCase& c, std::ostream* os) { *os << c.name; }

class TemporaryOutputFailure : public TemporaryOutputTest, public ::testing::WithParamInterface<CreationCase> {};

TEST_P(TemporaryOutputFailure, SaysWhyInTheSystemsWords) {
  // Written in every case though only "file/clip.mp4" needs it; it is the single entry that the
  // count at the end allows.
  WriteFile(Path("file"), "a file, not a folder");
  const NewTemporary made = outputs.Create(Path(GetParam().output), AtOutputName::Keep);
  EXPECT_FALSE(made.temporary.has_value());
  EXPECT_EQ(made.failure, (Failure{FailureKind::CouldNotStart, ErrorWords(GetParam().error)}));
  EXPECT_FALSE(made.failure.detail.empty());
  EXPECT_EQ(FileBytes(Path("file")), "a file, not a folder");
  EXPECT_EQ(EntryCount(), 1u);
}

// The long name has 252 + 4 = 256 bytes, one more than the 255 a file name may have. The test
// after this suite uses 251 + 4 = 255, the longest that must work.
INSTANTIATE_TEST_SUITE_P(Folders, TemporaryOutputFailure,
                         ::testing::Values(CreationCase{"MissingFolder", "missing/clip.mp4", ENOENT},
                                           CreationCase{"FolderIsAFile", "file/clip.mp4", ENOTDIR},
                                           CreationCase{"NameTooLong", std::string(252, 'n') + ".mp4", ENAMETOOLONG}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TemporaryOutputTest, EveryOutputNameTheSystemAcceptsGetsOne) {
  // The longest name a file may have here: 255 bytes.
  const std::string output = Path(std::string(251, 'x') + ".mp4");
  WriteFile(output, "earlier output");
  // Makes sure that the file system took the 255-byte name; otherwise the checks below would say
  // nothing about the temporary.
  ASSERT_EQ(FileBytes(output), "earlier output");
  const TemporaryOutput temporary = Made(output, AtOutputName::Replace);
  // A folder named after the whole output with anything added would exceed 255 bytes, so this asks
  // only that the run's folder lies beside the output. equivalent() compares the folders
  // themselves and not how their paths are spelled.
  EXPECT_TRUE(fs::equivalent(HeldFolderOf(temporary.Path()).parent_path(), folder.path()));
  WriteFile(temporary.Path(), "encoded");
  EXPECT_EQ(temporary.Commit(0), std::nullopt);
  EXPECT_EQ(FileBytes(output), "encoded");
  EXPECT_EQ(EntryCount(), 1u);
}

// One end of a run: what lay at the output's name, what the encoder left and how it exited, and
// the failure Commit must return. No failure means that the bytes must be found at the output.
struct CommitCase {
  const char* name;
  bool earlier;  // an output is there before the run
  AtOutputName atOutputName;
  int exitStatus;
  const char* bytes;  // nullptr: the file is gone
  std::optional<Failure> failure;
};

void PrintTo(const CommitCase& c, std::ostream* os) { *os << c.name; }

class TemporaryOutputCommit : public TemporaryOutputTest, public ::testing::WithParamInterface<CommitCase> {};

TEST_P(TemporaryOutputCommit, PutsTheFileInPlaceOnlyAfterASuccessfulRunWhereItMay) {
  const CommitCase& c = GetParam();
  const std::string output = Path("clip.mp4");
  if (c.earlier) WriteFile(output, "earlier output");
  const TemporaryOutput temporary = Made(output, c.atOutputName);
  // A null pointer stands for an encoder that left no file, which differs from the empty string:
  // that writes a file of no bytes, and Commit gives another reason for it.
  if (c.bytes == nullptr)
    fs::remove(temporary.Path());
  else
    WriteFile(temporary.Path(), c.bytes);

  EXPECT_EQ(temporary.Commit(c.exitStatus), c.failure);
  // Holds for every case: after a success the file has moved to the output's name, and after a
  // failure it has been removed.
  EXPECT_FALSE(fs::exists(temporary.Path()));
  if (!c.failure) {
    // bytes is not null here, as the one case without a file expects a failure. A new success case
    // must give bytes too.
    EXPECT_EQ(FileBytes(output), c.bytes);
  } else if (c.earlier) {
    EXPECT_EQ(FileBytes(output), "earlier output");
  } else {
    EXPECT_FALSE(fs::exists(output));
  }
  // The run's folder is gone too.
  EXPECT_EQ(EntryCount(), c.earlier || !c.failure ? 1u : 0u);
}

// An exit status of 0 is not enough, as EmptyFile and FileGone show. With NonZeroExit an earlier
// output stays although it may be replaced, because the run did not succeed. The final count
// follows: Crashed, with no earlier output, leaves 0 entries, and KeepsAnEarlierOutput leaves 1.
INSTANTIATE_TEST_SUITE_P(
    Runs, TemporaryOutputCommit,
    ::testing::Values(
        CommitCase{"NewOutput", false, AtOutputName::Keep, 0, "new output", std::nullopt},
        CommitCase{"NewOutputWhereReplacing", false, AtOutputName::Replace, 0, "new output", std::nullopt},
        CommitCase{"ReplacesAnEarlierOutput", true, AtOutputName::Replace, 0, "new output", std::nullopt},
        CommitCase{"KeepsAnEarlierOutput", true, AtOutputName::Keep, 0, "new output",
                   Failure{FailureKind::OutputTaken, kNameTaken}},
        CommitCase{"NonZeroExit", true, AtOutputName::Replace, 1, "half written", Failure{FailureKind::EncoderFailed, {}}},
        CommitCase{"Crashed", false, AtOutputName::Keep, -1, "half written", Failure{FailureKind::EncoderFailed, {}}},
        CommitCase{"EmptyFile", true, AtOutputName::Replace, 0, "",
                   Failure{FailureKind::NotWhole, "the encoder left an empty file"}},
        CommitCase{"FileGone", false, AtOutputName::Keep, 0, nullptr,
                   Failure{FailureKind::NotWhole, "the encoder left no file"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct FolderCase {
  const char* name;
  AtOutputName atOutputName;
  Failure failure;
};

void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.name; }

// A folder at the output's name can be neither kept aside nor replaced, so both answers end in
// OutputTaken and differ only in the detail.
class CommitOverAFolder : public TemporaryOutputTest, public ::testing::WithParamInterface<FolderCase> {};

TEST_P(CommitOverAFolder, FailsWithTheReasonAndRemovesTheFile) {
  const std::string output = Path("clip.mp4");
  // The inner folder shows afterwards that the one at the output's name kept its contents.
  fs::create_directories(folder.path() / "clip.mp4" / "inside");
  const TemporaryOutput temporary = Made(output, GetParam().atOutputName);
  WriteFile(temporary.Path(), "encoded");
  EXPECT_EQ(temporary.Commit(0), GetParam().failure);
  EXPECT_FALSE(fs::exists(temporary.Path()));
  EXPECT_TRUE(fs::is_directory(folder.path() / "clip.mp4" / "inside"));
  EXPECT_EQ(EntryCount(), 1u);
}

// With Keep the name is simply taken. With Replace the detail is the system's text for EISDIR, the
// error that rename gives when a file is to replace a folder.
INSTANTIATE_TEST_SUITE_P(
    Answers, CommitOverAFolder,
    ::testing::Values(FolderCase{"Keep", AtOutputName::Keep, Failure{FailureKind::OutputTaken, kNameTaken}},
                      FolderCase{"Replace", AtOutputName::Replace,
                                 Failure{FailureKind::OutputTaken, ErrorWords(EISDIR)}}),
    [](const auto& info) { return std::string(info.param.name); });

// The output's folder renamed while the encoder writes: the file would not
// be where the output is named, and goes from the moved folder.
struct MovedCase {
  // Both ways a run can end must clean up in the renamed folder, so the same checks serve Commit
  // and Discard.
  const char* name;
  bool commit;  // else the run is discarded
};

void PrintTo(const MovedCase& c, std::ostream* os) { *os << c.name; }

class OutputFolderMoved : public TemporaryOutputTest, public ::testing::WithParamInterface<MovedCase> {};

TEST_P(OutputFolderMoved, LeavesNothingInTheMovedFolder) {
  fs::create_directories(Path("out"));
  const std::string output = Path("out/clip.mp4");
  const TemporaryOutput temporary = Made(output);
  WriteFile(temporary.Path(), "encoded");
  // From here the output's path leads nowhere, while the temporary can still be reached through
  // the folder held open.
  fs::rename(Path("out"), Path("moved"));
  if (GetParam().commit)
    EXPECT_EQ(temporary.Commit(0), (Failure{FailureKind::OutputTaken, kFolderMoved}));
  else
    temporary.Discard();
  // Both the file and the run's own folder must be gone, although the folder around them now has
  // another name.
  EXPECT_EQ(Entries(Path("moved")), std::vector<std::string>{});
  // Commit must not create the missing folder again to have a place for the output.
  EXPECT_FALSE(fs::exists(Path("out")));
}

INSTANTIATE_TEST_SUITE_P(Ends, OutputFolderMoved,
                         ::testing::Values(MovedCase{"Commit", true}, MovedCase{"Discard", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TemporaryOutputTest, DiscardRemovesTheFileAndItsFolderOnly) {
  const std::string output = Path("clip.mp4");
  WriteFile(output, "earlier output");
  const TemporaryOutput temporary = Made(output);
  WriteFile(temporary.Path(), "half written");
  // Can be called on a const object and repeated: the second call below finds nothing to remove
  // and must leave the earlier output alone.
  temporary.Discard();
  EXPECT_FALSE(fs::exists(temporary.Path()));
  EXPECT_EQ(FileBytes(output), "earlier output");
  // Once more, with nothing left to remove.
  temporary.Discard();
  EXPECT_EQ(Entries(folder.path()), std::vector<std::string>{"clip.mp4"});
}

TEST_F(TemporaryOutputTest, TheEncodersWordsNameTheFileWhereTheUserFindsIt) {
  const std::string output = Path("clip.mp4");
  const TemporaryOutput temporary = Made(output);
  // The folder's real path with the file's name added, in place of the /proc path, which means
  // nothing to a user.
  const std::string shown = HeldFolderOf(temporary.Path()).string() + "/clip.mp4";
  // The path occurs twice in the message, so replacing only the first would fail. Text without the
  // path must come back unchanged, as the next check asks.
  EXPECT_EQ(temporary.ShownToUser(temporary.Path() + ": No space left on device; again " + temporary.Path()),
            shown + ": No space left on device; again " + shown);
  EXPECT_EQ(temporary.ShownToUser("Conversion failed"), "Conversion failed");
}

// A copy shares the file and its lock: the batch keeps one until the encoder
// has ended.
TEST_F(TemporaryOutputTest, ACopyKeepsTheFileHeld) {
  const std::string output = Path("clip.mp4");
  // Declared outside the block so that it outlives the original: at the closing brace the copy
  // alone keeps the file's lock.
  std::optional<TemporaryOutput> copy;
  {
    const TemporaryOutput temporary = Made(output);
    WriteFile(temporary.Path(), "half written");
    copy = temporary;
  }
  // The folder is scanned while the copy exists. If the lock had gone with the original, the file
  // would count as abandoned and be removed here.
  outputs.RemoveAbandoned(folder.path().string() + "/");
  EXPECT_EQ(FileBytes(copy->Path()), "half written");
  copy->Discard();
  EXPECT_EQ(EntryCount(), 0u);
}

TEST_F(TemporaryOutputTest, RemoveAbandonedTakesOnlyTemporariesWhoseLockIsFree) {
  const std::string output = Path("clip.mp4");
  // Stays in scope until the test ends, so its lock is held while RemoveAbandoned runs.
  const TemporaryOutput live = Made(output);
  WriteFile(live.Path(), "still written");
  const fs::path liveFolder = HeldFolderOf(live.Path());
  // A part of a run in pieces beside its output: no lock of its own.
  const std::string livePart = (fs::path(live.Path()).parent_path() / "video-0").string();
  // Only the lock on the run's main file protects this piece, so the decision must be made for the
  // folder as a whole and not for each file in it.
  WriteFile(livePart, "a piece");
  // A writer that has ended: its folder, file and part stay, their lock is gone.
  fs::path ended;
  {
    // The end of this block stands for a writer that died: the lock is released with the object,
    // but with no Commit or Discard the folder and its files stay.
    const TemporaryOutput temporary = Made(Path("ended.mp4"));
    WriteFile(temporary.Path(), "abandoned");
    WriteFile((fs::path(temporary.Path()).parent_path() / "video-0").string(), "an abandoned piece");
    ended = HeldFolderOf(temporary.Path());
  }
  // Has the form of a run's folder but holds no file whose lock could be taken, so it counts as
  // abandoned and must go.
  fs::create_directory(Path(".empty.mp4.Abcdefgh.part"));
  // Look-alikes of a user's: not of that form, or no folder, or a link.
  const std::vector<std::string> files = {".clip.mp4.part", ".clip.mp4.Abcdefgh.part", ".clip.mp4.Abcdefgh.1.part"};
  // The second name has exactly the form of a run's folder; it must stay because it is a regular
  // file.
  for (const std::string& name : files) WriteFile(Path(name), "user's " + name);
  // A folder, but without the leading dot, so its name is not of the form that may be removed.
  fs::create_directories(Path("clip.mp4.Abcdefgh.part"));
  WriteFile(Path("clip.mp4.Abcdefgh.part/notes"), "user's notes");
  fs::create_directories(Path("keep"));
  WriteFile(Path("keep/notes"), "user's notes");
  // The name fits, but the entry is a link. Following it would delete the user's notes in "keep",
  // so both the link and its target must remain.
  fs::create_directory_symlink(Path("keep"), Path(".link.mp4.Abcdefgh.part"));

  outputs.RemoveAbandoned(folder.path().string() + "/");
  EXPECT_FALSE(fs::exists(ended));
  EXPECT_FALSE(fs::exists(Path(".empty.mp4.Abcdefgh.part")));
  EXPECT_EQ(FileBytes(live.Path()), "still written");
  EXPECT_EQ(FileBytes(livePart), "a piece");
  EXPECT_TRUE(fs::is_directory(liveFolder));
  for (const std::string& name : files) EXPECT_EQ(FileBytes(Path(name)), "user's " + name);
  EXPECT_EQ(FileBytes(Path("clip.mp4.Abcdefgh.part/notes")), "user's notes");
  EXPECT_EQ(FileBytes(Path("keep/notes")), "user's notes");
  EXPECT_TRUE(fs::is_symlink(Path(".link.mp4.Abcdefgh.part")));
}

TEST_F(TemporaryOutputTest, RemoveAbandonedLeavesAnotherUsersFolderAlone) {
  // Only root may give files away with chown, so for other users the test is skipped rather than
  // failed.
  if (geteuid() != 0) GTEST_SKIP() << "giving a folder to another user needs root";
  const std::string other = Path(".other.mp4.Abcdefgh.part");
  fs::create_directory(other);
  // Laid out like a folder left by a run, with a file named after the output and no lock held.
  // Only its owner sets it apart from the abandoned folder removed in the test above.
  WriteFile(other + "/other.mp4", "another user's");
  ASSERT_EQ(chown((other + "/other.mp4").c_str(), 65534, 65534), 0);
  ASSERT_EQ(chown(other.c_str(), 65534, 65534), 0);
  outputs.RemoveAbandoned(folder.path().string() + "/");
  EXPECT_EQ(FileBytes(other + "/other.mp4"), "another user's");
}

// A batch starts by removing the temporaries of writers that have ended, and
// only those: a writer still holding its file's lock keeps it.
TEST_F(TemporaryOutputTest, ABatchStartRemovesOnlyThoseOfAWriterThatEnded) {
  fs::path ended;
  {
    const TemporaryOutput temporary = Made(Path("a.mp4"));
    WriteFile(temporary.Path(), "left by a killed program");
    ended = HeldFolderOf(temporary.Path());
  }
  const TemporaryOutput live = Made(Path("b.mp4"));
  WriteFile(live.Path(), "still written");
  // All of these are regular files. The second has the full form of a run's folder name; the
  // others lack the middle part, have it too short, lack the leading dot or go on after ".part".
  const std::vector<std::string> kept = {".a.mp4.part", ".a.mp4.Abcdefgh.part", ".a.mp4.Abc.part",
                                         "a.mp4.Abcdefgh.part", ".a.mp4.Abcdefgh.part.bak"};
  for (const std::string& name : kept) WriteFile(Path(name), name);

  FakeRunnerFactory runners;
  FakeAlarmFactory alarms;
  FakeFileIdentities identities;
  BatchListener listener;
  // The runners, alarms and identities are fakes, but outputs is the fixture's real one, so the
  // batch works on the files in the test's folder.
  Batch batch{BatchPorts{runners, alarms, identities, outputs}, listener};
  BatchRequest request;
  // The abandoned folder belongs to "a.mp4" while the batch is given "c.avi", so the clean-up
  // covers the whole destination folder and not just the names this batch will write.
  request.sources = SourcesAt({Path("c.avi")});
  request.destination = folder.path().string() + "/";
  batch.StartBatch(request);
  // Checked as soon as StartBatch returns, so the removal has to happen within that call and not
  // when a run ends.
  EXPECT_FALSE(fs::exists(ended));
  EXPECT_EQ(FileBytes(live.Path()), "still written");
  for (const std::string& name : kept) EXPECT_EQ(FileBytes(Path(name)), name);
}

}  // namespace
}  // namespace vantreo::test
