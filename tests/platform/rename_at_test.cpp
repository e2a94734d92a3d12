// Renames through folders held open: each way of refusing to replace a name
// on a real folder, the plain rename that replaces, and none of them ever
// following a symbolic link at the new name.

#include "platform/files/rename_at.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>

#include "platform/files/held_folder.h"
#include "support/temp_folder.h"

namespace vantreo {
namespace {

namespace fs = std::filesystem;

using Rename = int (*)(int, const std::string&, int, const std::string&);

// A file that cannot be opened reads as an empty string, so comparing with non-empty bytes also
// proves that the file is there.
std::string Bytes(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The temporary stream closes at the end of the statement, so the bytes can be read back at once.
// Opening follows a symbolic link, so the name must not be one.
void Write(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

enum class AtName { Nothing, File, Link, Folder };

// The field replaces decides which results the test expects: whether an earlier file or link at
// the new name gives way. A folder there gives way to none of them.
struct RenameCase {
  const char* name;
  Rename rename;
  bool replaces;
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the struct's
// raw bytes.
void PrintTo(const RenameCase& c, std::ostream* os) { *os << c.name; }

// Both folders lie in one temporary folder, so no rename has to cross file systems. The victim
// lies outside both and is reached from the new name only through the link.
class RenameAt : public ::testing::TestWithParam<RenameCase> {
 protected:
  RenameAt() {
    fs::create_directories(folder_.path() / "from");
    fs::create_directories(folder_.path() / "to");
    Write(folder_.path() / "victim", "not to be written");
  }
  fs::path From() const { return folder_.path() / "from"; }
  fs::path To() const { return folder_.path() / "to"; }

  // Expects the name to be free: create_symlink throws if something is already there.
  void Put(AtName what) const {
    const fs::path name = To() / "clip.mp4";
    switch (what) {
      case AtName::Nothing: break;
      case AtName::File: Write(name, "earlier"); break;
      case AtName::Link: fs::create_symlink(folder_.path() / "victim", name); break;
      case AtName::Folder: fs::create_directories(name / "inside"); break;
    }
  }

  test::TempFolder folder_;
};

TEST_P(RenameAt, MovesTheFileOnlyWhereItMay) {
  for (const AtName what : {AtName::Nothing, AtName::File, AtName::Link, AtName::Folder}) {
    // A failure shows the kind as its number, for example 2 for Link.
    SCOPED_TRACE(static_cast<int>(what));
    // Clears what the round before left at the new name. For a link, remove_all deletes the link
    // and not the victim.
    fs::remove_all(To() / "clip.mp4");
    Write(From() / "clip.mp4", "encoded");
    Put(what);
    const FileDescriptor from = OpenFolder(From().string());
    const FileDescriptor to = OpenFolder(To().string());
    // The folders as opened: their paths may name something else by now.
    fs::rename(From(), folder_.path() / "from-moved");
    fs::rename(To(), folder_.path() / "to-moved");
    const int error = GetParam().rename(from.get(), "clip.mp4", to.get(), "clip.mp4");
    // The folders get their names back because the checks below go by path.
    fs::rename(folder_.path() / "from-moved", From());
    fs::rename(folder_.path() / "to-moved", To());

    // With Link, for example, RenameReplacing must move the file, while the other three must
    // refuse. With Folder, all four must refuse.
    const bool moved = what == AtName::Nothing || (GetParam().replaces && what != AtName::Folder);
    if (moved) {
      EXPECT_EQ(error, 0);
      EXPECT_FALSE(fs::exists(fs::symlink_status(From() / "clip.mp4")));
      // The link itself must have been replaced; a file written through it would leave the link
      // standing.
      EXPECT_FALSE(fs::is_symlink(To() / "clip.mp4"));
      EXPECT_EQ(Bytes(To() / "clip.mp4"), "encoded");
    } else {
      // The replacing rename reports a folder in its way as EISDIR; the others answer EEXIST to
      // whatever holds the name, a folder included.
      EXPECT_EQ(error, what == AtName::Folder && GetParam().replaces ? EISDIR : EEXIST);
      EXPECT_EQ(Bytes(From() / "clip.mp4"), "encoded");
      if (what == AtName::File) {
        EXPECT_EQ(Bytes(To() / "clip.mp4"), "earlier");
      } else if (what == AtName::Link) {
        EXPECT_TRUE(fs::is_symlink(To() / "clip.mp4"));
      } else {
        EXPECT_TRUE(fs::is_directory(To() / "clip.mp4" / "inside"));
      }
    }
    EXPECT_EQ(Bytes(folder_.path() / "victim"), "not to be written");
    // After a move there is nothing left here, and fs::remove then just returns false.
    fs::remove(From() / "clip.mp4");
  }
}

// The case names become parts of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Ways, RenameAt,
                         ::testing::Values(RenameCase{"RenameReplacing", RenameReplacing, true},
                                           RenameCase{"RenameKeeping", RenameKeeping, false},
                                           RenameCase{"LinkThenUnlink", LinkThenUnlink, false},
                                           RenameCase{"LookThenRename", LookThenRename, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantreo
