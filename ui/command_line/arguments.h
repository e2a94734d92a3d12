#pragma once
// The program's command line: no arguments or files to open in the window,
// or a batch to convert without one.

#include <optional>
#include <string>
#include <vector>

namespace vantreo {

// Exit statuses of the command line.
inline constexpr int kExitConverted = 0;    // every file converted (or kept)
inline constexpr int kExitSomeFailed = 1;   // some file could not be converted
inline constexpr int kExitBadUsage = 2;     // the arguments make no sense

struct ConvertArguments {
  std::string destination;  // as given, with a trailing "/"; empty: the default destination
  bool subtitles = false;
  bool overwrite = false;
  std::optional<int> jobs;  // encoders side by side; nothing: as many as suit the machine
  std::string profile;      // the output profile's id; empty: the default profile
  bool jsonProgress = false;  // the batch's events as JSON lines on standard output
  std::vector<std::string> files;
};

// A folder whose video files are converted as they land.
struct WatchArguments {
  std::string folder;        // as given
  bool once = false;         // stop once nothing is left to convert
  ConvertArguments options;  // without files, and without overwrite: existing outputs are kept
};

struct Arguments {
  enum class Mode { Window, Convert, Watch, Help, Version, ListProfiles, BadUsage };
  Mode mode = Mode::Window;
  std::vector<std::string> windowFiles;  // Window: files to queue at start
  ConvertArguments convert;              // Convert
  WatchArguments watch;                  // Watch
  std::string problem;                   // BadUsage: what is wrong, for the usage message
};

// Reads the arguments after the program name:
//   (nothing) or FILE...                                  the window, FILEs queued
//   --convert [--to DIR] [--subtitles] [--overwrite] [--jobs N] [--profile NAME] [--progress=json] FILE...
//   --watch DIR [--to OUT] [--subtitles] [--jobs N] [--profile NAME] [--progress=json] [--once]
//   --help or -h, --version or -V, --list-profiles
// Options may come in any order before or among the files; "--" ends the
// options. "--to=DIR", "--watch=DIR", "--jobs=N", "--profile=NAME" and
// "--progress json" are accepted too. Any other argument that starts with "-" (but "-" alone) is a
// usage problem, never a file.
Arguments ParseArguments(const std::vector<std::string>& arguments);

// The usage text, for --help and after a usage problem.
std::string UsageText();

// The output profiles, for --list-profiles: a line each, its id, its name,
// the default marked.
std::string ProfileListText();

}  // namespace vantreo
