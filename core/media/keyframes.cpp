/*
 * Builds the probe's command line and turns the listing it leaves into sorted key frame times, a
 * start time and a picture rate. ParseKeyframeList tells the lines apart by their first field and
 * hands each time to MicrosecondsOf, while SecondsText goes the other way. Numbers are read digit
 * by digit as integers, and text that fails to parse gives nothing instead of a zero.
 */
#include "core/media/keyframes.h"

#include <algorithm>

#include "core/text/fields.h"
#include "core/text/numbers.h"

namespace vantreo {
namespace {

constexpr std::int64_t kMicroseconds = 1000000;

// Digits alone, with no sign or blank. Eighteen of them fit 64 signed bits, so the loop cannot
// overflow.
std::optional<std::int64_t> WholeDigits(std::string_view text) {
  if (text.empty() || text.size() > 18 || !std::all_of(text.begin(), text.end(), IsDigit)) return std::nullopt;
  std::int64_t value = 0;
  for (const char c : text) value = value * 10 + (c - '0');
  return value;
}

}  // namespace

// The sign comes off first, because the whole part of "-0.021333" is 0 and could not carry it: 0
// and 21333 join to 21333, negated at the end.
std::optional<std::int64_t> MicrosecondsOf(std::string_view seconds) {
  const bool negative = seconds.starts_with('-');
  if (negative) seconds.remove_prefix(1);
  const std::size_t point = seconds.find('.');
  const std::optional<std::int64_t> whole = WholeDigits(seconds.substr(0, point));
  if (!whole) return std::nullopt;
  std::int64_t fraction = 0;
  if (point != std::string_view::npos) {
    std::string_view digits = seconds.substr(point + 1);
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), IsDigit)) return std::nullopt;
    // Digits beyond the sixth round the microsecond: the probe writes six.
    std::int64_t scale = kMicroseconds;
    // Each digit weighs a tenth of the one before: a first "5" adds 500000, and missing digits
    // count as zeros.
    for (std::size_t i = 0; i < digits.size() && scale > 1; ++i) {
      scale /= 10;
      fraction += (digits[i] - '0') * scale;
    }
    // "1.9999996" gives a fraction of 999999, raised here to 1000000, which the sum below carries
    // into 2 whole seconds.
    if (digits.size() > 6 && digits[6] >= '5') ++fraction;
  }
  const std::int64_t value = *whole * kMicroseconds + fraction;
  return negative ? -value : value;
}

std::string SecondsText(std::int64_t microseconds) {
  const bool negative = microseconds < 0;
  const std::int64_t magnitude = negative ? -microseconds : microseconds;
  std::string fraction = std::to_string(magnitude % kMicroseconds);
  // 21333 becomes "021333"; without the zero it would read as 0.21333 seconds.
  fraction.insert(0, 6 - fraction.size(), '0');
  return (negative ? "-" : "") + std::to_string(magnitude / kMicroseconds) + "." + fraction;
}

// The capital "V" passes over attached pictures such as covers, which a small "v" would count.
CommandLine BuildKeyframeCommand(const std::string& source, const std::string& listFile) {
  return {kProbeProgram,
          {"-v", "error", "-select_streams", "V:0", "-show_entries",
           "format=start_time:stream=r_frame_rate:packet=pts_time,flags", "-of", "csv", "-o", listFile,
           PathArgument(source)}};
}

std::optional<KeyframeList> ParseKeyframeList(std::string_view text) {
  KeyframeList list;
  bool started = false;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    std::string_view line = text.substr(at, end - at);
    at = end + 1;
    if (line.ends_with('\r')) line.remove_suffix(1);
    const std::vector<std::string> fields = SplitFields(line, ',');
    // A key packet the reader is to discard (before an edit list's start) shows no picture.
    const bool key = fields.size() >= 3 && fields[2].find('K') != std::string::npos &&
                     fields[2].find('D') == std::string::npos;
    if (fields[0] == "packet" && key) {
      if (const std::optional<std::int64_t> time = MicrosecondsOf(fields[1])) list.keyframes.push_back(*time);
    } else if (fields[0] == "format" && fields.size() >= 2) {
      if (const std::optional<std::int64_t> start = MicrosecondsOf(fields[1])) {
        list.fileStart = *start;
        started = true;
      }
    } else if (fields[0] == "stream" && fields.size() >= 2) {
      const std::string_view rate = fields[1];
      const std::size_t slash = rate.find('/');
      const std::optional<std::int64_t> numerator = WholeDigits(rate.substr(0, slash));
      const std::optional<std::int64_t> denominator =
          slash == std::string_view::npos ? std::nullopt : WholeDigits(rate.substr(slash + 1));
      // Both halves are stored or neither, so "0/0" leaves the rate at 0/0.
      if (numerator && denominator && *numerator > 0 && *denominator > 0) {
        list.rateNumerator = *numerator;
        list.rateDenominator = *denominator;
      }
    }
  }
  // A start of 0 is a real value, so started records that one was read.
  if (!started || list.keyframes.empty()) return std::nullopt;
  // Packets come in decoding order; a stream cut into a file twice lists a time twice.
  std::sort(list.keyframes.begin(), list.keyframes.end());
  // unique drops only neighbours, so it relies on the sort above.
  list.keyframes.erase(std::unique(list.keyframes.begin(), list.keyframes.end()), list.keyframes.end());
  return list;
}

}  // namespace vantreo
