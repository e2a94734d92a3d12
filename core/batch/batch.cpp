#include "core/batch/batch.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <filesystem>
#include <system_error>
#include <thread>
#include <utility>

#include "core/batch/batch_log.h"
#include "core/files/destination_check.h"
#include "core/files/free_space.h"
#include "core/files/new_file.h"
#include "core/files/paths.h"
#include "core/media/encoder_command.h"
#include "core/media/encoder_report.h"
#include "core/media/mp4_file.h"
#include "core/media/profile_fit.h"
#include "core/media/subtitles.h"
#include "core/queue/destination.h"

namespace vantreo {
namespace {

// Texts of the encoder's report that mean the source cannot be read.
constexpr std::string_view kUnknownFormatMarker = "Unknown format";
constexpr std::string_view kMissingFileMarker = "no such file or directory";
// The encoder's word that a duration is only a guess from the bit rate.
constexpr std::string_view kEstimatedDurationMarker = "Estimating duration from bitrate";
// The encoder's word for a full disk (encoder 5.1 says nothing and exits 0).
constexpr std::string_view kNoSpaceMarker = "No space left on device";

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// The same text, or two names of one existing file.
bool SameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  return a == b || std::filesystem::equivalent(a, b, error);
}

// What encoding a job costs: its duration times the output's pixels.
double EncodingCost(const Job& job) {
  const double seconds = job.media ? job.media->durationSeconds : 0;
  return seconds * static_cast<double>(job.size.width) * static_cast<double>(job.size.height);
}

bool IsFolder(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_directory(path, error);
}

}  // namespace

std::vector<std::size_t> EncodingOrder(const std::vector<Job>& jobs, std::size_t encodersAtOnce) {
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < jobs.size(); ++i)
    if (jobs[i].outcome == JobOutcome::Pending) order.push_back(i);
  if (encodersAtOnce <= 1) return order;
  std::stable_sort(order.begin(), order.end(),
                   [&jobs](std::size_t a, std::size_t b) { return EncodingCost(jobs[a]) > EncodingCost(jobs[b]); });
  return order;
}

