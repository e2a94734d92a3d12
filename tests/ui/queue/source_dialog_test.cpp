// The Add button's open dialog: where it opens, and the filters it offers.

#include "ui/queue/source_dialog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/files/video_files.h"
#include "support/temp_folder.h"
#include "support/ui_fakes.h"
#include "ui_harness.h"

namespace vantreo::test {
namespace {

// Asks for source files through a fake desktop and checks the filters and the start folder of each
// recorded dialog. The start folder comes from the "SourceFolder" setting while that folder
// exists, otherwise from the user's Videos folder. HOME points into a temporary folder, so the
// result doesn't depend on the machine.
class SourceDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadDeliveredTexts(texts);
    std::filesystem::create_directories(home / ".config");
    std::filesystem::create_directories(folder.path() / "clips");
    setenv("HOME", home.c_str(), 1);
    // If set, this variable would take the place of $HOME/.config and bring in the real user's
    // folder settings.
    unsetenv("XDG_CONFIG_HOME");
  }
  void TearDown() override { setenv("HOME", previousHome_.c_str(), 1); }

  std::string Clips() const { return (folder.path() / "clips").string() + "/"; }
  // This folder is never created here, yet the dialog is expected to open in it; only the stored
  // folder has to exist.
  std::string Videos() const { return (home / "Videos").string(); }
  std::vector<std::string> OpenedIn() const {
    std::vector<std::string> folders;
    for (const FakeDesktop::SourceDialog& dialog : desktop.sourceDialogs) folders.push_back(dialog.initialFolder);
    return folders;
  }

  TempFolder folder;
  // Built from folder, so it has to be declared after it.
  std::filesystem::path home = folder.path() / "home";
  FakeDesktop desktop;
  FakeSettings settings;
  TextLookup texts;
  SourceDialog dialog{desktop, settings};

 private:
  // Read while the fixture is constructed, before SetUp replaces HOME. The check is needed because
  // a string can't be built from the null that an unset variable gives.
  std::string previousHome_ = std::getenv("HOME") ? std::getenv("HOME") : "";
};

TEST_F(SourceDialogTest, OffersTheVideoFilesFirstThenAllFiles) {
  dialog.Ask(texts);
  ASSERT_EQ(desktop.sourceDialogs.size(), 1u);
  EXPECT_EQ(desktop.sourceDialogs[0].filters,
            (std::vector<FileFilter>{{"Video files", VideoFilePatterns()}, {"All files", {"*"}}}));
  // The literal is split because the "a" that follows would otherwise be read as another hex digit
  // of the escape.
  texts.SetLanguage("Fran\xc3\xa7" "ais");
  EXPECT_NE(SourceFileFilters(texts)[0].name, "Video files");
}

TEST_F(SourceDialogTest, OpensInTheVideosFolderThenWhereFilesWereLastAdded) {
  // The empty second answer stands for a cancel, after which the third dialog must still open in
  // the clips folder.
  desktop.sourceAnswers = {{Clips() + "a.avi", Clips() + "b.avi"}, {}};
  EXPECT_EQ(dialog.Ask(texts), (std::vector<std::string>{Clips() + "a.avi", Clips() + "b.avi"}));
  EXPECT_TRUE(dialog.Ask(texts).empty());
  dialog.Ask(texts);
  EXPECT_EQ(OpenedIn(), (std::vector<std::string>{Videos(), Clips(), Clips()})) << "a cancel changes nothing";
  EXPECT_EQ(settings.values["SourceFolder"], Clips());
}

// The folder is kept across runs in the settings; one since removed is passed over.
TEST_F(SourceDialogTest, AStoredFolderIsUsedWhileItExists) {
  settings.values["SourceFolder"] = Clips();
  dialog.Ask(texts);
  // A new dialog has no memory of the first, so the setting alone decides, and its missing folder
  // leads back to Videos.
  SourceDialog another{desktop, settings};
  settings.values["SourceFolder"] = Clips() + "gone/";
  another.Ask(texts);
  EXPECT_EQ(OpenedIn(), (std::vector<std::string>{Clips(), Videos()}));
}

}  // namespace
}  // namespace vantreo::test
