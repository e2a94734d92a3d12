/*
 * Turns the command-line arguments into one Arguments value that tells which mode to run and with
 * which options, and builds the texts for the usage and the profile list. A single pass reads the
 * options and collects the files. Rules about which options go together are checked after that
 * pass, so options may come in any order. An unusable option or value ends the parse at once with
 * a result that carries just the problem.
 */
#include "ui/command_line/arguments.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "core/media/output_profile.h"
#include "core/queue/destination.h"

namespace vantreo {
namespace {

constexpr std::string_view kConvert = "--convert";
constexpr std::string_view kWatch = "--watch";
constexpr std::string_view kOnce = "--once";
constexpr std::string_view kTo = "--to";
constexpr std::string_view kSubtitles = "--subtitles";
constexpr std::string_view kOverwrite = "--overwrite";
constexpr std::string_view kJobs = "--jobs";
constexpr std::string_view kProgress = "--progress";
constexpr std::string_view kJsonProgress = "json";
constexpr std::string_view kHelp = "--help";
constexpr std::string_view kShortHelp = "-h";
constexpr std::string_view kVersion = "--version";
// Names are compared with case, so -V is the version and -v is an unknown option.
constexpr std::string_view kShortVersion = "-V";
constexpr std::string_view kProfile = "--profile";
constexpr std::string_view kListProfiles = "--list-profiles";
constexpr std::string_view kEndOfOptions = "--";
// No machine runs more encoders than this side by side to any benefit.
constexpr int kMostJobs = 256;

// The whole text must be a number: from_chars stops at the first character it can't use, so "8x"
// leaves its end pointer short of the text's end and is refused. Leading spaces and a plus sign
// are refused too, and a number too large for int comes back as an error. "256" passes, "0" and
// "257" do not.
std::optional<int> JobCount(std::string_view text) {
  int value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
  if (value < 1 || value > kMostJobs) return std::nullopt;
  return value;
}

// Starts from a fresh Arguments, so nothing parsed before the problem reaches the caller.
Arguments BadUsage(std::string problem) {
  Arguments arguments;
  arguments.mode = Arguments::Mode::BadUsage;
  arguments.problem = std::move(problem);
  return arguments;
}

// "--name=value" gives value; "--name" takes the next argument.
std::optional<std::string> OptionValue(const std::vector<std::string>& all, std::size_t& i, std::string_view name) {
  // For "--jobs=4" the name is 6 characters long, the character at index 6 is '=', and the value
  // "4" starts at index 7. "--jobs=" gives an empty string, not nullopt, so callers must judge
  // empty values themselves.
  const std::string& argument = all[i];
  if (argument.size() > name.size() && argument.compare(0, name.size(), name) == 0 && argument[name.size()] == '=')
    return argument.substr(name.size() + 1);
  if (i + 1 >= all.size()) return std::nullopt;
  // Moves the caller's loop index onto the value, so the loop doesn't read it again as a file or
  // an option. The value is taken even when it starts with a dash.
  return all[++i];
}

// The character after the name must be '=', so a longer word with the same beginning doesn't
// match: "--token" is not "--to".
bool IsOption(const std::string& argument, std::string_view name) {
  return argument == name || (argument.size() > name.size() && argument.compare(0, name.size(), name) == 0 &&
                              argument[name.size()] == '=');
}

}  // namespace

// Expects the arguments without the program's name, since element 0 is parsed like the rest and
// would count as a file.
Arguments ParseArguments(const std::vector<std::string>& all) {
  Arguments result;
  bool convert = false, help = false, version = false, listProfiles = false, optionsEnded = false;
  bool destinationGiven = false, watch = false;
  std::vector<std::string> files;
  for (std::size_t i = 0; i < all.size(); ++i) {
    const std::string& argument = all[i];
    // An empty argument and a lone "-" count as files. After "--" everything does, even a second
    // "--", which lets a file name begin with a dash.
    if (optionsEnded || argument.empty() || argument[0] != '-' || argument == "-") {
      files.push_back(argument);
    } else if (argument == kEndOfOptions) {
      optionsEnded = true;
    } else if (argument == kConvert) {
      convert = true;
    } else if (IsOption(argument, kWatch)) {
      const std::optional<std::string> folder = OptionValue(all, i, kWatch);
      result.watch.folder = folder ? TypedDestination(*folder) : std::string();
      if (result.watch.folder.empty()) return BadUsage("--watch needs a folder");
      watch = true;
    } else if (argument == kOnce) {
      result.watch.once = true;
    } else if (argument == kHelp || argument == kShortHelp) {
      help = true;
    } else if (argument == kVersion || argument == kShortVersion) {
      version = true;
    } else if (argument == kListProfiles) {
      listProfiles = true;
    } else if (IsOption(argument, kProfile)) {
      const std::optional<std::string> name = OptionValue(all, i, kProfile);
      const OutputProfile* profile = name ? FindOutputProfile(*name) : nullptr;
      if (!profile) return BadUsage("--profile needs one of the names --list-profiles shows");
      // Keeps the id of the profile found, not the text that was typed.
      result.convert.profile = profile->id;
    } else if (argument == kSubtitles) {
      result.convert.subtitles = true;
    } else if (argument == kOverwrite) {
      result.convert.overwrite = true;
    } else if (IsOption(argument, kTo)) {
      const std::optional<std::string> folder = OptionValue(all, i, kTo);
      const std::string destination = folder ? TypedDestination(*folder) : std::string();
      if (destination.empty()) return BadUsage("--to needs a folder");
      result.convert.destination = destination;
      destinationGiven = true;
    } else if (IsOption(argument, kJobs)) {
      const std::optional<std::string> value = OptionValue(all, i, kJobs);
      const std::optional<int> jobs = value ? JobCount(*value) : std::nullopt;
      if (!jobs) return BadUsage("--jobs needs a whole number from 1 to " + std::to_string(kMostJobs));
      result.convert.jobs = jobs;
    } else if (IsOption(argument, kProgress)) {
      const std::optional<std::string> value = OptionValue(all, i, kProgress);
      // A missing value is an empty optional, which never equals the text, so it gets the same
      // message as a wrong one.
      if (value != kJsonProgress) return BadUsage("--progress takes json");
      result.convert.jsonProgress = true;
    } else {
      return BadUsage("unknown option " + argument);
    }
  }
  // Help wins over version, and version over the profile list, whatever else was given. A bad
  // option still comes first, because it has already returned from the loop.
  if (help) {
    result.mode = Arguments::Mode::Help;
    return result;
  }
  if (version) {
    result.mode = Arguments::Mode::Version;
    return result;
  }
  if (listProfiles) {
    result.mode = Arguments::Mode::ListProfiles;
    return result;
  }
  if (result.watch.once && !watch) return BadUsage("--once goes with --watch");
  // back() needs a non-empty string, which the --to branch ensures before it sets
  // destinationGiven. "/out" becomes "/out/", while "/out/" stays as it is.
  if (destinationGiven && result.convert.destination.back() != '/') result.convert.destination += '/';
  if (watch) {
    if (convert) return BadUsage("--convert and --watch do not go together");
    if (!files.empty()) return BadUsage("--watch takes no FILE: it converts the video files of its folder");
    if (result.convert.overwrite) return BadUsage("--overwrite goes with --convert: a watch keeps existing outputs");
    result.watch.options = std::move(result.convert);
    // A moved-from object has unspecified contents, so it is replaced by a default one.
    result.convert = ConvertArguments();
    result.mode = Arguments::Mode::Watch;
    return result;
  }
  if (!convert) {
    // Without --convert or --watch these options would have no effect, so they are refused; jobs
    // counts as given once it holds a value.
    if (destinationGiven || result.convert.subtitles || result.convert.overwrite || result.convert.jobs ||
        !result.convert.profile.empty() || result.convert.jsonProgress)
      return BadUsage(
          "--to, --subtitles, --jobs, --profile and --progress go with --convert or --watch, --overwrite with "
          "--convert");
    result.windowFiles = std::move(files);
    return result;
  }
  if (files.empty()) return BadUsage("--convert needs at least one FILE");
  result.convert.files = std::move(files);
  result.mode = Arguments::Mode::Convert;
  return result;
}

// The option names are typed out here, apart from the constants above, so a renamed option must be
// changed in both places.
std::string UsageText() {
  return "Usage:\n"
         "  vantreo [FILE...]\n"
         "      Open the window, with the files in the queue.\n"
         "  vantreo --convert [--to DIR] [--subtitles] [--overwrite] [--jobs N] [--profile NAME] [--progress=json]\n"
         "          FILE...\n"
         "      Convert the files into DIR without a window.\n"
         "  vantreo --watch DIR [--to OUT] [--subtitles] [--jobs N] [--profile NAME] [--progress=json]\n"
         "          [--once]\n"
         "      Convert every video file under DIR into OUT, then each one that lands\n"
         "      there later, until stopped (or, with --once, until none is left).\n"
         "  vantreo --list-profiles\n"
         "      Name the output profiles.\n"
         "  vantreo --help | -h | --version | -V\n"
         "\n"
         "Options:\n"
         "  --to DIR       the folder the MP4 files are written to (default: Clipvault\n"
         "                 in the videos folder, created when needed)\n"
         "  --subtitles    burn in the subtitles of NAME.srt beside NAME.avi\n"
         "  --overwrite    replace existing MP4 files (without it they are kept and skipped)\n"
         "  --jobs N       encode up to N files at once (default: as the machine allows)\n"
         "  --profile NAME the phones the files are made for, by the id or the name\n"
         "                 --list-profiles shows (default: iphone, every iPhone)\n"
         "  --progress=json  write the batch's progress as JSON lines on standard output\n"
         "  --once         with --watch: stop once the files found and those that landed\n"
         "                 meanwhile are converted\n"
         "\n"
         "Exit status: 0 when every file converted, 1 when some failed, 2 for bad usage.\n";
}

std::string ProfileListText() {
  std::string text;
  for (const OutputProfile& profile : OutputProfiles()) {
    std::string id = profile.id;
    // Pads to 16 columns but leaves at least two spaces: a 6-character id gets ten, a 15-character
    // one grows to 17.
    id.resize(std::max<std::size_t>(id.size() + 2, 16), ' ');
    // The default is recognised by address, so the loop variable must stay a reference; a copy
    // would never match.
    text += id + profile.name + (&profile == &DefaultOutputProfile() ? " (default)" : "") + "\n";
  }
  return text;
}

}  // namespace vantreo
