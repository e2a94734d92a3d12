/*
 * Works out the default folders for outputs, batch logs and the watch journal. The functions with
 * parameters compute from the folders they are given; those without take them from the
 * environment. The output folder builds on the videos folder named in user-dirs.dirs, or on Videos
 * under home when no usable line names one. Logs and journal share one rule for the state folder.
 */
#include "core/files/default_destination.h"

#include <cstdlib>

#include "core/files/file_text.h"

namespace vantreo {
namespace {

constexpr std::string_view kVideosKey = "XDG_VIDEOS_DIR";
constexpr std::string_view kHomeMark = "$HOME";

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// The text between the quotes, a backslash keeping the character after it;
// nothing without both quotes.
std::optional<std::string> Quoted(std::string_view text) {
  if (text.empty() || text.front() != '"') return std::nullopt;
  std::string value;
  for (std::size_t i = 1; i < text.size(); ++i) {
    if (text[i] == '"') return value;
    // Skipping the backslash makes the next character literal, so an escaped quote does not end
    // the value.
    if (text[i] == '\\' && i + 1 < text.size()) ++i;
    value += text[i];
  }
  return std::nullopt;
}

// The root keeps its slash: "/" stays, while "/a//" becomes "/a".
std::string WithoutFinalSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

}  // namespace

// The file holds lines of NAME="value"; a value is "$HOME" followed by a
// path, or an absolute path. The last line for the videos folder counts.
std::optional<std::string> VideosFolderIn(std::string_view userDirs, const std::string& home) {
  // A later line replaces this only when it is usable; a malformed one leaves the earlier folder
  // standing.
  std::optional<std::string> folder;
  while (!userDirs.empty()) {
    const std::size_t end = userDirs.find('\n');
    std::string_view line = TrimBlanks(userDirs.substr(0, end));
    // The last line may lack a newline; dropping all that remains then ends the loop.
    userDirs.remove_prefix(end == std::string_view::npos ? userDirs.size() : end + 1);
    if (line.substr(0, kVideosKey.size()) != kVideosKey) continue;
    line = TrimBlanks(line.substr(kVideosKey.size()));
    // The key is matched as a prefix, so a longer name such as XDG_VIDEOS_DIR2 gets this far and
    // is dropped here.
    if (line.empty() || line.front() != '=') continue;
    const std::optional<std::string> value = Quoted(TrimBlanks(line.substr(1)));
    if (!value) continue;
    if (value->compare(0, kHomeMark.size(), kHomeMark) == 0) {
      const std::string rest = value->substr(kHomeMark.size());
      // With home "/home/u", "$HOME/Films/" gives "/home/u/Films"; "$HOMEs" is no reference to
      // home and is skipped.
      if (!rest.empty() && rest.front() != '/') continue;
      folder = WithoutFinalSlashes(home + rest);
    } else if (!value->empty() && value->front() == '/') {
      folder = WithoutFinalSlashes(*value);
    }
  }
  return folder;
}

std::string VideosFolder(const std::string& home, const std::string& configHome) {
  // A relative configuration folder is invalid and ignored, as the desktop does.
  const std::string config = configHome.empty() || configHome.front() != '/' ? home + "/.config" : configHome;
  const std::optional<std::string> videos = VideosFolderIn(ReadFileText(config + "/user-dirs.dirs"), home);
  return videos ? *videos : home + "/Videos";
}

std::string HomeFolder() { return Environment("HOME"); }

std::string VideosFolder() { return VideosFolder(Environment("HOME"), Environment("XDG_CONFIG_HOME")); }

std::string DefaultDestination(const std::string& home, const std::string& configHome) {
  const std::string folder = VideosFolder(home, configHome);
  // The root still ends in a slash after trimming; emptying it keeps the result from starting with
  // two.
  return (folder == "/" ? "" : folder) + "/" + std::string(kDefaultDestinationFolder);
}

std::string StateFolder(const std::string& home, const std::string& stateHome, std::string_view folder) {
  // As with the configuration folder, a relative state folder is ignored in favour of the one
  // under home.
  const std::string state =
      WithoutFinalSlashes(stateHome.empty() || stateHome.front() != '/' ? home + "/.local/state" : stateHome);
  return (state == "/" ? "" : state) + "/" + std::string(folder);
}

std::string BatchLogFolder(const std::string& home, const std::string& stateHome) {
  return StateFolder(home, stateHome, kBatchLogFolder);
}

std::string BatchLogFolder() { return BatchLogFolder(Environment("HOME"), Environment("XDG_STATE_HOME")); }

std::string WatchJournalFolder() {
  return StateFolder(Environment("HOME"), Environment("XDG_STATE_HOME"), kWatchJournalFolder);
}

std::string DefaultDestination() { return DefaultDestination(Environment("HOME"), Environment("XDG_CONFIG_HOME")); }

}  // namespace vantreo
