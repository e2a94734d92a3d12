#include "convert/encoder_command.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "convert/command_split.h"
#include "progress/rounding.h"
#include "progress/time_text.h"

namespace vantreo {

namespace {

constexpr double kMaxSide = 480;
constexpr double kMaxRate = 30;

constexpr const char* kVideoOptions =
    " -f mp4 -vcodec libx264 -crf 21 -subq 4 -level 30 -refs 2 -motion-est hex"
    " -partitions +parti4x4+partp4x4+partp8x8+partb8x8 -s ";
constexpr const char* kAudioOptions =
    " -bufsize 4M -maxrate 1.5M -g 250 -coder 0 -threads auto -acodec aac -ac 2 -ab 128k ";

// A quoted path for the command line. A relative path that begins with "-"
// would be read by the encoder as an option (or "-" as standard input), so it
// is written as "./-...", which names the same file.
std::string PathArgument(const std::string& path) {
  return QuoteArgument(!path.empty() && path[0] == '-' ? "./" + path : path);
}

// The encoder refuses odd sides; one less keeps within the limit. A side
// never drops below 2.
int EvenSide(double side) {
  int whole = static_cast<int>(side);
  if (whole % 2 != 0) {
    --whole;
  }
  return std::max(whole, 2);
}

// The shorter side when the longer one is brought down to the limit.
double ScaledSide(double longer, double shorter) {
  const double ratio = RoundHalfEven(longer / shorter, 2);
  return RoundHalfEven(kMaxSide / ratio, 0);
}

}  // namespace

std::string BuildInfoCommand(const std::string& source) {
  return "ffmpeg -i " + PathArgument(source);
}

std::string FrameRateOption(const std::string& frameRate) {
  return LeadingNumber(frameRate) > kMaxRate ? " -r 30" : "";
}

std::optional<FrameSize> OutputFrameSize(const std::string& width, const std::string& height) {
  const double w = RoundDown(LeadingNumber(width));
  const double h = RoundDown(LeadingNumber(height));
  // Without both sides there is no picture to scale, nor a ratio to keep. A
  // side too long to read as a number is no size either.
  if (!(w > 0 && h > 0) || !std::isfinite(w) || !std::isfinite(h)) {
    return std::nullopt;
  }
  if (w > h) {
    if (w <= kMaxSide) {
      return FrameSize{EvenSide(w), EvenSide(h)};
    }
    return FrameSize{static_cast<int>(kMaxSide), EvenSide(ScaledSide(w, h))};
  }
  if (h <= kMaxSide) {
    return FrameSize{EvenSide(w), EvenSide(h)};
  }
  return FrameSize{EvenSide(ScaledSide(h, w)), static_cast<int>(kMaxSide)};
}

std::string BuildEncodeCommand(const std::string& input, const std::string& rateOption,
                               int frameWidth, int frameHeight, const std::string& output) {
  return "ffmpeg -y -i " + PathArgument(input) + rateOption + kVideoOptions +
         std::to_string(frameWidth) + "x" + std::to_string(frameHeight) + kAudioOptions +
         PathArgument(output);
}

}  // namespace vantreo
