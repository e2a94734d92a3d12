#pragma once
// The frame size and frame rate of an output file. The two-argument forms
// keep the default profile's rules: at most 480 pixels on the longer side and
// at most 30 frames per second.

#include <optional>

namespace vantreo {

struct FrameSize {
  int width = 0;
  int height = 0;
  bool operator==(const FrameSize&) const = default;
};

// The encoded frame size for a source of width x height: the longer side
// brought down to longestSide keeping the ratio (rounded to 2 decimals), a
// computed side made even, and an odd side within the limit made even too
// (the encoder refuses odd sides). Nothing without both sides: there is no
// ratio to keep.
std::optional<FrameSize> OutputFrameSize(int width, int height, int longestSide);

// The frame size for a picture displayed at width x height (square pixels):
// the longer side brought down to longestSide, and further until the frame,
// counted on 16-pixel blocks, holds at most maxCodedArea pixels; the ratio
// kept as closely as even sides allow; never enlarged. Nothing without both
// sides.
std::optional<FrameSize> SquarePixelFrameSize(double width, double height, int longestSide, long long maxCodedArea);

// The pixels of a frame counted on whole 16x16 blocks, as the level limits
// count them.
long long CodedArea(int width, int height);

}  // namespace vantreo
