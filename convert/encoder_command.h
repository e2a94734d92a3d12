#pragma once
// The two encoder command lines run for every source: the information run and
// the encoding run. Both are single texts; the runner splits them with
// SplitCommandLine, so every path is quoted with QuoteArgument.

#include <optional>
#include <string>

namespace vantreo {

// "ffmpeg -i " and the quoted source.
std::string BuildInfoCommand(const std::string& source);

// " -r 30" when the frame-rate text reads as more than 30, else "".
std::string FrameRateOption(const std::string& frameRate);

struct FrameSize {
  int width = 0;
  int height = 0;
  bool operator==(const FrameSize&) const = default;
};

// The encoded frame size for a source of width x height (texts read with
// LeadingNumber): the longer side brought down to 480 keeping the ratio, a
// computed side made even, and an odd side within the limit made even too.
// Empty when the longer side exceeds 480 and the other is 0 (no ratio):
// such a source cannot be encoded.
std::optional<FrameSize> OutputFrameSize(const std::string& width, const std::string& height);

// The complete encoding command: input and output quoted, rateOption as
// FrameRateOption returns it.
std::string BuildEncodeCommand(const std::string& input, const std::string& rateOption,
                               int frameWidth, int frameHeight, const std::string& output);

}  // namespace vantreo
