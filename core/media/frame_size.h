#pragma once
// The frame size and frame rate of an output file: a phone plays at most 480
// pixels on the longer side and at most 30 frames per second.

#include <optional>

namespace vantreo {

struct FrameSize {
  int width = 0;
  int height = 0;
  bool operator==(const FrameSize&) const = default;
};

// The encoded frame size for a source of width x height: the longer side
// brought down to 480 keeping the ratio (rounded to 2 decimals), a computed
// side made even, and an odd side within the limit made even too (the encoder
// refuses odd sides). Nothing without both sides: there is no ratio to keep.
std::optional<FrameSize> OutputFrameSize(int width, int height);

// True when the rate is above 30 and the output must be capped to 30.
bool CapsFrameRate(double frameRate);

}  // namespace vantreo
