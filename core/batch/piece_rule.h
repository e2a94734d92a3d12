#pragma once
// Whether a file's video is cut into pieces encoded side by side, decided as
// its encoding begins, from the source, the profile and the encoders that
// would otherwise idle.
//
// One encoder reads the file, decodes it, scales the picture and encodes the
// sound on one thread, and hands the picture to the video encoder's threads.
// Where the output's picture is much smaller than the source's, that one
// thread is the whole encoding's pace and the other cores wait for it. The
// figures (bench/pieces, 8 of the machine's cores, "iPhone (all models)"):
// a 1080p30 H.264 camera file keeps 5.7 of 8 cores busy, 1.50 x the
// machine's limit (the single-thread CPU time of the same encoding over the
// cores); a 1080i MPEG-2 recording with AC-3 5.1, 3.5 cores, 2.95 x the
// limit. Cut into eight pieces, with the sound encoded once beside them and
// the pieces joined: 1.39 x and 2.32 x faster (1.04 x the limit on the
// camera file). Where the picture keeps its size (the HD profiles on a 1080p
// source) the video encoder's own threads keep the cores busy: pieces gain
// 2-10 % there, for 2-5 times the memory, and are not cut. Each piece costs a
// process, a key frame and its encoders' start (about 0.1 s of CPU), and
// the file a listing of its key frames (0.33 s for ten minutes of 1080p) and
// the join: a piece is at least kShortestPiece long.

#include <cstddef>
#include <cstdint>

#include "core/batch/batch_request.h"
#include "core/batch/job.h"
#include "core/media/encoder_command.h"

namespace vantreo {

// The output's picture has at most 1/kScaledDown of the source's pixels.
inline constexpr int kScaledDown = 4;
// Microseconds.
inline constexpr std::int64_t kShortestPiece = 20 * 1000000LL;

struct PieceCount {
  std::size_t pieces = 1;      // below 2: the file is encoded whole
  std::int64_t shortest = 0;   // microseconds: no piece is cut shorter
  unsigned threads = 0;        // each piece's encoder threads (EncodeOptions::threads)
  bool operator==(const PieceCount&) const = default;
};

// The pieces for the job encoded with options, when idleEncoders of the
// batch's encoders would idle beside one encoder of the whole file (its own
// slot counted) and the program may use cores. WhereTheyPay: the video can
// be encoded in pieces (EncodableInPieces), two encoders at least would
// idle, the output's picture is scaled down to a kScaledDown-th of the
// source's pixels or less, and the file is long enough for two pieces of
// kShortestPiece; then as many pieces as encoders idle, none shorter than
// that. Always: as many as encoders idle wherever the video can be encoded
// in pieces, of any length (a clip's key frames a second apart). Each
// piece's encoder chooses its own threads, which the cores others free go
// to; one whose pool ignores the CPU set gets its share of the cores.
PieceCount PiecesFor(VideoPieces choice, const Job& job, const EncodeOptions& options, std::size_t idleEncoders,
                     unsigned cores);

}  // namespace vantreo
