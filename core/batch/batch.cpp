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

std::vector<std::size_t> EncodingOrder(const std::vector<Job>& jobs, std::size_t encodersAtOnce) {
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < jobs.size(); ++i)
    if (jobs[i].outcome == JobOutcome::Pending) order.push_back(i);
  if (encodersAtOnce <= 1) return order;
  const auto cost = [&jobs](std::size_t i) {
    const Job& job = jobs[i];
    const double seconds = job.media ? job.media->durationSeconds : 0;
    return seconds * static_cast<double>(job.size.width) * static_cast<double>(job.size.height);
  };
  std::stable_sort(order.begin(), order.end(), [&cost](std::size_t a, std::size_t b) { return cost(a) > cost(b); });
  return order;
}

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
    if (finished == Work::Info) batch_.InfoCompleted(*this, report);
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
  encodingOrder_.clear();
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
  reports_.assign(jobs_.size(), std::nullopt);
  nextInfo_ = 0;
  infosEnded_ = 0;
  checkJob_ = 0;
  listener_.BatchStarted();
  if (generation_ != generation) return;
  StartInfos();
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

void Batch::StartInfos() {
  const std::size_t wanted = std::max<std::size_t>(request_.encodersAtOnce, 1);
  while (nextInfo_ < jobs_.size()) {
    const std::size_t index = nextInfo_;
    // A pipe, a device or a folder is no video file; reading one might never end.
    if (!IsRegularFile(jobs_[index].source)) {
      ++nextInfo_;
      ++infosEnded_;
      continue;
    }
    Slot* idle = nullptr;
    std::size_t busy = 0;
    for (const std::unique_ptr<Slot>& slot : slots_) {
      if (slot->Busy())
        ++busy;
      else if (!idle)
        idle = slot.get();
    }
    if (busy >= wanted) return;
    Slot& slot = idle ? *idle : NewSlot();
    ++nextInfo_;
    slot.work = Slot::Work::Info;
    slot.job = index;
    slot.alarm->Set(limits_.informationRun);
    const std::uint64_t generation = generation_;
    Run(slot, BuildInfoCommand(jobs_[index].source));
    // A refused command leaves the batch in its phase until it is cancelled.
    if (generation_ != generation || slot.work == Slot::Work::Refused) return;
  }
  if (infosEnded_ == jobs_.size()) CheckResults();
}

void Batch::InfoCompleted(Slot& slot, const std::string& report) { InfoEnded(slot.job, report); }

void Batch::InfoEnded(std::size_t job, std::optional<std::string> report) {
  reports_[job] = std::move(report);
  ++infosEnded_;
  StartInfos();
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

std::optional<OutputAnswer> Batch::Ask(const std::string& output) {
  const std::uint64_t generation = generation_;
  phase_ = BatchPhase::AwaitingAnswer;
  earlyAnswer_.reset();
  asking_ = true;
  listener_.AskExistingOutput(output);
  asking_ = false;
  if (generation_ != generation) return std::nullopt;
  if (earlyAnswer_) phase_ = BatchPhase::Info;
  return std::exchange(earlyAnswer_, std::nullopt);
}

void Batch::AnswerExistingOutput(OutputAnswer answer) {
  if (phase_ != BatchPhase::AwaitingAnswer || earlyAnswer_) return;
  if (asking_) {
    earlyAnswer_ = answer;
    return;
  }
  phase_ = BatchPhase::Info;
  if (!TakeAnswer(answer) || !ReadInfo(checkJob_)) return;
  ++checkJob_;
  CheckResults();
}

bool Batch::TakeAnswer(OutputAnswer answer) {
  Job& job = jobs_[checkJob_];
  switch (answer) {
    case OutputAnswer::Replace:
      return true;
    case OutputAnswer::Skip:
      job.outcome = JobOutcome::Skipped;
      return true;
    case OutputAnswer::StopBatch:
      break;
  }
  Stop(StopReason::OverwriteDeclined, job.output);
  return false;
}

void Batch::CheckResults() {
  while (checkJob_ < jobs_.size()) {
    if (!CheckJob(checkJob_)) return;
    ++checkJob_;
  }
  phase_ = BatchPhase::Conversion;
  // The runners of the ended information runs are done with.
  for (const std::unique_ptr<Slot>& slot : slots_) slot->runner.reset();
  encodingOrder_ = EncodingOrder(jobs_, request_.encodersAtOnce);
  nextEncoding_ = 0;
  StartEncodings();
}

bool Batch::CheckJob(std::size_t index) {
  Job& job = jobs_[index];
  if (!reports_[index]) return Refuse(index, StopReason::UnreadableSource);
  // A source converted into its own folder is named before any question.
  if (SameFile(job.output, job.source)) return Refuse(index, StopReason::SameFile);
  if (IsFolder(job.output)) return Refuse(index, StopReason::OutputIsFolder);
  // With nobody to ask, a second source for one output is not converted: it
  // would replace the first one's work.
  if (request_.sourceProblems == SourceProblems::FailFile && plannedOutputs_.count(job.output) > 0)
    return Refuse(index, StopReason::OutputTaken);
  if (NeedsQuestion(job)) {
    const std::optional<OutputAnswer> answer = Ask(job.output);
    if (!answer || !TakeAnswer(*answer)) return false;
  }
  return ReadInfo(index);
}

bool Batch::ReadInfo(std::size_t index) {
  Job& job = jobs_[index];
  const std::string& report = *reports_[index];
  if (job.outcome == JobOutcome::Skipped) return true;
  if (Contains(report, kUnknownFormatMarker) || Contains(report, kMissingFileMarker))
    return Refuse(index, StopReason::UnreadableSource);
  job.media = ParseMediaInfo(report);
  const std::optional<FrameSize> size = job.media ? OutputFrameSize(job.media->width, job.media->height) : std::nullopt;
  if (!size) return Refuse(index, StopReason::UnreadableSource);
  job.size = *size;
  plannedOutputs_.insert(job.output);
  return true;
}

void Batch::StartEncodings() {
  const std::uint64_t generation = generation_;
  const std::size_t wanted = std::max<std::size_t>(request_.encodersAtOnce, 1);
  while (generation_ == generation) {
    while (nextEncoding_ < encodingOrder_.size() && jobs_[encodingOrder_[nextEncoding_]].outcome != JobOutcome::Pending)
      ++nextEncoding_;
    Slot* idle = nullptr;
    std::size_t busy = 0;
    for (const std::unique_ptr<Slot>& slot : slots_) {
      if (slot->Busy())
        ++busy;
      else if (!idle)
        idle = slot.get();
    }
    if (nextEncoding_ >= encodingOrder_.size()) {
      if (busy > 0) return;
      phase_ = BatchPhase::Idle;
      for (const std::unique_ptr<Slot>& slot : slots_) slot->runner.reset();
      return listener_.BatchFinished(jobs_);
    }
    if (busy >= wanted) return;
    StartEncoding(idle ? *idle : NewSlot(), encodingOrder_[nextEncoding_++]);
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
  if (work == Slot::Work::Info) InfoEnded(job, std::nullopt);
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
