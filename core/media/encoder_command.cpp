#include "core/media/encoder_command.h"

#include <string>

namespace vantreo {
namespace {

// A relative path that begins with "-" would be read by the encoder as an
// option (or "-" as standard input), so it is written as "./-...", which names
// the same file.
std::string PathArgument(const std::string& path) {
  return !path.empty() && path[0] == '-' ? "./" + path : path;
}

bool IsPlain(const std::string& argument) {
  if (argument.empty()) return false;
  for (char c : argument) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       std::string_view("_+-.:=,").find(c) != std::string_view::npos;
    if (!plain) return false;
  }
  return true;
}

// Backslashes in front of a quote are doubled and the quote escaped; in front
// of the closing quote they are doubled; elsewhere they stand for themselves.
std::string Quoted(const std::string& argument) {
  std::string quoted = "\"";
  std::size_t backslashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(2 * backslashes, '\\');
  return quoted + '"';
}

void Append(std::vector<std::string>& to, const std::vector<std::string>& pieces) {
  to.insert(to.end(), pieces.begin(), pieces.end());
}

// Interlaced pictures are made whole first (progressive ones pass as they
// are), subtitles are drawn on the source's picture, then it is scaled to the
// size and its pixels declared square, which the size was chosen for.
std::string SquarePixelFilter(const std::string& subtitles, FrameSize size) {
  std::string filter = "yadif=deint=interlaced,";
  if (!subtitles.empty()) filter += subtitles + ",";
  return filter + "scale=" + std::to_string(size.width) + ":" + std::to_string(size.height) + ",setsar=1";
}

}  // namespace

std::string CommandText(const CommandLine& command) {
  std::string text = IsPlain(command.program) ? command.program : Quoted(command.program);
  for (const std::string& argument : command.arguments) text += " " + (IsPlain(argument) ? argument : Quoted(argument));
  return text;
}

CommandLine BuildInfoCommand(const std::string& source) {
  return {kEncoderProgram, {"-i", PathArgument(source)}};
}

CommandLine BuildEncodeCommand(const EncodeOptions& options) {
  const OutputProfile& profile = options.profile;
  CommandLine command{kEncoderProgram, {"-y", "-i", PathArgument(options.input)}};
  std::vector<std::string>& a = command.arguments;
  if (options.copyStreams && options.videoFilter.empty()) {
    Append(a, profile.outputOptions);
    Append(a, {"-c", "copy"});
    if (!profile.codecTag.empty()) Append(a, {"-tag:v", profile.codecTag});
    a.push_back(PathArgument(options.output));
    return command;
  }
  if (options.capFrameRate) Append(a, {"-r", std::to_string(profile.frameRateCap)});
  const std::string size = std::to_string(options.size.width) + "x" + std::to_string(options.size.height);
  const std::string filter = profile.squarePixels ? SquarePixelFilter(options.videoFilter, options.size)
                                                  : options.videoFilter;
  if (!filter.empty()) Append(a, {"-vf", filter});
  Append(a, profile.outputOptions);
  Append(a, profile.videoOptions);
  if (!profile.codecTag.empty()) Append(a, {"-tag:v", profile.codecTag});
  if (!profile.squarePixels) Append(a, {"-s", size});
  Append(a, profile.audioOptions);
  if (options.threads > 0) Append(a, {"-threads", std::to_string(options.threads)});
  a.push_back(PathArgument(options.output));
  return command;
}

}  // namespace vantreo
