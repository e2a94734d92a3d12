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

struct Arguments {
  enum class Mode { Window, Convert, Help, Version, ListProfiles, BadUsage };
  Mode mode = Mode::Window;
  std::vector<std::string> windowFiles;  // Window: files to queue at start
  ConvertArguments convert;              // Convert
  std::string problem;                   // BadUsage: what is wrong, for the usage message
};

// Reads the arguments after the program name:
//   (nothing) or FILE...                                  the window, FILEs queued
//   --convert [--to DIR] [--subtitles] [--overwrite] [--jobs N] [--profile NAME] [--progress=json] FILE...
//   --help or -h, --version or -V, --list-profiles
// Options may come in any order before or among the files; "--" ends the
// options. "--to=DIR", "--jobs=N", "--profile=NAME" and "--progress json" are
// accepted too. Any other argument that starts with "-" (but "-" alone) is a
// usage problem, never a file.
Arguments ParseArguments(const std::vector<std::string>& arguments);

// The usage text, for --help and after a usage problem.
std::string UsageText();

// The output profiles, for --list-profiles: a line each, its id, its name,
// the default marked.
std::string ProfileListText();

}  // namespace vantreo
