/*
 * Drives one job's encoding as a list of runs that grows as results come in: Start hands out
 * commands, Ended judges a result and appends what follows from it, and Advance turns an encoder's
 * time into a position in the whole file. A run's index is its place in that list, so runs are
 * only ever appended. The key frame listing leads through Plan to the pieces, and the last part to
 * end leads through PlanJoin to the join. A cut that cannot be made, or pieces of the wrong
 * length, lead to one whole run instead.
 */
#include "core/batch/encoding_runs.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "core/batch/output_commit.h"
#include "core/files/file_text.h"
#include "core/files/free_space.h"
#include "core/files/paths.h"
#include "core/media/keyframes.h"
#include "core/media/mp4_file.h"
#include "core/media/video_pieces.h"

namespace vantreo {
namespace {

constexpr const char* kKeyframeList = "keyframes";
constexpr const char* kPieceList = "pieces";
constexpr const char* kRest = "rest";
constexpr const char* kPiecePrefix = "video-";
constexpr const char* kListNotWritten = "the list of the video's pieces could not be written";
// Above this a stream's declared rate is no picture rate: the encoder goes by
// the average then, which need not be a whole number of pictures between
// key frames.
constexpr std::int64_t kHighestRate = 210;

bool WriteText(const std::string& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
  // Closed before the test, so that a failure to write out buffered text shows in the stream's
  // state too.
  file.close();
  return static_cast<bool>(file);
}

PictureRate SourceRate(const KeyframeList& list) {
  // Multiplied out rather than divided, so nothing is rounded: 30000/1001 passes, as 30000 is not
  // above 210 * 1001 = 210210.
  if (list.rateDenominator <= 0 || list.rateNumerator > kHighestRate * list.rateDenominator) return {};
  return {list.rateNumerator, list.rateDenominator};
}

}  // namespace

EncodingRuns::EncodingRuns(EncodeOptions whole, std::shared_ptr<EncodingFiles> files, PieceCount pieces,
                           double seconds)
    : whole_(std::move(whole)), files_(std::move(files)), pieces_(pieces), seconds_(seconds) {
  hasRest_ = !whole_.audio.empty() || !whole_.keptSubtitles.empty();
  if (pieces_.pieces < 2)
    Add(Kind::Whole, BuildEncodeCommand(whole_));
  else
    Add(Kind::Keyframes, BuildKeyframeCommand(whole_.input, files_->Part(kKeyframeList)));
}

void EncodingRuns::Add(Kind kind, CommandLine command, double seconds) {
  Run run;
  run.kind = kind;
  run.command = std::move(command);
  run.seconds = seconds;
  runs_.push_back(std::move(run));
}

// Needs no check of what a run depends on: a run is appended only once the runs it needs have
// ended.
std::optional<EncodingRuns::NextRun> EncodingRuns::Start() {
  for (std::size_t i = 0; i < runs_.size(); ++i) {
    if (runs_[i].started) continue;
    runs_[i].started = true;
    return NextRun{i, runs_[i].command};
  }
  return std::nullopt;
}

std::size_t EncodingRuns::Startable() const {
  return static_cast<std::size_t>(std::count_if(runs_.begin(), runs_.end(), [](const Run& run) { return !run.started; }));
}

std::optional<double> EncodingRuns::Advance(std::size_t index, double seconds) {
  Run& run = runs_.at(index);
  if (run.kind == Kind::Whole) return seconds;
  if (run.kind != Kind::Piece) return std::nullopt;
  // A piece's position never falls and never passes its length, so late or overshooting times
  // cannot distort the sum: two 60 s pieces at 61 and 20 give 80.
  run.reached = std::min(std::max(run.reached, seconds), run.seconds);
  double position = 0;
  for (const Run& piece : runs_)
    if (piece.kind == Kind::Piece) position += piece.reached;
  return position;
}

void EncodingRuns::Plan() {
  const std::optional<std::string> text = ReadWholeFile(files_->Part(kKeyframeList));
  const std::optional<KeyframeList> list = text ? ParseKeyframeList(*text) : std::nullopt;
  // One default piece stands for the uncut file: a listing that is missing or does not parse
  // leaves it in place, and the size test below then picks the whole run.
  std::vector<VideoPiece> pieces = {VideoPiece{}};
  PictureRate rate;
  if (list) {
    rate = SourceRate(*list);
    const auto end = list->fileStart + static_cast<std::int64_t>(seconds_ * 1e6);
    pieces = CutAtKeyframes(*list, end, pieces_.pieces, pieces_.shortest, rate);
  }
  if (pieces.size() < 2) {
    Add(Kind::Whole, BuildEncodeCommand(whole_));
    return;
  }
  fileStart_ = list->fileStart;
  frame_ = PicturesLength(1, rate);
  // The other streams first: the sound of a long file takes as long as a piece.
  if (hasRest_) {
    EncodeOptions rest = whole_;
    rest.part = EncodedPart::AllButVideo;
    rest.output = files_->Part(kRest);
    Add(Kind::Rest, BuildEncodeCommand(rest));
  }
  double begun = 0;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    EncodeOptions piece = whole_;
    piece.part = EncodedPart::VideoPiece;
    piece.pieceStart = pieces[i].start;
    // For 100 pictures at 25 a second, the limit below is 199 pictures at 50 a second: 3.98 s,
    // where the full piece lasts 4 s.
    piece.pieceLength = pieces[i].length;
    // Half a picture short of the next piece's first.
    if (pieces[i].pictures)
      piece.pieceLimit = PicturesLength(2 * *pieces[i].pictures - 1, {2 * rate.numerator, rate.denominator});
    piece.output = files_->Part(kPiecePrefix + std::to_string(i));
    piece.threads = pieces_.threads;
    // A piece without a length gets what is left of the announced duration: after 40 s and 35 s of
    // 100 s, 25 s. The floor of 0 below covers pieces that already exceed that duration.
    const double seconds = pieces[i].length ? static_cast<double>(*pieces[i].length) / 1e6 : seconds_ - begun;
    Add(Kind::Piece, BuildEncodeCommand(piece), std::max(0.0, seconds));
    // Belongs to the run just appended, so nothing may be added in between.
    runs_.back().file = piece.output;
    if (pieces[i].pictures) runs_.back().length = PicturesLength(*pieces[i].pictures, rate);
    begun += seconds;
  }
}

