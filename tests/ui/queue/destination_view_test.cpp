// Choosing the destination folder with the chooser or by a drop on the box.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/files/default_destination.h"
#include "queue_window.h"
#include "support/temp_folder.h"

namespace vantreo::test {
namespace {

// Drives the destination box through the controller, with the desktop's chooser replaced by a fake
// that hands out queued answers and records the folder it was opened in. Each test starts from an
// existing temporary folder as the destination, then chooses or drops and reads the result from
// the controller's state. What the window was told to redraw adds up until Redrawn takes it, so a
// check covers everything since the last one.
class DestinationWindow : public QueueWindow {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(folder.path() / "Out");
    controller.EditDestination(kStart);
  }
  // The chooser opens in a folder that exists.
  TempFolder folder;
  // Built from folder, so it has to stay declared after it: members are initialised in the order
  // of their declaration.
  const std::string kStart = folder.path().string() + "/";
  const std::string kOut = (folder.path() / "Out").string();
  const std::string& destination() { return looks().destination; }
  // The box shows the destination again only when told it changed.
  bool Redrawn() { return TakeDrawn().Has(WindowPart::Destination); }
};

TEST_F(DestinationWindow, ChooserOpensInTheCurrentDestination) {
  controller.ChooseDestination();
  EXPECT_EQ(desktop.folderInitialFolders, std::vector<std::string>{kStart});
}

// A destination not made yet, the default one on a new account, or one typed
// wrong: the chooser opens in the videos folder, never where the program
// was started from.
TEST_F(DestinationWindow, ChooserOpensInTheVideosFolderWhenTheDestinationIsNoFolder) {
  // In turn: a folder that does not exist, a path through a file name nobody created, and a path
  // that would depend on the working directory.
  for (const std::string& current : {kStart + "not yet/", kStart + "Out/file.txt/", std::string("relative/")}) {
    SCOPED_TRACE(current);
    // The fake keeps adding to this list, so it is emptied to compare one opening at a time.
    desktop.folderInitialFolders.clear();
    controller.EditDestination(current);
    controller.ChooseDestination();
    EXPECT_EQ(desktop.folderInitialFolders, std::vector<std::string>{VideosFolder()});
  }
}

// A slash is added only where the answer does not end in one, so "/srv/Out" gains it and "/" does
// not become "//".
TEST_F(DestinationWindow, APickedFolderBecomesTheDestinationWithATrailingSlash) {
  struct Case {
    const char* name;
    std::string folder;
    std::string expected;
  } cases[] = {
      {"folder", "/srv/Out", "/srv/Out/"},
      {"folder with its slash", "/srv/Out/", "/srv/Out/"},
      {"root", "/", "/"},
      {"characters beyond ASCII", "/srv/Été à Paris", "/srv/Été à Paris/"},
      {"blank in the name", "/home/ann/My Videos", "/home/ann/My Videos/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    controller.EditDestination(kStart);
    desktop.folderAnswers = {c.folder};
    controller.ChooseDestination();
    EXPECT_EQ(destination(), c.expected);
    EXPECT_TRUE(Redrawn());
  }
}

TEST_F(DestinationWindow, CancelledChooserChangesNothing) {
  desktop.folderAnswers = {std::nullopt};
  controller.ChooseDestination();
  EXPECT_EQ(destination(), kStart);
  // This also covers the EditDestination call in SetUp: typed text is already in the box and is
  // not reported as a change to draw.
  EXPECT_FALSE(Redrawn());
  EXPECT_TRUE(desktop.messages.empty());
}

// The second opening gets the stored form, with its slash. It works because SetUp created Out; a
// missing folder would send the chooser to the videos folder.
TEST_F(DestinationWindow, TheNextChoiceOpensInThePickedFolder) {
  desktop.folderAnswers = {kOut, std::nullopt};
  controller.ChooseDestination();
  controller.ChooseDestination();
  EXPECT_EQ(desktop.folderInitialFolders, (std::vector<std::string>{kStart, kOut + "/"}));
}

// The last name of the first path is cut off and the slash before it kept, whether that name is a
// file or a folder. The later paths have no say, even when they lie elsewhere.
TEST_F(DestinationWindow, DropTakesTheFolderOfTheFirstPath) {
  struct Case {
    const char* name;
    std::vector<std::string> files;
    std::string expected;
  } cases[] = {
      {"three files", {"/data/Clips/a.avi", "/other/b.avi", "/third/c.avi"}, "/data/Clips/"},
      {"a folder gives its parent", {"/data/Clips/Out"}, "/data/Clips/"},
      {"a file in the root", {"/a.avi"}, "/"},
      {"the root", {"/"}, "/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    controller.EditDestination(kStart);
    controller.TakeDroppedDestination(c.files);
    EXPECT_EQ(destination(), c.expected);
    EXPECT_TRUE(Redrawn());
  }
  EXPECT_TRUE(entries().empty()) << "a drop on the destination leaves the queue";
}

// There is no first path to take a folder from, so the call has to end before it looks for one.
TEST_F(DestinationWindow, AnEmptyFileListChangesNothing) {
  controller.TakeDroppedDestination({});
  EXPECT_EQ(destination(), kStart);
  EXPECT_FALSE(Redrawn());
}

}  // namespace
}  // namespace vantreo::test
