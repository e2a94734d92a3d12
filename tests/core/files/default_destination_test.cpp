// The destination a user has before choosing one: the videos folder the
// desktop names for the user, else ~/Videos, with "Clipvault/".

#include "core/files/default_destination.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/temp_folder.h"

namespace vantreo {
namespace {

// Works out default folders from values handed in as arguments: the text of a user-dirs file, a
// home path, and a configuration or state folder that may be empty or relative. VideosFolderIn
// judges text alone and answers with a folder or nothing. DefaultDestination looks for the file on
// disk, so its test writes files in a temporary folder and changes them between checks, which
// makes the order of its steps matter. The state folder tests compare strings and touch no disk.
TEST(VideosFolderIn, ReadsTheVideosLineAsTheDesktopWritesIt) {
  const std::string home = "/home/ana";
  const struct {
    const char* name;
    std::string text;
    // Without a value, the text names no folder that can be used, as with a relative path or a
    // missing quote.
    std::optional<std::string> folder;
  } cases[] = {
      {"the file the desktop writes",
       "# This file is written by xdg-user-dirs-update\n"
       "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
       "XDG_VIDEOS_DIR=\"$HOME/Vid\xc3\xa9os\"\n",
       "/home/ana/Vid\xc3\xa9os"},
      {"an absolute path", "XDG_VIDEOS_DIR=\"/media/films\"\n", "/media/films"},
      {"blanks, CR LF and a final slash", "  XDG_VIDEOS_DIR = \"$HOME/Films/\"\r\n", "/home/ana/Films"},
      {"escaped characters", "XDG_VIDEOS_DIR=\"$HOME/My \\\"films\\\" \\$x\"\n", "/home/ana/My \"films\" $x"},
      {"home itself", "XDG_VIDEOS_DIR=\"$HOME/\"\n", "/home/ana"},
      {"the last line counts", "XDG_VIDEOS_DIR=\"$HOME/a\"\nXDG_VIDEOS_DIR=\"$HOME/b\"\n", "/home/ana/b"},
      {"no final line feed", "XDG_VIDEOS_DIR=\"$HOME/Videos\"", "/home/ana/Videos"},
      {"an empty file", "", std::nullopt},
      {"another folder only", "XDG_MUSIC_DIR=\"$HOME/Music\"\n", std::nullopt},
      {"a commented line", "# XDG_VIDEOS_DIR=\"$HOME/Videos\"\n", std::nullopt},
      {"a relative path", "XDG_VIDEOS_DIR=\"Videos\"\n", std::nullopt},
      {"$HOME glued to a name", "XDG_VIDEOS_DIR=\"$HOMEVideos\"\n", std::nullopt},
      {"no closing quote", "XDG_VIDEOS_DIR=\"$HOME/Videos\n", std::nullopt},
      {"no quotes", "XDG_VIDEOS_DIR=$HOME/Videos\n", std::nullopt},
      {"a longer name", "XDG_VIDEOS_DIRS=\"$HOME/Videos\"\n", std::nullopt},
  };
  // Home is given without a final slash, and the folder comes back without one too: "$HOME/Films/"
  // gives /home/ana/Films and "$HOME/" gives /home/ana.
  for (const auto& c : cases) EXPECT_EQ(VideosFolderIn(c.text, home), c.folder) << c.name;
}

TEST(DefaultDestination, IsClipvaultInTheVideosFolderOfTheUserDirsFile) {
  test::TempFolder folder;
  const std::string home = (folder.path() / "home").string();
  const std::string config = (folder.path() / "config").string();
  std::filesystem::create_directories(config);
  std::filesystem::create_directories(home + "/.config");

  // No file: ~/Videos.
  EXPECT_EQ(DefaultDestination(home, config), home + "/Videos/Clipvault/");
  // The file of the configuration folder, or of ~/.config without one.
  folder.Write("config/user-dirs.dirs", "XDG_VIDEOS_DIR=\"$HOME/Films\"\n");
  // The two files name different folders, so that each result below tells which file was read.
  folder.Write("home/.config/user-dirs.dirs", "XDG_VIDEOS_DIR=\"/srv/videos\"\n");
  EXPECT_EQ(DefaultDestination(home, config), home + "/Films/Clipvault/");
  // An empty configuration folder and a relative one both lead to ~/.config under the given home.
  EXPECT_EQ(DefaultDestination(home, ""), "/srv/videos/Clipvault/");
  EXPECT_EQ(DefaultDestination(home, "relative/config"), "/srv/videos/Clipvault/");
  // A file without the line: ~/Videos again.
  folder.Write("config/user-dirs.dirs", "XDG_MUSIC_DIR=\"$HOME/Music\"\n");
  // The file in ~/.config still names /srv/videos, so this also shows that the search ends at the
  // first file even when that one lacks the line.
  EXPECT_EQ(DefaultDestination(home, config), home + "/Videos/Clipvault/");
  // Nothing is created.
  EXPECT_FALSE(std::filesystem::exists(home + "/Videos"));
}

TEST(BatchLogFolder, IsVantreoLogsInTheStateFolder) {
  const struct {
    const char* name;
    std::string home, stateHome, folder;
  } cases[] = {
      {"the state folder named", "/home/ana", "/var/state/ana", "/var/state/ana/vantreo/logs/"},
      {"with a final slash", "/home/ana", "/var/state/ana/", "/var/state/ana/vantreo/logs/"},
      {"none named", "/home/ana", "", "/home/ana/.local/state/vantreo/logs/"},
      {"a relative one is ignored", "/home/ana", "state", "/home/ana/.local/state/vantreo/logs/"},
      {"the root folder", "/home/ana", "/", "/vantreo/logs/"},
  };
  // The folder is joined with one slash whether or not the state folder ends in one; for "/" this
  // gives /vantreo/logs/ and not //vantreo/logs/.
  for (const auto& c : cases) EXPECT_EQ(BatchLogFolder(c.home, c.stateHome), c.folder) << c.name;
}

// The last check ties both functions together: BatchLogFolder must equal StateFolder with the log
// folder's name, here with a relative state folder that is ignored.
TEST(StateFolder, HoldsTheJournalsOfTheWatchesBesideTheLogs) {
  EXPECT_EQ(StateFolder("/home/ana", "/var/state/ana", kWatchJournalFolder), "/var/state/ana/vantreo/watch/");
  EXPECT_EQ(StateFolder("/home/ana", "", kWatchJournalFolder), "/home/ana/.local/state/vantreo/watch/");
  EXPECT_EQ(StateFolder("/home/ana", "state", kBatchLogFolder), BatchLogFolder("/home/ana", "state"));
}

}  // namespace
}  // namespace vantreo