std::optional<Failure> EncodingRuns::PlanJoin() {
  std::vector<std::string> names;
  std::vector<std::int64_t> lengths;
  // Plan appended the pieces in the order of the film, so the list comes out right whatever order
  // they ended in.
  for (const Run& run : runs_) {
    if (run.kind != Kind::Piece) continue;
    names.push_back(PathFileName(run.file));
    if (run.length) lengths.push_back(*run.length);
  }
  const std::string list = files_->Part(kPieceList);
  if (!WriteText(list, PieceListText(names, lengths))) {
    // The free space is looked at only after the write failed, to tell a full disk from other
    // causes.
    const bool full = FileSystemFull(PathFolder(list));
    return Failure{full ? FailureKind::OutOfSpace : FailureKind::CouldNotStart, kListNotWritten};
  }
  JoinOptions join;
  join.whole = whole_;
  join.pieceList = list;
  if (hasRest_) join.rest = files_->Part(kRest);
  // Holds a value here: Plan sets it before it adds any piece.
  join.fileStart = *fileStart_;
  Add(Kind::Join, BuildJoinCommand(join));
  return std::nullopt;
}

EncodingRuns::Outcome EncodingRuns::Ended(std::size_t index, const Job& job, const std::string& report,
                                          const RunEnd& ended) {
  // Appending to runs_ may move its elements, so this reference must not be used after Plan,
  // PlanJoin or Add.
  Run& run = runs_.at(index);
  run.ended = true;
  switch (run.kind) {
    // Returned whatever the exit status: it says that the last run has ended, not that its output
    // is good.
    case Kind::Whole:
    case Kind::Join:
      return {End::Written, std::nullopt};
    case Kind::Keyframes:
      // A listing that failed leaves the file to one run, which names
      // whatever is wrong with it.
      if (ended.exitStatus == 0 && !ended.signal) Plan();
      else Add(Kind::Whole, BuildEncodeCommand(whole_));
      return {};
    case Kind::Piece:
    case Kind::Rest:
      break;
  }
  if (std::optional<Failure> failure = PartFailure(job, EncodingResult{files_->Temporary(), report, ended}))
    return {End::Failed, std::move(failure)};
  if (run.kind == Kind::Piece) {
    run.reached = run.seconds;
    const Mp4Reading reading = ReadMp4File(run.file);
    if (std::optional<Failure> failure = CheckWrittenOutput(reading, ExpectedOutput{}))
      return {End::Failed, std::move(failure)};
    const auto made = static_cast<std::int64_t>(reading.summary->videoSeconds * 1e6 + 0.5);
    // Off by more than half a picture counts as uneven: with pictures of 40000 microseconds, 20000
    // passes and 20001 does not.
    if (run.length && std::llabs(made - *run.length) * 2 > frame_) uneven_ = true;
  }
  // Waited for even when a piece is already uneven, since RemoveParts would otherwise take files
  // that other runs are still writing.
  const bool partsEnded = std::all_of(runs_.begin(), runs_.end(), [](const Run& part) {
    return part.ended || (part.kind != Kind::Piece && part.kind != Kind::Rest);
  });
  if (!partsEnded) return {};
  // Pieces that would not join up exactly leave the file to one run.
  if (uneven_) {
    files_->RemoveParts();
    Add(Kind::Whole, BuildEncodeCommand(whole_));
    return {};
  }
  if (std::optional<Failure> failure = PlanJoin()) return {End::Failed, std::move(failure)};
  return {};
}

}  // namespace vantreo