unsigned EncoderThreads(const std::vector<Job>& jobs, std::size_t index, std::size_t encodersAtOnce, unsigned cores) {
  std::vector<double> others;
  for (std::size_t i = 0; i < jobs.size(); ++i)
    if (i != index && jobs[i].outcome == JobOutcome::Pending) others.push_back(EncodingCost(jobs[i]));
  const std::size_t alongside = std::min(others.size(), encodersAtOnce > 0 ? encodersAtOnce - 1 : 0);
  if (cores == 0 || alongside == 0) return 0;
  std::partial_sort(others.begin(), others.begin() + static_cast<std::ptrdiff_t>(alongside), others.end(),
                    std::greater<>());
  const double own = EncodingCost(jobs[index]);
  double together = own;
  for (std::size_t i = 0; i < alongside; ++i) together += others[i];
  if (together <= 0) return 0;
  const auto threads = static_cast<unsigned>(std::lround(cores * own / together));
  return threads >= cores ? 0 : std::max(1u, threads);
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
  enum class Work { None, Info, Encoding };

  Slot(Batch& batch, AlarmFactory& alarms)
      : alarm(alarms.CreateAlarm([this] { batch_.AlarmRang(*this); })), batch_(batch) {}

  void RunOutput(std::string_view piece) override {
    if (work == Work::Encoding) batch_.EncodingOutput(*this, piece);
  }
  void RunCompleted(const std::string& report, int exitStatus) override {
    alarm->Clear();
    batch_.log_->CommandEnded(job, work == Work::Info, report, exitStatus);
    const Work finished = std::exchange(work, Work::None);
    if (finished == Work::Info) batch_.InfoCompleted(*this, report);
    if (finished == Work::Encoding) batch_.EncodingCompleted(*this, report, exitStatus);
  }

  // Ends what the slot runs: the runner released (its command ends and it is
  // heard no more), the alarm cleared, the temporary output removed once the
  // encoder has ended: an encoder still starting could create it again.
  void Release() {
    work = Work::None;
    alarm->Clear();
    if (temporary && runner)
      runner->WhenEnded([file = *temporary] { file.Discard(); });
    else if (temporary)
      temporary->Discard();
    temporary.reset();
    runner.reset();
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
    : runners_(runners),
      alarms_(alarms),
      log_(std::make_unique<BatchLog>(*this, listener)),
      listener_(*log_),
      limits_(limits) {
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
  // A folder typed without its final "/" is that folder; output names are
  // formed by appending to it.
  if (!request_.destination.empty()) request_.destination = DestinationFromFolder(request_.destination);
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
  const DestinationCheck destination = request_.createDestination ? PrepareDestination(request_.destination)
                                                                   : CheckDestination(request_.destination);
  if (destination != DestinationCheck::Usable)
    return listener_.BatchStopped(StopReason::BadDestination, {});
  TemporaryOutput::RemoveAbandoned(request_.destination);
  phase_ = BatchPhase::Info;
  reports_.assign(jobs_.size(), std::nullopt);
  runEnded_.assign(jobs_.size(), false);
  screened_ = 0;
  nextInfo_ = 0;
  infosEnded_ = 0;
  checkJob_ = 0;
  unreadableChecked_ = false;
  unreadable_.clear();
  listener_.BatchStarted();
  if (generation_ != generation) return;
  StartInfos();
}

const std::string& Batch::LogPath() const { return log_->Path(); }

void Batch::Cancel() {
  log_->Cancelled();
  Halt();
}

void Batch::Halt() {
  ++generation_;
  phase_ = BatchPhase::Idle;
  question_ = Question::None;
  earlyAnswer_ = nullptr;
  for (const std::unique_ptr<Slot>& slot : slots_) slot->Release();
}

void Batch::Run(Slot& slot, const CommandLine& command) {
  // Each command gets a fresh runner; the one it replaces is heard no more.
  slot.runner.reset();
  slot.runner = runners_.CreateRunner(slot);
  log_->CommandStarted(slot.job, slot.work == Slot::Work::Info, command);
  if (const std::optional<CommandError> error = slot.runner->Run(command)) {
    // No completion follows, and the next command would be refused alike.
    Halt();
    listener_.CommandRefused(*error);
  }
}

std::size_t Batch::BusySlots(Slot*& idle) const {
  std::size_t busy = 0;
  for (const std::unique_ptr<Slot>& slot : slots_) {
    if (slot->Busy())
      ++busy;
    else if (!idle)
      idle = slot.get();
  }
  return busy;
}

void Batch::StartInfos() {
  const std::size_t wanted = std::max<std::size_t>(request_.encodersAtOnce, 1);
  while (nextInfo_ < jobs_.size()) {
    const std::size_t index = nextInfo_;
    // A pipe, a device or a folder is no video file; reading one might never end.
    if (!IsRegularFile(jobs_[index].source)) {
      ++nextInfo_;
      ++infosEnded_;
      runEnded_[index] = true;
      continue;
    }
    Slot* idle = nullptr;
    const std::size_t busy = BusySlots(idle);
    if (busy >= wanted) break;
    Slot& slot = idle ? *idle : NewSlot();
    ++nextInfo_;
    slot.work = Slot::Work::Info;
    slot.job = index;
    slot.alarm->Set(limits_.informationRun);
    const std::uint64_t generation = generation_;
    Run(slot, BuildInfoCommand(jobs_[index].source));
    // A refused command leaves the batch in its phase until it is cancelled.
    if (generation_ != generation) return;
  }
  if (infosEnded_ == jobs_.size()) return CheckResults();
  ScreenEndedRuns();
}

void Batch::InfoCompleted(Slot& slot, const std::string& report) { InfoEnded(slot.job, report); }

void Batch::InfoEnded(std::size_t job, std::optional<std::string> report) {
  reports_[job] = std::move(report);
  runEnded_[job] = true;
  ++infosEnded_;
  const std::uint64_t generation = generation_;
  if (infosEnded_ < jobs_.size()) ScreenEndedRuns();
  if (generation_ == generation) StartInfos();
}

void Batch::Stop(StopReason reason, const std::string& path) {
  Halt();
  listener_.BatchStopped(reason, path);
}

bool Batch::Refuse(std::size_t index, StopReason reason) {
  Job& job = jobs_[index];
  if (request_.sourceProblems != SourceProblems::FailFile) {
    Stop(reason, ConcernsOutput(reason) ? job.output : job.source);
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

bool Batch::Ask(Question question, const std::function<void()>& event) {
  const std::uint64_t generation = generation_;
  phase_ = BatchPhase::AwaitingAnswer;
  question_ = question;
  earlyAnswer_ = nullptr;
  asking_ = true;
  event();
  asking_ = false;
  if (generation_ != generation || !earlyAnswer_) return false;
  phase_ = BatchPhase::Info;
  question_ = Question::None;
  return std::exchange(earlyAnswer_, nullptr)();
}

bool Batch::Answer(Question question, std::function<bool()> take) {
  if (question_ != question || earlyAnswer_) return false;
  if (asking_) {
    earlyAnswer_ = std::move(take);
    return false;
  }
  phase_ = BatchPhase::Info;
  question_ = Question::None;
  return take();
}

void Batch::AnswerExistingOutput(OutputAnswer answer) {
  if (!Answer(Question::ExistingOutput, [this, answer] { return TakeAnswer(answer) && ReadInfo(checkJob_); })) return;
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

bool Batch::AskAboutUnreadable() {
  unreadableChecked_ = true;
  std::vector<std::string> sources;
  for (std::size_t index = 0; index < jobs_.size(); ++index) {
    if (reports_[index] && ReadableReport(jobs_[index], *reports_[index])) continue;
    unreadable_.push_back(index);
    sources.push_back(jobs_[index].source);
  }
  // With nothing else to convert, the checks stop at the first as ever.
  if (unreadable_.empty() || unreadable_.size() == jobs_.size()) return true;
  return Ask(Question::UnreadableSources, [this, &sources] { listener_.AskUnreadableSources(sources); });
}

void Batch::AnswerUnreadableSources(bool convertOthers) {
  if (Answer(Question::UnreadableSources, [this, convertOthers] { return TakeUnreadableAnswer(convertOthers); }))
    CheckResults();
}

bool Batch::TakeUnreadableAnswer(bool convertOthers) {
  if (!convertOthers) {
    Stop(StopReason::UnreadableSource, jobs_[unreadable_.front()].source);
    return false;
  }
  const std::uint64_t generation = generation_;
  for (const std::size_t index : unreadable_) {
    jobs_[index].outcome = JobOutcome::Failed;
    jobs_[index].problem = StopReason::UnreadableSource;
    listener_.JobRefused(jobs_, index);
    if (generation_ != generation) return false;
  }
  return true;
}

void Batch::CheckResults() {
  if (request_.sourceProblems == SourceProblems::AskAboutUnreadable && !unreadableChecked_ && !AskAboutUnreadable())
    return;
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

// What makes a job's output impossible to write, whatever the source holds.
std::optional<StopReason> Batch::OutputProblem(const Job& job) {
  // A source converted into its own folder is named before any question.
  if (SameFile(job.output, job.source)) return StopReason::SameFile;
  if (IsFolder(job.output)) return StopReason::OutputIsFolder;
  if (!FileNameFits(PathFileName(job.output))) return StopReason::NameTooLong;
  return std::nullopt;
}

void Batch::ScreenEndedRuns() {
  if (request_.sourceProblems != SourceProblems::StopBatch) return;
  while (screened_ < jobs_.size() && runEnded_[screened_]) {
    const Job& job = jobs_[screened_];
    std::optional<StopReason> problem = OutputProblem(job);
    if (!problem && !(reports_[screened_] && ReadableReport(job, *reports_[screened_])))
      problem = StopReason::UnreadableSource;
    if (problem) {
      Refuse(screened_, *problem);
      return;
    }
    ++screened_;
  }
}

bool Batch::ReadableReport(const Job& job, const std::string& report) const {
  const std::string said = EncoderSaid(report, {job.source});
  if (Contains(said, kUnknownFormatMarker) || Contains(said, kMissingFileMarker)) return false;
  const std::string described = WithoutEchoedPaths(report, {job.source});
  const std::optional<MediaInfo> media = ParseMediaInfo(described);
  return media && FitToProfile(request_.profile, *media, described);
}

bool Batch::CheckJob(std::size_t index) {
  Job& job = jobs_[index];
  // Failed already: an unreadable source the user let go.
  if (job.outcome == JobOutcome::Failed) return true;
  if (!reports_[index]) return Refuse(index, StopReason::UnreadableSource);
  if (const std::optional<StopReason> problem = OutputProblem(job)) return Refuse(index, *problem);
  // With nobody to ask, a second source for one output is not converted: it
  // would replace the first one's work.
  if (request_.sourceProblems == SourceProblems::FailFile && plannedOutputs_.count(job.output) > 0)
    return Refuse(index, StopReason::OutputTaken);
  if (NeedsQuestion(job))
    return Ask(Question::ExistingOutput, [this, output = job.output] { listener_.AskExistingOutput(output); });
  return ReadInfo(index);
}

bool Batch::ReadInfo(std::size_t index) {
  Job& job = jobs_[index];
  const std::string& report = *reports_[index];
  if (job.outcome == JobOutcome::Skipped) return true;
  if (!ReadableReport(job, report)) return Refuse(index, StopReason::UnreadableSource);
  // What the encoder says, not what the source's name or its tags happen to hold.
  const std::string described = WithoutEchoedPaths(report, {job.source});
  job.media = ParseMediaInfo(described);
  job.durationEstimated = Contains(EncoderSaid(report, {job.source}), kEstimatedDurationMarker);
  const std::optional<ProfileFit> fit = FitToProfile(request_.profile, *job.media, described);
  job.size = fit->size;
  job.capsFrameRate = fit->capsFrameRate;
  job.streamsFit = fit->streamsFit;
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
    const std::size_t busy = BusySlots(idle);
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
    const bool full = FileSystemFull(PathFolder(job.output));
    EndEncoding(slot, JobOutcome::Failed, Failure{full ? FailureKind::OutOfSpace : FailureKind::CouldNotStart, {}});
    return;
  }
  EncodeOptions options;
  options.input = job.source;
  options.profile = request_.profile;
  options.capFrameRate = job.capsFrameRate;
  options.copyStreams = job.streamsFit;
  // The subtitle file is looked for again now: one that has gone since the
  // information run leaves the file to be encoded without subtitles.
  if (request_.subtitles) options.videoFilter = SubtitleFilterFor(job.source, request_.language);
  options.size = job.size;
  options.output = slot.temporary->Path();
  options.threads = EncoderThreads(jobs_, index, request_.encodersAtOnce, request_.cores);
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

void Batch::EncodingCompleted(Slot& slot, const std::string& report, int exitStatus) {
  // A run counts as done only when its output is proven whole and in place.
  std::optional<Failure> failure = CommitOutput(slot, report, exitStatus);
  slot.temporary.reset();
  const JobOutcome outcome = failure ? JobOutcome::Failed : JobOutcome::Converted;
  if (EndEncoding(slot, outcome, std::move(failure))) StartEncodings();
}

std::optional<Failure> Batch::CommitOutput(Slot& slot, const std::string& report, int exitStatus) {
  if (!slot.temporary) return Failure{FailureKind::CouldNotStart, {}};
  const TemporaryOutput& temporary = *slot.temporary;
  const Job& job = jobs_[slot.job];
  const std::string said = EncoderSaid(report, {job.source, temporary.Path(), SubtitleFileOf(job.source)});
  std::optional<Failure> failure;
  if (exitStatus != 0) {
    failure = Failure{FailureKind::EncoderFailed, EncoderErrorLines(report)};
  } else {
    ExpectedOutput expected;
    expected.sourceSeconds = job.media ? job.media->announcedSeconds : 0;
    expected.frameRate = job.media ? job.media->frameRate : 0;
    expected.durationEstimated = job.durationEstimated || Contains(said, kEstimatedDurationMarker);
    failure = CheckWrittenOutput(ReadMp4File(temporary.Path()), expected);
  }
  // A full disk is named while the file still fills it: removing it frees the space.
  if (failure && (Contains(said, kNoSpaceMarker) || FileSystemFull(PathFolder(temporary.Path()))))
    failure = Failure{FailureKind::OutOfSpace, Contains(said, kNoSpaceMarker) ? std::string(kNoSpaceMarker) : ""};
  if (failure) {
    temporary.Discard();
    return failure;
  }
  if (!temporary.Commit(exitStatus)) return Failure{FailureKind::OutputTaken, {}};
  return std::nullopt;
}

void Batch::AlarmRang(Slot& slot) {
  const Slot::Work work = slot.work;
  const std::size_t job = slot.job;
  log_->CommandStopped(job, work == Slot::Work::Info);
  slot.Release();
  if (work == Slot::Work::Info) InfoEnded(job, std::nullopt);
  if (work == Slot::Work::Encoding && EndEncoding(slot, JobOutcome::Failed, Failure{FailureKind::Stalled, {}}))
    StartEncodings();
}

bool Batch::EndEncoding(Slot& slot, JobOutcome outcome, std::optional<Failure> failure) {
  const std::uint64_t generation = generation_;
  slot.work = Slot::Work::None;
  if (slot.temporary) slot.temporary->Discard();
  slot.temporary.reset();
  jobs_[slot.job].outcome = outcome;
  jobs_[slot.job].failure = std::move(failure);
  listener_.EncodingEnded(jobs_, slot.job);
  return generation_ == generation && phase_ == BatchPhase::Conversion;
}

}  // namespace vantreo
