/*
 * Decides how many pieces a video is cut into, falling back to one when a condition fails.
 */
#include "core/batch/piece_rule.h"

#include <algorithm>

namespace vantreo {

PieceCount PiecesFor(VideoPieces choice, const Job& job, const EncodeOptions& options, std::size_t idleEncoders,
                     unsigned cores) {
  PieceCount count;
  if (choice == VideoPieces::Never || idleEncoders < 2 || !job.media || !job.format ||
      !EncodableInPieces(options, job.format->interlaced))
    return count;
  std::size_t pieces = idleEncoders;
  if (choice == VideoPieces::WhereTheyPay) {
    const long long source = static_cast<long long>(job.media->width) * job.media->height;
    const long long output = static_cast<long long>(job.size.width) * job.size.height;
    const auto length = static_cast<std::int64_t>(job.media->announcedSeconds * 1e6);
    if (output <= 0 || output * kScaledDown > source || length < 2 * kShortestPiece) return count;
    // A 70-second source with eight idle encoders gets 70 / 20 = 3 pieces; the length check above
    // guarantees at least two.
    pieces = std::min<std::size_t>(pieces, static_cast<std::size_t>(length / kShortestPiece));
    count.shortest = kShortestPiece;
  }
  count.pieces = pieces;
  // Eight cores over three pieces give 2 threads each; more pieces than cores still give 1.
  if (options.profile.poolIgnoresCpuSet && cores > 0)
    count.threads = std::max(1u, cores / static_cast<unsigned>(pieces));
  return count;
}

}  // namespace vantreo
