#include "core/batch/batch.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "core/files/destination_check.h"
#include "core/files/paths.h"
#include "core/media/encoder_command.h"
#include "core/media/subtitles.h"

namespace vantreo {
namespace {

// Texts of the encoder's report that mean the source cannot be read.
constexpr std::string_view kUnknownFormatMarker = "Unknown format";
constexpr std::string_view kMissingFileMarker = "no such file or directory";

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// The same text, or two names of one existing file.
bool SameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  return a == b || std::filesystem::equivalent(a, b, error);
}

}  // namespace

// A runner and what it runs. Its progress reader lives as long as the slot,
// so text that an earlier run left unfinished is still collected.
class Batch::Slot : public RunnerListener {
 public:
  enum class Work { None, Info, Encoding };

  explicit Slot(Batch& batch) : batch_(batch) {}

  void RunOutput(std::string_view piece) override {
    if (work == Work::Encoding) batch_.EncodingOutput(*this, piece);
  }
  void RunCompleted(const std::string& report, int exitStatus) override {
    const Work finished = std::exchange(work, Work::None);
    if (finished == Work::Info) batch_.InfoCompleted(report);
    if (finished == Work::Encoding) batch_.EncodingCompleted(*this, exitStatus);
  }

  Work work = Work::None;
  std::size_t job = 0;
  std::unique_ptr<Runner> runner;
  std::optional<TemporaryOutput> temporary;
  ProgressReader progress;

 private:
  Batch& batch_;
};

Batch::Batch(RunnerFactory& runners, BatchListener& listener)
    : runners_(runners), listener_(listener), slot_(std::make_unique<Slot>(*this)) {}

Batch::~Batch() { Cancel(); }

void Batch::Start(BatchRequest request) {
  Cancel();
  request_ = std::move(request);
  jobs_.clear();
  plannedOutputs_.clear();
  for (const std::string& source : request_.sources) {
    Job job;
    job.source = source;
    job.output = OutputPathFor(request_.destination, source);
    jobs_.push_back(std::move(job));
  }
  if (jobs_.empty()) return listener_.BatchStopped(StopReason::NoSources, {});
  if (CheckDestination(request_.destination) != DestinationCheck::Usable)
    return listener_.BatchStopped(StopReason::BadDestination, {});
  phase_ = BatchPhase::Info;
  infoJob_ = 0;
  listener_.BatchStarted();
  RunInfo();
}

void Batch::Cancel() {
  phase_ = BatchPhase::Idle;
  slot_->work = Slot::Work::None;
  slot_->runner.reset();
  if (slot_->temporary) slot_->temporary->Discard();
  slot_->temporary.reset();
}

void Batch::Run(Slot& slot, const CommandLine& command) {
  // Each command gets a fresh runner; the one it replaces is heard no more.
  slot.runner.reset();
  slot.runner = runners_.CreateRunner(slot);
  if (const std::optional<CommandError> error = slot.runner->Run(command)) {
    slot.work = Slot::Work::None;
    listener_.CommandRefused(*error);
  }
}

void Batch::RunInfo() {
  slot_->work = Slot::Work::Info;
  slot_->job = infoJob_;
  Run(*slot_, BuildInfoCommand(jobs_[infoJob_].source));
}

void Batch::Stop(StopReason reason, const std::string& path) {
  Cancel();
  listener_.BatchStopped(reason, path);
}

// Asked when the request says so and the file exists, and also, whatever the
// request says, when an earlier source of this batch writes the same output:
// replacing that would lose the batch's own work without a word.
bool Batch::MayWrite(Job& job) {
  const bool planned = plannedOutputs_.count(job.output) > 0;
  const bool exists = IsFile(job.output);
  if (!planned && exists && request_.existingOutputs == ExistingOutputs::Keep) {
    job.outcome = JobOutcome::Skipped;
    return true;
  }
  const bool ask = planned || (exists && request_.existingOutputs == ExistingOutputs::Ask);
  if (!ask) return true;
  switch (listener_.AnswerExistingOutput(job.output)) {
    case OutputAnswer::Replace:
      return true;
    case OutputAnswer::Skip:
      job.outcome = JobOutcome::Skipped;
      return true;
    case OutputAnswer::StopBatch:
      return false;
  }
  return false;
}

void Batch::InfoCompleted(const std::string& report) {
  Job& job = jobs_[infoJob_];
  const bool mayWrite = MayWrite(job);
  // The question may have been open while the batch was cancelled.
  if (phase_ != BatchPhase::Info) return;
  if (!mayWrite) return Stop(StopReason::OverwriteDeclined, job.output);
  if (job.outcome != JobOutcome::Skipped) {
    if (SameFile(job.output, job.source)) return Stop(StopReason::SameFile, job.source);
    if (Contains(report, kUnknownFormatMarker) || Contains(report, kMissingFileMarker))
      return Stop(StopReason::UnreadableSource, job.source);
    job.media = ParseMediaInfo(report);
    const std::optional<FrameSize> size = job.media ? OutputFrameSize(job.media->width, job.media->height) : std::nullopt;
    if (!size) return Stop(StopReason::UnreadableSource, job.source);
    job.size = *size;
    plannedOutputs_.insert(job.output);
  }

  if (++infoJob_ < jobs_.size()) return RunInfo();
  phase_ = BatchPhase::Conversion;
  nextEncoding_ = 0;
  StartEncodings();
}

void Batch::StartEncodings() {
  while (nextEncoding_ < jobs_.size() && jobs_[nextEncoding_].outcome == JobOutcome::Skipped) ++nextEncoding_;
  if (nextEncoding_ >= jobs_.size()) {
    phase_ = BatchPhase::Idle;
    slot_->runner.reset();
    return listener_.BatchFinished(jobs_);
  }
  StartEncoding(*slot_, nextEncoding_++);
}

void Batch::StartEncoding(Slot& slot, std::size_t index) {
  Job& job = jobs_[index];
  slot.job = index;
  listener_.EncodingStarted(jobs_, index);
  slot.temporary = TemporaryOutput::Create(job.output);
  if (!slot.temporary) {
    job.outcome = JobOutcome::Failed;
    listener_.EncodingEnded(jobs_, index);
    return StartEncodings();
  }
  EncodeOptions options;
  options.input = job.source;
  options.capFrameRate = CapsFrameRate(job.media->frameRate);
  // The subtitle file is looked for again now: one that has gone since the
  // information run leaves the file to be encoded without subtitles.
  if (request_.subtitles) options.videoFilter = SubtitleFilterFor(job.source, request_.language);
  options.size = job.size;
  options.output = slot.temporary->Path();
  slot.work = Slot::Work::Encoding;
  Run(slot, BuildEncodeCommand(options));
}

void Batch::EncodingOutput(Slot& slot, std::string_view piece) {
  const std::vector<double> times = slot.progress.Feed(piece);
  if (!times.empty()) listener_.EncodingProgress(jobs_, slot.job, times);
}

void Batch::EncodingCompleted(Slot& slot, int exitStatus) {
  Job& job = jobs_[slot.job];
  // A run counts as done only when the encoder succeeded and its output is in place.
  job.outcome = slot.temporary && slot.temporary->Commit(exitStatus) ? JobOutcome::Converted : JobOutcome::Failed;
  slot.temporary.reset();
  listener_.EncodingEnded(jobs_, slot.job);
  if (phase_ == BatchPhase::Conversion) StartEncodings();
}

}  // namespace vantreo
