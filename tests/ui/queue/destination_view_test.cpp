// Choosing the destination folder with the chooser or by a drop on the box.

#include <optional>
#include <string>
#include <vector>

#include "queue_window.h"

namespace vantreo::test {
namespace {

const std::string kStart = "/home/ann/Videos/";

class DestinationWindow : public QueueWindow {
 protected:
  void SetUp() override { destination() = kStart; }
  std::string& destination() { return session.form.txtDestination.caption; }
};

// The button and a double click on the box both open the chooser.
const std::pair<const char*, Event> kChooserTriggers[] = {{"cmdDestination", Event::Click},
                                                          {"txtDestination", Event::DblClick}};

TEST_F(DestinationWindow, ChooserOpensInTheCurrentDestination) {
  for (const auto& [control, event] : kChooserTriggers) {
    SCOPED_TRACE(control);
    desktop.folderInitialFolders.clear();
    events.Dispatch(control, event);
    EXPECT_EQ(desktop.folderInitialFolders, std::vector<std::string>{kStart});
  }
}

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
  for (const auto& [control, event] : kChooserTriggers) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(control) + ": " + c.name);
      destination() = kStart;
      desktop.folderAnswers = {c.folder};
      events.Dispatch(control, event);
      EXPECT_EQ(destination(), c.expected);
    }
  }
}

TEST_F(DestinationWindow, CancelledChooserChangesNothing) {
  desktop.folderAnswers = {std::nullopt};
  events.Dispatch("cmdDestination", Event::Click);
  EXPECT_EQ(destination(), kStart);
  EXPECT_TRUE(desktop.messages.empty());
}

TEST_F(DestinationWindow, TheNextChoiceOpensInThePickedFolder) {
  desktop.folderAnswers = {std::string("/srv/Out"), std::nullopt};
  events.Dispatch("cmdDestination", Event::Click);
  events.Dispatch("cmdDestination", Event::Click);
  EXPECT_EQ(desktop.folderInitialFolders, (std::vector<std::string>{kStart, "/srv/Out/"}));
}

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
    destination() = kStart;
    EXPECT_EQ(Drop("txtDestination", DragData{true, c.files}), DropEffect::Copy);
    EXPECT_EQ(destination(), c.expected);
  }
  EXPECT_TRUE(entries().empty()) << "a drop on the destination leaves the queue";
}

TEST_F(DestinationWindow, DropWithoutFileListIsRefused) {
  EXPECT_EQ(Drop("txtDestination", DragData{false, {}}), DropEffect::None);
  EXPECT_EQ(Drop("txtDestination", DragData{false, {"/data/Clips/a.avi"}}), DropEffect::None);
  EXPECT_EQ(destination(), kStart);
}

TEST_F(DestinationWindow, AnEmptyFileListChangesNothing) {
  Drop("txtDestination", DragData{true, {}});
  EXPECT_EQ(destination(), kStart);
}

}  // namespace
}  // namespace vantreo::test
