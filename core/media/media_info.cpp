#include "core/media/media_info.h"

#include <cmath>
#include <optional>
#include <charconv>
#include <string>
#include <string_view>
#include <utility>

#include "core/media/encoder_report.h"
#include "core/media/stream_line.h"
#include "core/text/marker_capture.h"
#include "core/text/numbers.h"
#include "core/text/rounding.h"
#include "core/text/time_text.h"
#include "core/text/utf8.h"

// How the encoder's report is read. One rule set covers the report of old
// encoders (aspect as "[PAR a:b DAR c:d]", rate fields "tb(r)" or
// "tbr, tbn, tbc", no "fps") and that of current ones ("[SAR ...]" or none,
// pixel formats with commas in parentheses, "N fps, N tbr, N tbn"):
//
// - Lines: none of a "Metadata:" block; a tag's value may hold any text,
//   lines shaped like these included.
// - Duration: the time between "Duration: " and the hundredths in front of
//   ", start:", cut to whole seconds; 0 when there is none ("N/A", or a
//   report without a start time). Announced: the whole time between
//   "Duration: " and ", start:", hundredths included; 0 when it is none.
// - Stream: the first stream line (see stream_line.h) of the kind "Video"
//   on which "Video: " is followed by a size field,
//   that is a comma-separated field reading WxH. Cover pictures ("(attached
//   pic)") are no video. A line that names no average rate ("N fps") is in
//   the old layout and only counts with its aspect bracket (" .PAR").
// - Size: the digits in front of and behind the "x" of the size field. A
//   display rotation of a quarter turn ("rotation of -90.00 degrees" below
//   the stream line) swaps the two, so the size is the one the picture is
//   shown at. A side too long to be a picture's is no size.
// - Rate: the number of the "N fps" field; in the old layout the number
//   behind the last ", " within the last 8 characters in front of the last
//   " tb" of the stream line.

