// New files and folders under names nobody had: the names tried until one is
// new, and the system's reason kept when none can be made.

#include "core/files/new_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace vantreo {
namespace {

// Makes entries under generated names and checks what is reported back. The first test replaces
// the system call by a function that records the names and answers with an errno value, so taken
// names and refusals come in a fixed order. The parameterized test then makes real files through
// CreateNewFile. In both, a result holds either a path with error 0 or an empty path with the
// error.
TEST(CreateNewEntry, TriesNewNamesWhileTheyAreTakenAndStopsAtAnyOtherError) {
  std::vector<std::string> tried;
  std::vector<int> answers = {EEXIST, EEXIST, 0};
  const NewEntry made = CreateNewEntry("clip.mp4", ".part", [&](const std::string& name) {
    tried.push_back(name);
    const int answer = answers.front();
    answers.erase(answers.begin());
    return answer;
  });
  ASSERT_EQ(tried.size(), 3u);
  EXPECT_EQ(made.path, tried.back());
  EXPECT_EQ(made.error, 0);
  EXPECT_TRUE(made.path.starts_with(".clip.mp4.") && made.path.ends_with(".part")) << made.path;

  // The second function picks its answer by the size of this list, so it must start empty: the
  // first call sees 1 and says EEXIST, the next one EACCES.
  tried.clear();
  const NewEntry refused = CreateNewEntry("clip.mp4", ".part", [&](const std::string& name) {
    tried.push_back(name);
    return tried.size() == 1 ? EEXIST : EACCES;
  });
  EXPECT_EQ(tried.size(), 2u);
  EXPECT_EQ(refused.path, "");
  EXPECT_EQ(refused.error, EACCES);
}

struct NewFileCase {
  const char* name;
  const char* folder;  // under the temporary folder
  int error;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the struct's
// bytes.
void PrintTo(const NewFileCase& c, std::ostream* os) { *os << c.name; }

class CreateNewFileTest : public ::testing::TestWithParam<NewFileCase> {};

TEST_P(CreateNewFileTest, GivesThePathOrTheSystemsReason) {
  test::TempFolder folder;
  folder.Write("file", "a file, not a folder");
  // For "." this gives a folder ending in "/./", and the made path must begin with it unchanged.
  const std::string where = (folder.path() / GetParam().folder).string() + "/";
  const NewEntry made = CreateNewFile(where, "probe", ".tmp");
  EXPECT_EQ(made.error, GetParam().error);
  if (GetParam().error == 0) {
    EXPECT_TRUE(made.path.starts_with(where + ".probe.")) << made.path;
    EXPECT_TRUE(std::filesystem::is_regular_file(made.path));
  } else {
    EXPECT_EQ(made.path, "");
  }
}

INSTANTIATE_TEST_SUITE_P(Folders, CreateNewFileTest,
                         ::testing::Values(NewFileCase{"Writable", ".", 0},
                                           NewFileCase{"MissingFolder", "missing", ENOENT},
                                           NewFileCase{"FolderIsAFile", "file", ENOTDIR}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantreo
