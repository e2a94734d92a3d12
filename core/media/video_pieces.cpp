/*
 * Plans where a video is cut into pieces. CutAtKeyframes spaces targets evenly, moves each to a
 * usable key frame near it, then turns the cuts into pieces. Cuts stay on the listing's clock,
 * while a piece's start is counted from the file's start.
 */
#include "core/media/video_pieces.h"

#include <cstdlib>

namespace vantreo {
namespace {

constexpr std::int64_t kMicroseconds = 1000000;

// The output pictures in span at rate, when they are a whole number of them
// (within two microseconds, the rounding of the listing's two times).
std::optional<std::int64_t> WholePictures(std::int64_t span, PictureRate rate) {
  // Remainders are in microseconds times the numerator, as is the tolerance. At 30000/1001 the
  // period is 1001000000; a span of 33366 leaves 1000980000, which is 20000 short and within
  // 60000, so it counts as 1 picture.
  const std::int64_t period = rate.denominator * kMicroseconds;
  const std::int64_t off = span % period * rate.numerator % period;
  const std::int64_t tolerance = 2 * rate.numerator;
  const std::int64_t whole = span / period * rate.numerator + span % period * rate.numerator / period;
  if (off <= tolerance) return whole;
  if (period - off <= tolerance) return whole + 1;
  return std::nullopt;
}

// The output frame nearest span after the start (half a frame rounds up).
std::int64_t NearestPicture(std::int64_t span, PictureRate rate) {
  const std::int64_t period = rate.denominator * kMicroseconds;
  return (2 * (span / period * rate.numerator + span % period * rate.numerator / period) +
          (2 * (span % period * rate.numerator % period) >= period ? 2 : 0)) /
         2;
}

}  // namespace

std::int64_t PicturesLength(std::int64_t pictures, PictureRate rate) {
  // Doubling and adding the numerator rounds to nearest: one picture at 30000/1001 gives
  // 2002030000 / 60000 = 33367.
  return (pictures * rate.denominator * kMicroseconds * 2 + rate.numerator) / (2 * rate.numerator);
}

std::vector<VideoPiece> CutAtKeyframes(const KeyframeList& list, std::int64_t end, std::size_t count,
                                       std::int64_t shortest, PictureRate rate) {
  const std::vector<VideoPiece> whole = {VideoPiece{}};
  if (list.keyframes.empty() || count < 2 || rate.numerator <= 0 || rate.denominator <= 0) return whole;
  const std::int64_t first = list.keyframes.front();
  const std::int64_t span = end - first;
  std::vector<std::int64_t> cuts;
  std::size_t next = 1;  // the first key frame not passed yet
  for (std::size_t i = 1; i < count; ++i) {
    const std::int64_t target = first + span * static_cast<std::int64_t>(i) / static_cast<std::int64_t>(count);
    const std::int64_t previous = cuts.empty() ? first : cuts.back();
    std::optional<std::int64_t> best;
    for (std::size_t k = next; k < list.keyframes.size(); ++k) {
      const std::int64_t key = list.keyframes[k];
      // Both breaks rely on key frames in ascending order. A cut past this point would leave the
      // last piece shorter than shortest.
      if (key > end - shortest) break;
      if (key <= previous || key < previous + shortest || !WholePictures(key - first, rate)) continue;
      if (best && std::llabs(key - target) >= std::llabs(*best - target)) break;
      best = key;
      next = k + 1;
    }
    // A target without a usable key frame adds no cut, so fewer than count pieces may result.
    if (best) cuts.push_back(*best);
  }
  if (cuts.empty()) return whole;
  std::vector<VideoPiece> pieces;
  // The length runs from the first picture, the picture count from the file's start, so the time
  // before the first picture is counted too.
  pieces.push_back({std::nullopt, cuts.front() - first, NearestPicture(cuts.front() - list.fileStart, rate)});
  for (std::size_t i = 0; i < cuts.size(); ++i) {
    const std::int64_t start = cuts[i] - list.fileStart;
    if (i + 1 == cuts.size()) {
      pieces.push_back({start, std::nullopt, std::nullopt});
    } else {
      const std::int64_t length = cuts[i + 1] - cuts[i];
      pieces.push_back({start, length, WholePictures(length, rate)});
    }
  }
  return pieces;
}

}  // namespace vantreo
