#include "core/batch/batch.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <thread>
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

bool IsFolder(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_directory(path, error);
}

}  // namespace

std::size_t EncodersForMachine(unsigned cores) { return std::max(1u, cores / 2); }

std::size_t EncodersForThisMachine() { return EncodersForMachine(std::thread::hardware_concurrency()); }

BatchProgress WholeBatchProgress(const std::vector<Job>& jobs) {
  std::vector<double> durations;
  for (const Job& job : jobs)
    durations.push_back(job.media && job.outcome == JobOutcome::Pending ? job.media->durationSeconds : 0);
  BatchProgress progress(std::move(durations));
  for (std::size_t i = 0; i < jobs.size(); ++i)
    if (jobs[i].outcome != JobOutcome::Pending) progress.Finish(i);
  return progress;
}

// A runner and what it runs. Its progress reader lives as long as the slot,
// so text that an earlier run left unfinished is still collected.
class Batch::Slot : public RunnerListener {
 public:
  enum class Work { None, Info, Encoding, Refused };

  Slot(Batch& batch, AlarmFactory& alarms)
      : alarm(alarms.CreateAlarm([this] { batch_.AlarmRang(*this); })), batch_(batch) {}

  void RunOutput(std::string_view piece) override {
    if (work == Work::Encoding) batch_.EncodingOutput(*this, piece);
  }
  void RunCompleted(const std::string& report, int exitStatus) override {
    alarm->Clear();
    const Work finished = std::exchange(work, Work::None);
    if (finished == Work::Info) batch_.InfoCompleted(report);
    if (finished == Work::Encoding) batch_.EncodingCompleted(*this, exitStatus);
  }

  // Ends what the slot runs: the runner released (its command ends and it is
  // heard no more), the alarm cleared, the temporary output removed.
  void Release() {
    work = Work::None;
    runner.reset();
    alarm->Clear();
    if (temporary) temporary->Discard();
    temporary.reset();
  }

  bool Busy() const { return work != Work::None; }

  Work work = Work::None;
  std::size_t job = 0;
  std::unique_ptr<Runner> runner;
  std::unique_ptr<Alarm> alarm;
  std::optional<TemporaryOutput> temporary;
  ProgressReader progress;
  std::optional<double> lastTime;  // the encoding run's latest progress time

 private:
  Batch& batch_;
};

Batch::Batch(RunnerFactory& runners, AlarmFactory& alarms, BatchListener& listener, BatchLimits limits)
    : runners_(runners), alarms_(alarms), listener_(listener), limits_(limits) {
  NewSlot();
}

Batch::~Batch() { Cancel(); }

Batch::Slot& Batch::NewSlot() {
  slots_.push_back(std::make_unique<Slot>(*this, alarms_));
  return *slots_.back();
}

void Batch::Start(BatchRequest request) {
  Cancel();
  const std::uint64_t generation = generation_;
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
  if (generation_ != generation) return;
  RunInfo();
}

void Batch::Cancel() {
  ++generation_;
  phase_ = BatchPhase::Idle;
  earlyAnswer_.reset();
  for (const std::unique_ptr<Slot>& slot : slots_) slot->Release();
}

void Batch::Run(Slot& slot, const CommandLine& command) {
  // Each command gets a fresh runner; the one it replaces is heard no more.
  slot.runner.reset();
  slot.runner = runners_.CreateRunner(slot);
  if (const std::optional<CommandError> error = slot.runner->Run(command)) {
    // No completion follows: the slot stays taken until the batch is cancelled.
    slot.work = Slot::Work::Refused;
    slot.alarm->Clear();
    listener_.CommandRefused(*error);
  }
}

void Batch::RunInfo() {
  const std::uint64_t generation = generation_;
  while (generation_ == generation) {
    if (infoJob_ >= jobs_.size()) {
      phase_ = BatchPhase::Conversion;
      nextEncoding_ = 0;
      return StartEncodings();
    }
    const Job& job = jobs_[infoJob_];
    // A pipe, a device or a folder is no video file; reading one might never end.
    if (IsRegularFile(job.source)) break;
    if (!Refuse(infoJob_, StopReason::UnreadableSource)) return;
    ++infoJob_;
  }
  if (generation_ != generation) return;
  Slot& slot = *slots_.front();
  slot.work = Slot::Work::Info;
  slot.job = infoJob_;
  slot.alarm->Set(limits_.informationRun);
  Run(slot, BuildInfoCommand(jobs_[infoJob_].source));
}

