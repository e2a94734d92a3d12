#pragma once
// Where a video is cut into pieces that are encoded side by side and joined
// again. Each piece begins at a key frame, so that it decodes on its own, and
// makes exactly the pictures the whole file's encoding makes of its stretch,
// at the same times: a constant-rate output puts each picture on the output
// frame nearest its time after the file's start, so a cut lies a whole
// number of pictures after the first; the first piece, read from the file's
// start as the whole file is read, makes the pictures the whole encoding
// makes before the first cut, those it repeats to fill the time before the
// first picture included.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/media/keyframes.h"

namespace vantreo {

// The output's picture rate, a fraction; 0/0 when unknown.
struct PictureRate {
  std::int64_t numerator = 0;
  std::int64_t denominator = 0;
};

// A stretch of the video, in microseconds: where it begins after the file's
// start ("-ss"; none for the first piece); how long it lasts, counted from
// its first picture ("-t"); and how many output pictures it makes, the
// pieces before it having made the pictures before them (none for the last
// piece, which runs to the end).
struct VideoPiece {
  std::optional<std::int64_t> start;
  std::optional<std::int64_t> length;
  std::optional<std::int64_t> pictures;
  bool operator==(const VideoPiece&) const = default;
};

// How long pictures at rate last, in microseconds, to the nearest one.
std::int64_t PicturesLength(std::int64_t pictures, PictureRate rate);

// The video of list, which ends at end (microseconds, on the listing's
// clock), in at most count pieces of about equal length, none shorter than
// shortest, for an output at the source's own rate. One piece, the whole
// video, when no key frame can be cut at, or the rate is unknown.
std::vector<VideoPiece> CutAtKeyframes(const KeyframeList& list, std::int64_t end, std::size_t count,
                                       std::int64_t shortest, PictureRate rate);

}  // namespace vantreo
