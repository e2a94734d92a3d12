// Choosing the destination folder with the chooser or by a drop.

#include <gtest/gtest.h>

#include "queue/destination.h"
#include "queue/source_queue.h"
#include "tests/support/fake_ports.h"

namespace vantreo {
namespace {

// Attaches the fake ports before a test acts and starts from a known folder, so that an unchanged
// destination can be told from an emptied one.
class DestinationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ports.Attach(p);
    destination() = "/home/ann/Videos/";
  }
  // Returns the form's own string by reference, so tests set and check the very text that the code
  // under test changes.
  std::string& destination() { return p.form.txtDestination.caption; }
  Program p;
  testing::FakePorts ports;
};

TEST_F(DestinationTest, ChooserOpensInTheCurrentDestination) {
  ChooseDestination(p);
  ASSERT_EQ(ports.desktop.destinationInitialFolders.size(), 1u);
  EXPECT_EQ(ports.desktop.destinationInitialFolders[0], "/home/ann/Videos/");
}

// The answer is cut by as many characters as its title has: "/srv/Out/film.avi" has 17, "film.avi"
// has 8, and the first 9 remain. An empty title counts as three, which is why "ab" is too short to
// cut. Counting bytes would fail for "ça été.avi", which is 10 characters but 13 bytes in UTF-8.
TEST_F(DestinationTest, ConfirmedAnswerLosesItsTitle) {
  struct Case {
    const char* name;
    DestinationAnswer answer;
    std::string expected;
  } cases[] = {
      {"any name in the folder", {"/srv/Out/*.*", "*.*"}, "/srv/Out/"},
      {"a file picked", {"/srv/Out/film.avi", "film.avi"}, "/srv/Out/"},
      {"empty title drops three characters", {"/srv/Outabc", ""}, "/srv/Out"},
      {"title counted in characters", {"/srv/Été/ça été.avi", "ça été.avi"}, "/srv/Été/"},
      {"root", {"/*.*", "*.*"}, "/"},
      {"answer no longer than its title", {"*.*", "*.*"}, ""},
      {"answer shorter than its title changes nothing", {"ab", ""}, "/home/ann/Videos/"},
  };
  for (const Case& c : cases) {
    // Reset for each case, since the one before may have left an empty destination and the last
    // case expects the starting folder.
    destination() = "/home/ann/Videos/";
    ports.desktop.destinationAnswers = {c.answer};
    ChooseDestination(p);
    EXPECT_EQ(destination(), c.expected) << c.name;
  }
}

TEST_F(DestinationTest, CancelledChooserChangesNothing) {
  ports.desktop.destinationAnswers = {std::nullopt};
  ChooseDestination(p);
  EXPECT_EQ(destination(), "/home/ann/Videos/");
}

// The first path is cut after its last slash without regard to what it names, so a dropped folder
// yields its parent; later paths have no influence.
TEST_F(DestinationTest, DropTakesTheFolderOfTheFirstPath) {
  struct Case {
    const char* name;
    std::vector<std::string> files;
    std::string expected;
  } cases[] = {
      {"three files", {"/data/Clips/a.avi", "/other/b.avi", "/third/c.avi"}, "/data/Clips/"},
      {"a folder gives its parent", {"/data/Clips/Out"}, "/data/Clips/"},
      {"the root", {"/"}, "/"},
  };
  for (const Case& c : cases) {
    destination() = "/home/ann/Videos/";
    int effect = 0;
    TakeDroppedDestination(p, DragData{true, c.files}, effect);
    EXPECT_EQ(effect, kDropCopy) << c.name;
    EXPECT_EQ(destination(), c.expected) << c.name;
  }
}

// A refusal has two halves: kDropNone is reported through effect, and the destination stays as it
// was.
TEST_F(DestinationTest, DropWithoutFileListIsRefused) {
  int effect = 1;
  TakeDroppedDestination(p, DragData{false, {}}, effect);
  EXPECT_EQ(effect, kDropNone);
  EXPECT_EQ(destination(), "/home/ann/Videos/");
}

}  // namespace
}  // namespace vantreo
