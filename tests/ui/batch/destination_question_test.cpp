// The destination as Convert finds it: a typed folder that does not exist is
// created when the user agrees; what is wrong with one is said in plain
// words; a folder typed without its final "/" is that folder; the default
// folder is created without a question.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "batch_window.h"
#include "core/files/default_destination.h"

namespace vantreo::test {
namespace {

using DestinationQuestion = BatchWindow;

std::string Question(const std::string& folder) { return "This folder does not exist:\n" + folder + "\n\nCreate it?"; }

TEST_F(DestinationQuestion, AMissingTypedFolderIsCreatedWhenTheUserAgrees) {
  const std::string typed = (folder.path() / "new" / "deeper").string();
  controller.EditDestination(typed);
  desktop.answers = {MessageAnswer::Yes};
  Queue({Source("a.avi")});
  controller.Convert();
  ASSERT_EQ(desktop.messages.size(), 1u);
  EXPECT_EQ(desktop.messages[0].text, Question(typed));
  EXPECT_EQ(desktop.messages[0].buttons, MessageButtons::YesNo);
  EXPECT_TRUE(std::filesystem::is_directory(typed));
  CompleteInfoRuns(1);
  CompleteEncoding();
  EXPECT_TRUE(std::filesystem::exists(typed + "/a.mp4")) << "a folder typed without its final / is that folder";
  EXPECT_EQ(state().run.status, Text("cmdConvert_ed"));
}

// Spaces typed around the folder, as a paste brings them, are not part of it:
// no folder whose name ends in spaces is created.
TEST_F(DestinationQuestion, SpacesAroundATypedFolderAreLeftOut) {
  const std::string typed = (folder.path() / "out").string();
  std::filesystem::create_directories(typed);
  controller.EditDestination("  " + typed + "/  ");
  Queue({Source("a.avi")});
  controller.Convert();
  EXPECT_TRUE(desktop.messages.empty()) << "the folder exists";
  CompleteInfoRuns(1);
  CompleteEncoding();
  EXPECT_TRUE(std::filesystem::exists(typed + "/a.mp4"));
  EXPECT_EQ(controller.batch().Request().destination, typed + "/");
  EXPECT_FALSE(std::filesystem::exists(typed + "/  ")) << "a folder of spaces was made";
  EXPECT_EQ(state().run.status, Text("cmdConvert_ed"));
}

// Each problem named in plain words, and no batch begins.
TEST_F(DestinationQuestion, WhatIsWrongWithTheDestinationIsSaid) {
  WriteFile((folder.path() / "a file").string(), "");
  struct Case {
    const char* name;
    std::string destination;
    bool asked;        // the question about creating it comes first (answered Yes)
    const char* key;   // the message after it
  } cases[] = {
      {"missing, declined", (folder.path() / "missing/").string(), true, "error_destinationMissing"},
      {"a file", (folder.path() / "a file").string(), false, "error_destinationNotFolder"},
      {"below a file", (folder.path() / "a file" / "sub/").string(), false, "error_destinationNotFolder"},
      {"cannot be created", "/proc/vantreo-no-such-folder/", true, "error_destinationNotCreated"},
  };
  Queue({Source("a.avi")});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    desktop.messages.clear();
    desktop.answers = {std::string(c.name) == "missing, declined" ? MessageAnswer::No : MessageAnswer::Yes};
    controller.EditDestination(c.destination);
    controller.Convert();
    std::vector<std::string> expected;
    if (c.asked) expected.push_back(Question(c.destination));
    expected.push_back(c.destination + ":\n" + Text(c.key));
    EXPECT_EQ(MessageTexts(), expected);
    EXPECT_EQ(CommandCount(), 0u);
    EXPECT_EQ(controller.batch().Phase(), BatchPhase::Idle);
    EXPECT_FALSE(state().run.converting);
    EXPECT_EQ(state().run.status, "");
  }
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "missing"));
}

// An empty queue is refused as ever, before any question about the folder.
TEST_F(DestinationQuestion, AnEmptyQueueAsksNothingAboutTheFolder) {
  controller.EditDestination((folder.path() / "missing/").string());
  controller.Convert();
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{Text("error_noSources")});
}

// A new account: the videos folder + "Clipvault/" does not exist yet.
TEST_F(DestinationQuestion, TheDefaultFolderIsCreatedWithoutAQuestion) {
  const std::string previousHome = std::getenv("HOME") ? std::getenv("HOME") : "";
  const std::filesystem::path home = folder.path() / "home";
  std::filesystem::create_directories(home / ".config");
  setenv("HOME", home.c_str(), 1);
  unsetenv("XDG_CONFIG_HOME");
  const std::string destination = DefaultDestination();
  controller.EditDestination(destination);
  Queue({Source("a.avi")});
  controller.Convert();
  const bool created = std::filesystem::is_directory(destination);
  CompleteInfoRuns(1);
  CompleteEncoding();
  setenv("HOME", previousHome.c_str(), 1);
  EXPECT_EQ(destination, (home / "Videos" / "Clipvault").string() + "/");
  EXPECT_TRUE(created);
  EXPECT_TRUE(desktop.messages.empty());
  EXPECT_TRUE(std::filesystem::exists(destination + "a.mp4"));
}

}  // namespace
}  // namespace vantreo::test
