#include "core/media/encoder_command.h"

#include <string>

namespace vantreo {
namespace {

// "-pix_fmt yuv420p": a phone plays only 8-bit 4:2:0 H.264; the encoder would
// otherwise keep a 10-bit or 4:2:2 source's format and give High 10 or
// High 4:2:2.
const std::vector<std::string> kVideoOptions = {
    "-f", "mp4", "-vcodec", "libx264", "-pix_fmt", "yuv420p", "-crf", "21", "-subq", "4", "-level", "30",
    "-refs", "2", "-motion-est", "hex", "-partitions", "+parti4x4+partp4x4+partp8x8+partb8x8"};
const std::vector<std::string> kAudioOptions = {
    "-bufsize", "4M", "-maxrate", "1.5M", "-g", "250", "-coder", "0", "-threads", "auto",
    "-acodec", "aac", "-ac", "2", "-ab", "128k"};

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
  CommandLine command{kEncoderProgram, {"-y", "-i", PathArgument(options.input)}};
  std::vector<std::string>& a = command.arguments;
  if (options.capFrameRate) Append(a, {"-r", "30"});
  if (!options.videoFilter.empty()) Append(a, {"-vf", options.videoFilter});
  Append(a, kVideoOptions);
  Append(a, {"-s", std::to_string(options.size.width) + "x" + std::to_string(options.size.height)});
  Append(a, kAudioOptions);
  a.push_back(PathArgument(options.output));
  return command;
}

}  // namespace vantreo
