// Whether a destination text names a folder the outputs can be written into.

#include "core/files/destination_check.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "support/temp_folder.h"

namespace vantreo {

void PrintTo(DestinationCheck check, std::ostream* out) {
  switch (check) {
    case DestinationCheck::Usable: *out << "Usable"; break;
    case DestinationCheck::NoTrailingSlash: *out << "NoTrailingSlash"; break;
    case DestinationCheck::NotAFolder: *out << "NotAFolder"; break;
  }
}

namespace {

class CheckDestinationTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return (folder_.path() / name).string(); }
  test::TempFolder folder_;
};

TEST_F(CheckDestinationTest, WantsAnExistingFolderEndingWithSlash) {
  folder_.Write("file", "x");
  std::filesystem::create_directory(Path("empty"));
  std::filesystem::create_directory(Path("my vidéos"));
  std::filesystem::create_symlink(Path("empty"), Path("link"));
  const struct {
    std::string destination;
    DestinationCheck check;
  } cases[] = {
      {folder_.path().string() + "/", DestinationCheck::Usable},
      {Path("empty") + "/", DestinationCheck::Usable},
      {Path("my vidéos") + "/", DestinationCheck::Usable},
      {Path("link") + "/", DestinationCheck::Usable},
      {"/", DestinationCheck::Usable},
      {folder_.path().string(), DestinationCheck::NoTrailingSlash},
      {Path("missing") + "/", DestinationCheck::NotAFolder},
      {Path("file") + "/", DestinationCheck::NotAFolder},
      // Both are wrong: the missing slash is reported.
      {Path("missing"), DestinationCheck::NoTrailingSlash},
      {Path("file"), DestinationCheck::NoTrailingSlash},
      {"", DestinationCheck::NoTrailingSlash},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CheckDestination(c.destination), c.check) << c.destination;
  }
}

TEST_F(CheckDestinationTest, AFolderThatCannotBeListedIsNoDestination) {
  if (geteuid() == 0) GTEST_SKIP() << "the superuser lists every folder";
  const std::filesystem::path locked = folder_.path() / "locked";
  std::filesystem::create_directory(locked);
  std::filesystem::permissions(locked, std::filesystem::perms::none);
  EXPECT_EQ(CheckDestination(locked.string() + "/"), DestinationCheck::NotAFolder);
  std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
}

}  // namespace
}  // namespace vantreo
