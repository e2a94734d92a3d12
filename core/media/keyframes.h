#pragma once
// The key frames of a source's video, as the flags of its packets tell them:
// the places a file can be cut at so that each piece decodes on its own. The
// listing is written to a file (a long film has more packets than a run's
// report keeps) by the encoder's probe, which reads the packets without
// decoding them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/media/encoder_command.h"

namespace vantreo {

// The encoder's probe, found by the runner as the encoder is.
inline constexpr const char* kProbeProgram = "ffprobe";

// Times are whole microseconds, the encoder's own unit for "-ss" and "-t",
// so that a time read from the listing and given back names the very frame.
struct KeyframeList {
  std::int64_t fileStart = 0;  // the file's start (its earliest stream), which "-ss" counts from
  // The picture rate the stream declares, a fraction; 0/0 when it gives none.
  std::int64_t rateNumerator = 0;
  std::int64_t rateDenominator = 0;
  std::vector<std::int64_t> keyframes;  // the key packets' presentation times, ascending
  bool operator==(const KeyframeList&) const = default;
};

// "ffprobe" listing the first video stream's packets (presentation time and
// flags), its declared rate and the file's start into listFile.
CommandLine BuildKeyframeCommand(const std::string& source, const std::string& listFile);

// The listing as BuildKeyframeCommand's probe writes it ("packet,TIME,FLAGS",
// "stream,N/D", "format,TIME" lines); nothing when it names no file start or
// no key frame with a time.
std::optional<KeyframeList> ParseKeyframeList(std::string_view text);

// A time in seconds as the listing writes it ("-0.021333", "12.5") in whole
// microseconds, without going through a binary fraction; nothing for text
// that is no such time ("N/A").
std::optional<std::int64_t> MicrosecondsOf(std::string_view seconds);

// Microseconds as seconds with six decimals ("0.365333"), as the encoder
// reads them back exactly.
std::string SecondsText(std::int64_t microseconds);

}  // namespace vantreo