void Batch::Stop(StopReason reason, const std::string& path) {
  Cancel();
  listener_.BatchStopped(reason, path);
}

bool Batch::Refuse(std::size_t index, StopReason reason) {
  Job& job = jobs_[index];
  if (request_.sourceProblems == SourceProblems::StopBatch) {
    Stop(reason, reason == StopReason::OutputIsFolder ? job.output : job.source);
    return false;
  }
  job.outcome = JobOutcome::Failed;
  job.problem = reason;
  const std::uint64_t generation = generation_;
  listener_.JobRefused(jobs_, index);
  return generation_ == generation;
}

// Asked when the request says so and the file exists, and also, whatever the
// request says, when an earlier source of this batch writes the same output:
// replacing that would lose the batch's own work without a word.
bool Batch::NeedsQuestion(Job& job) {
  const bool planned = plannedOutputs_.count(job.output) > 0;
  const bool exists = IsFile(job.output);
  if (!planned && exists && request_.existingOutputs == ExistingOutputs::Keep) {
    job.outcome = JobOutcome::Skipped;
    return false;
  }
  return planned || (exists && request_.existingOutputs == ExistingOutputs::Ask);
}

void Batch::Ask(const std::string& output) {
  const std::uint64_t generation = generation_;
  phase_ = BatchPhase::AwaitingAnswer;
  earlyAnswer_.reset();
  asking_ = true;
  listener_.AskExistingOutput(output);
  asking_ = false;
  if (generation_ != generation) return;
  if (earlyAnswer_) Answered(*std::exchange(earlyAnswer_, std::nullopt));
}

void Batch::AnswerExistingOutput(OutputAnswer answer) {
  if (phase_ != BatchPhase::AwaitingAnswer || earlyAnswer_) return;
  if (asking_) {
    earlyAnswer_ = answer;
    return;
  }
  Answered(answer);
}

void Batch::Answered(OutputAnswer answer) {
  phase_ = BatchPhase::Info;
  Job& job = jobs_[infoJob_];
  switch (answer) {
    case OutputAnswer::Replace:
      break;
    case OutputAnswer::Skip:
      job.outcome = JobOutcome::Skipped;
      break;
    case OutputAnswer::StopBatch:
      return Stop(StopReason::OverwriteDeclined, job.output);
  }
  if (ReadInfo(job, infoReport_)) NextInfo();
}

void Batch::InfoCompleted(const std::string& report) {
  if (InfoAccepted(jobs_[infoJob_], report)) NextInfo();
}

// The checks of one information run, in the order the user meets them; false
// when the batch does not go on from here (it stopped, or awaits an answer).
bool Batch::InfoAccepted(Job& job, const std::string& report) {
  // A source converted into its own folder is named before any question.
  if (SameFile(job.output, job.source)) return Refuse(infoJob_, StopReason::SameFile);
  if (IsFolder(job.output)) return Refuse(infoJob_, StopReason::OutputIsFolder);
  // With nobody to ask, a second source for one output is not converted: it
  // would replace the first one's work.
  if (request_.sourceProblems == SourceProblems::FailFile && plannedOutputs_.count(job.output) > 0)
    return Refuse(infoJob_, StopReason::OutputTaken);
  if (NeedsQuestion(job)) {
    infoReport_ = report;
    Ask(job.output);
    return false;
  }
  return ReadInfo(job, report);
}

bool Batch::ReadInfo(Job& job, const std::string& report) {
  if (job.outcome == JobOutcome::Skipped) return true;
  if (Contains(report, kUnknownFormatMarker) || Contains(report, kMissingFileMarker))
    return Refuse(infoJob_, StopReason::UnreadableSource);
  job.media = ParseMediaInfo(report);
  const std::optional<FrameSize> size = job.media ? OutputFrameSize(job.media->width, job.media->height) : std::nullopt;
  if (!size) return Refuse(infoJob_, StopReason::UnreadableSource);
  job.size = *size;
  plannedOutputs_.insert(job.output);
  return true;
}

