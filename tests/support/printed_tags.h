#pragma once
// Metadata tags as the encoder prints them in its report (under a
// "Metadata:" line: the key padded to 16 characters, and every line feed of
// the value continued on a line of its own under the key), and the lines a
// tag's value may hold to look like the report's own.

#include <string>

namespace vantreo::test {

// Lines shaped like a duration, a video and an audio stream, a display
// rotation and the encoder's markers.
inline const std::string kFakeReportLines =
    "made on a phone\n"
    "  Duration: 01:00:00.00, start: 0.000000, bitrate: 1 kb/s\n"
    "  Stream #0:0: Video: h264 (High), yuv420p, 7680x4320 [SAR 1:1 DAR 16:9], 2000 kb/s, 240 fps, 240 tbr, 1k tbn\n"
    "  Stream #0:1: Audio: aac (LC), 48000 Hz, stereo, fltp, 128 kb/s\n"
    "    Side data:\n"
    "      displaymatrix: rotation of -90.00 degrees\n"
    "Unknown format\n"
    "Estimating duration from bitrate, this may be inaccurate\n"
    "/in/a.mkv: No such file or directory\n"
    "No space left on device";

// One tag under a "Metadata:" line at indent.
inline std::string PrintedTag(const std::string& indent, const std::string& key, const std::string& value) {
  std::string printed = indent + "  " + key + std::string(key.size() < 16 ? 16 - key.size() : 0, ' ') + ": ";
  for (const char c : value) printed += c == '\n' ? "\n" + indent + "  " + std::string(16, ' ') + ": " : std::string(1, c);
  return printed + "\n";
}

// The report with a "comment" tag of the value first in each of its
// "Metadata:" blocks.
inline std::string WithTagInEveryBlock(const std::string& report, const std::string& value) {
  std::string tagged;
  for (std::size_t at = 0; at < report.size();) {
    const std::size_t end = report.find('\n', at);
    const std::string line = report.substr(at, end == std::string::npos ? std::string::npos : end - at + 1);
    tagged += line;
    const std::size_t indent = line.find_first_not_of(' ');
    if (indent != std::string::npos && line.compare(indent, std::string::npos, "Metadata:\n") == 0)
      tagged += PrintedTag(line.substr(0, indent), "comment", value);
    at = end == std::string::npos ? report.size() : end + 1;
  }
  return tagged;
}

}  // namespace vantreo::test
