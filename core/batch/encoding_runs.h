#pragma once
// The runs that encode one job into its temporary output. A file encoded
// whole takes one run. A video cut into pieces takes first the listing of
// its key frames; then its pieces and the run of its other streams (the
// sound encoded once), side by side, each in a slot of its own as slots come
// free; then the join of them all into the output. A run that fails fails
// the file, with its reason; a listing that fails, or finds nothing to cut
// at, leaves the file to one run of the whole, as if it had never been cut.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/batch/encoding_files.h"
#include "core/batch/failure.h"
#include "core/batch/job.h"
#include "core/batch/piece_rule.h"
#include "core/batch/run_end.h"
#include "core/media/encoder_command.h"

namespace vantreo {

class EncodingRuns {
 public:
  // whole: the options of the whole file's encoding, into files' temporary
  // output; pieces: what PiecesFor gave (below 2 pieces, one run); seconds:
  // the file's announced duration.
  EncodingRuns(EncodeOptions whole, std::shared_ptr<EncodingFiles> files, PieceCount pieces, double seconds);

  // The next run that can start now and its command; it counts as started
  // from then on. Nothing while the runs under way must end first, and once
  // every run has started.
  struct NextRun {
    std::size_t run = 0;
    CommandLine command;
  };
  std::optional<NextRun> Start();
  // How many runs could start now, given slots.
  std::size_t Startable() const;

  // The position of the whole file (seconds encoded) once the encoder of run
  // has reached seconds; nothing for a run that encodes none of the picture.
  std::optional<double> Advance(std::size_t run, double seconds);

  enum class End {
    Going,   // more runs follow
    Written, // the output is written: it is to be proven and committed
    Failed,
  };
  struct Outcome {
    End end = End::Going;
    std::optional<Failure> failure;  // when Failed
  };
  // Run has ended, with its report and how it ended.
  Outcome Ended(std::size_t run, const Job& job, const std::string& report, const RunEnd& ended);

  const std::shared_ptr<EncodingFiles>& Files() const { return files_; }

 private:
  enum class Kind { Whole, Keyframes, Piece, Rest, Join };
  struct Run {
    Kind kind = Kind::Whole;
    CommandLine command;
    bool started = false;
    bool ended = false;
    double seconds = 0;  // a piece: how long it is
    double reached = 0;  // a piece: how far its encoder has come
    std::string file;    // a piece: its file
    std::optional<std::int64_t> length;  // a piece but the last: its output's, microseconds
  };

  void Add(Kind kind, CommandLine command, double seconds = 0);
  // The pieces where the listing allows them, else the whole.
  void Plan();
  // Once every piece and the other streams have ended: the join.
  std::optional<Failure> PlanJoin();

  EncodeOptions whole_;
  std::shared_ptr<EncodingFiles> files_;
  PieceCount pieces_;
  double seconds_;
  std::optional<std::int64_t> fileStart_;  // the listing's, once read
  std::int64_t frame_ = 0;                 // microseconds: an output picture's time
  bool uneven_ = false;                    // a piece came out of another length than it was cut to
  bool hasRest_ = false;
  std::vector<Run> runs_;
};

}  // namespace vantreo