namespace vantreo {

namespace {

constexpr size_t kNone = std::string_view::npos;
constexpr std::string_view kDuration = "Duration: ";
constexpr std::string_view kStream = "Stream #";
constexpr std::string_view kVideo = "Video: ";
constexpr std::string_view kRotation = "rotation of ";

struct StreamLine {
  std::string_view text;  // the whole line
  size_t end = 0;         // position of its end in the report
};

struct SizeField {
  int width = 0;
  int height = 0;
};

// No picture has a side of a billion pixels; longer digit runs are no size.
constexpr size_t kMostSideDigits = 9;

size_t DigitsFrom(std::string_view text, size_t pos) {
  size_t end = pos;
  while (end < text.size() && IsDigit(text[end])) {
    ++end;
  }
  return end - pos;
}

// "<blanks>digits x digits" followed by a blank or the field's end.
std::optional<SizeField> ReadSizeField(std::string_view field) {
  size_t pos = field.find_first_not_of(' ');
  if (pos == kNone) {
    return std::nullopt;
  }
  const size_t widthDigits = DigitsFrom(field, pos);
  const size_t x = pos + widthDigits;
  if (widthDigits == 0 || x >= field.size() || field[x] != 'x') {
    return std::nullopt;
  }
  const size_t heightDigits = DigitsFrom(field, x + 1);
  const size_t after = x + 1 + heightDigits;
  if (heightDigits == 0 || (after < field.size() && field[after] != ' ')) {
    return std::nullopt;
  }
  if (widthDigits > kMostSideDigits || heightDigits > kMostSideDigits) {
    return std::nullopt;
  }
  SizeField size;
  std::from_chars(field.data() + pos, field.data() + x, size.width);
  std::from_chars(field.data() + x + 1, field.data() + after, size.height);
  return size;
}

std::optional<SizeField> FindSizeField(std::string_view line) {
  size_t pos = line.find(kVideo);
  if (pos == kNone) {
    return std::nullopt;
  }
  pos = line.find(',', pos);
  while (pos != kNone) {
    const size_t next = line.find(',', pos + 1);
    const std::string_view field =
        line.substr(pos + 1, next == kNone ? kNone : next - pos - 1);
    if (auto size = ReadSizeField(field)) {
      return size;
    }
    pos = next;
  }
  return std::nullopt;
}

// The number of the ", N fps" field, when the line has one.
std::optional<double> AverageRate(std::string_view line) {
  for (size_t pos = line.find(" fps"); pos != kNone; pos = line.find(" fps", pos + 1)) {
    const size_t after = pos + 4;
    if (after < line.size() && line[after] != ',' && line[after] != ' ') {
      continue;
    }
    const size_t comma = line.rfind(", ", pos);
    if (comma == kNone || !IsDigit(line[comma + 2])) {
      continue;
    }
    return LeadingNumber(line.substr(comma + 2, pos - comma - 2));
  }
  return std::nullopt;
}

// Old layout: the rate stands in front of the last " tb" of the line.
double TimeBaseRate(std::string_view line) {
  const std::string window = LastCodePoints(RegexCapture(line, ", ", " tb"), 8);
  return LeadingNumber(RegexCapture(window, ", ", ""));
}

bool IsVideoStream(std::string_view line) {
  if (line.find("(attached pic)") != kNone || !FindSizeField(line)) {
    return false;
  }
  return AverageRate(line) || RegexCapture(line, kVideo, " .PAR") != "0";
}

size_t LineStart(std::string_view text, size_t pos) {
  const size_t previous = text.find_last_of("\r\n", pos);
  return previous == kNone ? 0 : previous + 1;
}

size_t LineEnd(std::string_view text, size_t pos) {
  const size_t end = text.find_first_of("\r\n", pos);
  return end == kNone ? text.size() : end;
}

std::optional<StreamLine> FindStreamLine(std::string_view report) {
  for (size_t pos = report.find(kVideo); pos != kNone;) {
    const size_t start = LineStart(report, pos);
    const size_t end = LineEnd(report, pos);
    const std::string_view line = report.substr(start, end - start);
    const std::optional<StreamLineHead> head = ReadStreamLine(line);
    if (head && head->kind == StreamKind::Video && IsVideoStream(line)) {
      return StreamLine{line, end};
    }
    pos = report.find(kVideo, end);
  }
  return std::nullopt;
}

// True when the lines that describe the stream (up to the next stream) give
// it a display rotation of a quarter turn.
bool IsTurnedQuarter(std::string_view report, size_t from) {
  for (size_t pos = from; pos < report.size();) {
    const size_t start = report.find_first_not_of("\r\n", pos);
    if (start == kNone) {
      break;
    }
    const size_t end = LineEnd(report, start);
    const std::string_view line = report.substr(start, end - start);
    if (line.find(kStream) != kNone) {
      break;
    }
    const size_t rotation = line.find(kRotation);
    if (rotation != kNone) {
      const double degrees = LeadingNumber(line.substr(rotation + kRotation.size()));
      return std::llround(std::fabs(degrees)) % 180 == 90;
    }
    pos = end;
  }
  return false;
}

}  // namespace

std::string VideoStreamLine(std::string_view report) {
  const std::string described = WithoutTags(report);
  const auto stream = FindStreamLine(described);
  return stream ? std::string(stream->text) : std::string();
}

std::optional<MediaInfo> ParseMediaInfo(std::string_view withTags) {
  const std::string described = WithoutTags(withTags);
  const std::string_view report = described;
  const auto seconds = TimeToSeconds(RegexCapture(report, kDuration, ".., start:"));
  if (!seconds) {
    return std::nullopt;
  }
  const auto stream = FindStreamLine(report);
  if (!stream) {
    return std::nullopt;
  }
  SizeField size = *FindSizeField(stream->text);
  if (IsTurnedQuarter(report, stream->end)) {
    std::swap(size.width, size.height);
  }
  const auto averageRate = AverageRate(stream->text);
  const double rate = averageRate ? *averageRate : TimeBaseRate(stream->text);
  const double announced = TimeToSeconds(RegexCapture(report, kDuration, ", start:")).value_or(0);
  return MediaInfo{RoundDown(*seconds), size.width, size.height, rate, announced};
}

bool DescribesNoVideo(std::string_view withTags) {
  const std::string described = WithoutTags(withTags);
  const std::string_view report = described;
  if (FindStreamLine(report)) {
    return false;
  }
  for (size_t pos = 0; pos < report.size();) {
    const size_t end = LineEnd(report, pos);
    if (ReadStreamLine(report.substr(pos, end - pos))) {
      return true;
    }
    pos = end + 1;
  }
  return false;
}

bool IsMediaInfoLine(std::string_view line) {
  return line.find(kDuration) != kNone || line.find(kStream) != kNone || line.find(kRotation) != kNone;
}

}  // namespace vantreo
