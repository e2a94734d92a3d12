#include "core/batch/failure.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace vantreo {
namespace {

constexpr std::size_t kErrorLines = 1;
// The closing lines that say nothing about why: an encoding run's, and that
// of an information run, which names no output.
constexpr std::string_view kClosingLines[] = {"Conversion failed!", "At least one output file must be specified"};
// A source counts as cut short when the output lacks more than this and
// more than one frame.
constexpr double kShortSeconds = 0.5;

// Lines of the report's own layout that start at the line's beginning but
// say nothing about a failure: an encoder killed before it printed anything
// else ends its report with one of them.
constexpr std::string_view kLayoutLines[] = {"ffmpeg version", "Input #", "Output #", "Stream mapping:",
                                             "Press [q]"};

// What the video encoders say of themselves as they start, after the
// "[libx264 @ 0x...] " that names the speaker, or x265's own prefix: an
// encoder killed early ends its report with one of them.
constexpr std::string_view kEncoderStartLines[] = {"using SAR=", "using cpu capabilities:", "profile ", "264 - core "};
constexpr std::string_view kX265Info = "x265 [info]:";

// The line without the "[name @ 0x...] " that names the part of the encoder
// speaking.
std::string_view WithoutSpeaker(std::string_view line) {
  if (!line.starts_with('[')) return line;
  const std::size_t end = line.find("] ");
  if (end == std::string_view::npos || line.substr(0, end).find(" @ 0x") == std::string_view::npos) return line;
  return line.substr(end + 2);
}

bool IsLayoutLine(std::string_view line) {
  for (std::string_view start : kLayoutLines)
    if (line.starts_with(start)) return true;
  if (line.starts_with(kX265Info)) return true;
  const std::string_view said = WithoutSpeaker(line);
  if (said.size() == line.size()) return false;
  for (std::string_view start : kEncoderStartLines)
    if (said.starts_with(start)) return true;
  return false;
}

// What is wrong with a written file, as the failure's detail says it.
std::string_view ProblemWords(Mp4Problem problem) {
  switch (problem) {
    case Mp4Problem::Unreadable:
      return "unreadable";
    case Mp4Problem::NotMp4:
      return "not an MP4 file";
    case Mp4Problem::Cut:
      return "cut short";
    case Mp4Problem::NoIndex:
      return "no index";
    case Mp4Problem::NoVideo:
      return "no video track";
  }
  return "unreadable";
}

std::string_view Trimmed(std::string_view line) {
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
  return line;
}

}  // namespace

bool IsProgressLine(std::string_view line) {
  return line.starts_with("frame=") || line.starts_with("size=") || line.find(" time=") != std::string_view::npos;
}

std::string EncoderErrorLines(std::string_view report) {
  std::vector<std::string_view> found;
  while (!report.empty() && found.size() < kErrorLines) {
    const std::size_t cut = report.find_last_of("\r\n");
    const std::string_view raw = cut == std::string_view::npos ? report : report.substr(cut + 1);
    report = cut == std::string_view::npos ? std::string_view() : report.substr(0, cut);
    // The banner, the configuration and the stream descriptions are indented;
    // the encoder's errors start at the line's beginning.
    if (raw.starts_with(' ') || raw.starts_with('\t')) continue;
    const std::string_view line = Trimmed(raw);
    if (line.empty() || std::find(std::begin(kClosingLines), std::end(kClosingLines), line) != std::end(kClosingLines) ||
        IsProgressLine(line) || IsLayoutLine(line))
      continue;
    found.insert(found.begin(), line);
  }
  std::string text;
  for (std::string_view line : found) text += (text.empty() ? "" : "; ") + std::string(line);
  return text;
}

std::string FailureDetail(const Failure& failure) {
  return failure.signal ? SignalText(*failure.signal) : failure.detail;
}

std::optional<Failure> CheckWrittenOutput(const Mp4Reading& reading, const ExpectedOutput& expected) {
  if (!reading.summary)
    return Failure{FailureKind::NotWhole, std::string(ProblemWords(reading.problem.value_or(Mp4Problem::Unreadable)))};
  const double frame = expected.frameRate > 0 ? 1 / expected.frameRate : 0;
  const double missing = expected.sourceSeconds - reading.summary->videoSeconds;
  if (!expected.durationEstimated && missing > std::max(kShortSeconds, frame))
    return Failure{FailureKind::SourceEndedEarly, {}};
  return std::nullopt;
}

}  // namespace vantreo
