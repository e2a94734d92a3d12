#pragma once
// The user's folders the program uses without being told: the destination
// when none is stored, the user's videos folder + "Clipvault/" (nothing
// creates it before a batch needs it; an installed program folder is no place
// for videos, and is not writable), and the folders of the batch logs and of
// the watches' journals.

#include <optional>
#include <string>
#include <string_view>

namespace vantreo {

// The folder inside the videos folder that the outputs go to.
inline constexpr std::string_view kDefaultDestinationFolder = "Clipvault/";

// The videos folder that the text of a user-dirs.dirs file names
// (XDG_VIDEOS_DIR="$HOME/Videos" or an absolute path), without a final "/";
// nothing when it names none the way the desktop writes it.
std::optional<std::string> VideosFolderIn(std::string_view userDirs, const std::string& home);

// home is $HOME, configHome $XDG_CONFIG_HOME (empty for home + "/.config"):
// the videos folder of configHome/user-dirs.dirs, else home + "/Videos",
// without a final "/".
std::string VideosFolder(const std::string& home, const std::string& configHome);

// The home folder of the user the program runs as ($HOME); empty when unset.
std::string HomeFolder();

// The videos folder of the user the program runs as, from its environment.
std::string VideosFolder();

// VideosFolder(home, configHome) with kDefaultDestinationFolder.
std::string DefaultDestination(const std::string& home, const std::string& configHome);

// The default destination of the user the program runs as, from its environment.
std::string DefaultDestination();

// The folder inside the state folder that the batch logs go to.
inline constexpr std::string_view kBatchLogFolder = "vantreo/logs/";

// stateHome is $XDG_STATE_HOME (ignored unless absolute, as the desktop does):
// that folder, else home + "/.local/state", with kBatchLogFolder.
std::string BatchLogFolder(const std::string& home, const std::string& stateHome);

// The batch log folder of the user the program runs as, from its environment.
std::string BatchLogFolder();

// The folder inside the state folder that the journals of watched folders go to.
inline constexpr std::string_view kWatchJournalFolder = "vantreo/watch/";

// folder (such as kBatchLogFolder) in the state folder: stateHome
// ($XDG_STATE_HOME) when absolute, else home + "/.local/state".
std::string StateFolder(const std::string& home, const std::string& stateHome, std::string_view folder);

// The journal folder of the user the program runs as, from its environment.
std::string WatchJournalFolder();

}  // namespace vantreo
