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
  std::string destination;  // as given; a trailing "/" is added when missing
  bool subtitles = false;
  bool overwrite = false;
  std::optional<int> jobs;  // encoders side by side; nothing: as many as suit the machine
  bool jsonProgress = false;  // the batch's events as JSON lines on standard output
  std::vector<std::string> files;
};

struct Arguments {
  enum class Mode { Window, Convert, Help, Version, BadUsage };
  Mode mode = Mode::Window;
  std::vector<std::string> windowFiles;  // Window: files to queue at start
  ConvertArguments convert;              // Convert
  std::string problem;                   // BadUsage: what is wrong, for the usage message
};

// Reads the arguments after the program name:
//   (nothing) or FILE...                                  the window, FILEs queued
//   --convert --to DIR [--subtitles] [--overwrite] [--jobs N] [--progress=json] FILE...
//   --help, --version
// Options may come in any order before or among the files; "--" ends the
// options. "--to=DIR", "--jobs=N" and "--progress json" are accepted too.
Arguments ParseArguments(const std::vector<std::string>& arguments);

// The usage text, for --help and after a usage problem.
std::string UsageText();

}  // namespace vantreo