void Batch::NextInfo() {
  ++infoJob_;
  RunInfo();
}

void Batch::StartEncodings() {
  const std::uint64_t generation = generation_;
  const std::size_t wanted = std::max<std::size_t>(request_.encodersAtOnce, 1);
  while (generation_ == generation) {
    while (nextEncoding_ < jobs_.size() && jobs_[nextEncoding_].outcome != JobOutcome::Pending) ++nextEncoding_;
    Slot* idle = nullptr;
    std::size_t busy = 0;
    for (const std::unique_ptr<Slot>& slot : slots_) {
      if (slot->Busy())
        ++busy;
      else if (!idle)
        idle = slot.get();
    }
    if (nextEncoding_ >= jobs_.size()) {
      if (busy > 0) return;
      phase_ = BatchPhase::Idle;
      for (const std::unique_ptr<Slot>& slot : slots_) slot->runner.reset();
      return listener_.BatchFinished(jobs_);
    }
    if (busy >= wanted) return;
    StartEncoding(idle ? *idle : NewSlot(), nextEncoding_++);
  }
}

void Batch::StartEncoding(Slot& slot, std::size_t index) {
  const std::uint64_t generation = generation_;
  slot.job = index;
  slot.work = Slot::Work::Encoding;
  slot.lastTime.reset();
  listener_.EncodingStarted(jobs_, index);
  if (generation_ != generation) return;
  Job& job = jobs_[index];
  slot.temporary = TemporaryOutput::Create(job.output);
  if (!slot.temporary) {
    // The file fails at once; the caller's loop goes on with the next one.
    EndEncoding(slot, JobOutcome::Failed);
    return;
  }
  EncodeOptions options;
  options.input = job.source;
  options.capFrameRate = CapsFrameRate(job.media->frameRate);
  // The subtitle file is looked for again now: one that has gone since the
  // information run leaves the file to be encoded without subtitles.
  if (request_.subtitles) options.videoFilter = SubtitleFilterFor(job.source, request_.language);
  options.size = job.size;
  options.output = slot.temporary->Path();
  slot.alarm->Set(limits_.stalledEncoding);
  Run(slot, BuildEncodeCommand(options));
}

void Batch::EncodingOutput(Slot& slot, std::string_view piece) {
  const std::vector<double> times = slot.progress.Feed(piece);
  if (times.empty()) return;
  // The run is alive as long as its progress time moves.
  if (times.back() != slot.lastTime) slot.alarm->Set(limits_.stalledEncoding);
  slot.lastTime = times.back();
  listener_.EncodingProgress(jobs_, slot.job, times);
}

void Batch::EncodingCompleted(Slot& slot, int exitStatus) {
  // A run counts as done only when the encoder succeeded and its output is in place.
  const bool converted = slot.temporary && slot.temporary->Commit(exitStatus);
  slot.temporary.reset();
  if (EndEncoding(slot, converted ? JobOutcome::Converted : JobOutcome::Failed)) StartEncodings();
}

void Batch::AlarmRang(Slot& slot) {
  const Slot::Work work = slot.work;
  const std::size_t job = slot.job;
  slot.Release();
  if (work == Slot::Work::Info && Refuse(job, StopReason::UnreadableSource)) NextInfo();
  if (work == Slot::Work::Encoding && EndEncoding(slot, JobOutcome::Failed)) StartEncodings();
}

bool Batch::EndEncoding(Slot& slot, JobOutcome outcome) {
  const std::uint64_t generation = generation_;
  slot.work = Slot::Work::None;
  if (slot.temporary) slot.temporary->Discard();
  slot.temporary.reset();
  jobs_[slot.job].outcome = outcome;
  listener_.EncodingEnded(jobs_, slot.job);
  return generation_ == generation && phase_ == BatchPhase::Conversion;
}

}  // namespace vantreo
