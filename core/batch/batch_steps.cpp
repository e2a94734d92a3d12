/*
 * Drives a batch as a state machine: calls from outside change its state, and the events and run
 * actions this causes are handed back as one BatchStep through Done(). A source becomes a job,
 * gets an information run, is checked with its group, waits in the encoding queue, is encoded in
 * one or more runs and is then committed. Schedule() moves jobs along after a change, until
 * nothing more can start or a question is open. Information and encoding runs share the same
 * slots, and a job's index ties together jobs_, states_, the queues and the slots. The encoder
 * runs are not started here but asked for by actions, while files and folders are checked and
 * changed directly.
 */
#include "core/batch/batch_steps.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include "core/batch/job_checks.h"
#include "core/batch/job_encoding.h"
#include "core/batch/output_commit.h"
#include "core/batch/piece_rule.h"
#include "core/files/destination_check.h"
#include "core/files/free_space.h"
#include "core/files/paths.h"
#include "core/media/encoder_command.h"
#include "core/queue/destination.h"

namespace vantreo {

BatchSteps::BatchSteps(FileIdentities& identities, TemporaryOutputs& outputs, BatchLimits limits)
    : identities_(identities), outputs_(outputs), limits_(limits) {}

// Leaves an empty step behind, so that an event or action is handed over once.
BatchStep BatchSteps::Done() { return std::exchange(step_, BatchStep()); }

// An open question outranks the rest. began_ stays set once the first group has passed its checks,
// so reading files added later still counts as Conversion.
BatchPhase BatchSteps::Phase() const {
  if (!running_) return BatchPhase::Idle;
  if (question_ != Question::None) return BatchPhase::AwaitingAnswer;
  return began_ ? BatchPhase::Conversion : BatchPhase::Info;
}

// A job can go while it is unread, being read, read or waiting, but not once its encoding has
// begun.
bool BatchSteps::CanRemove(std::size_t job) const {
  if (!running_ || job >= jobs_.size() || jobs_[job].outcome != JobOutcome::Pending) return false;
  const Stage stage = states_[job].stage;
  if (stage == Stage::Encoding || stage == Stage::Ended) return false;
  // The question open about a job's output, or about the unreadable sources
  // of its group, waits for its answer.
  if (question_ == Question::None || groups_.empty()) return true;
  // Questions are asked about the front group alone, so jobs of later groups stay removable
  // meanwhile.
  const Group& group = groups_.front();
  if (question_ == Question::ExistingOutput) return group.jobs[group.checked] != job;
  return std::find(group.unreadable.begin(), group.unreadable.end(), job) == group.unreadable.end();
}

// A batch still running is cancelled first, and its last events and releases lead the step that
// starts the new one. A request without sources (unless open) or with an unusable destination is
// stopped before running_ is set.
BatchStep BatchSteps::StartBatch(BatchRequest request) {
  if (running_) {
    Emit(batch_event::Cancelled{});
    Halt();
  }
  request_ = std::move(request);
  // A folder typed without its final "/" is that folder; output names are
  // formed by appending to it.
  if (!request_.destination.empty()) request_.destination = DestinationFromFolder(request_.destination);
  jobs_.clear();
  states_.clear();
  pending_ = 0;
  plannedOutputs_.clear();
  clearedFolders_.clear();
  progress_ = BatchProgress();
  waiting_ = EncodingQueue(request_.encodersAtOnce > 1);
  if (request_.sources.empty() && !request_.open) {
    Stop(StopReason::NoSources, {});
    return Done();
  }
  const DestinationCheck destination = request_.createDestination ? PrepareDestination(request_.destination)
                                                                   : CheckDestination(request_.destination);
  if (destination != DestinationCheck::Usable) {
    Stop(StopReason::BadDestination, {});
    return Done();
  }
  outputs_.RemoveAbandoned(request_.destination);
  running_ = true;
  open_ = request_.open;
  // Must be cleared before AddJobs, which reads it to choose the group's kind. An open batch
  // without sources gets an empty group here; that passes its checks at once and sets began_, so
  // the first files added later form an Added group.
  began_ = false;
  AddJobs(request_.sources);
  Emit(batch_event::Started{});
  Schedule();
  return Done();
}

// Jobs are appended and stay in place until the next batch, so an index remains valid even after a
// removal. jobs_ and states_ must grow together.
void BatchSteps::AddJobs(const std::vector<BatchSource>& sources) {
  Group group;
  // The kind matters when a source is refused: under AskAboutUnreadable, a bad file in an added
  // group fails alone instead of stopping the batch.
  if (!jobs_.empty() || began_) group.kind = Group::Kind::Added;
  for (const BatchSource& source : sources) {
    Job job;
    job.source = source.path;
    job.output = OutputPathFor(request_.destination + source.subfolder, source.path);
    group.jobs.push_back(jobs_.size());
    unread_.push_back(jobs_.size());
    jobs_.push_back(std::move(job));
    states_.emplace_back();
    ++pending_;
  }
  progress_.Grow(sources.size());
  groups_.push_back(std::move(group));
}

BatchStep BatchSteps::Add(const std::vector<BatchSource>& sources) {
  if (!running_ || sources.empty()) return Done();
  // Taken before the jobs are appended: with 3 jobs present and 2 added, the event says first 3,
  // count 2, meaning jobs 3 and 4.
  const std::size_t first = jobs_.size();
  AddJobs(sources);
  Emit(batch_event::Added{first, sources.size()});
  Schedule();
  return Done();
}

// The index stays in its group and perhaps in unread_. Both pass over it later: the stage Ended
// counts as read, and checks skip a job that is no longer Pending.
BatchStep BatchSteps::Remove(std::size_t job) {
  if (!CanRemove(job)) return Done();
  for (std::size_t slot = 0; slot < slots_.size(); ++slot)
    if (slots_[slot].work == Slot::Work::Info && slots_[slot].job == job) ReleaseSlot(slot);
  waiting_.Erase(job);
  Unplan(job);
  progress_.Forget(job);
  states_[job].report.reset();
  states_[job].stage = Stage::Ended;
  SetOutcome(job, JobOutcome::Removed);
  Emit(batch_event::Removed{job});
  Schedule();
  return Done();
}

// Files already taken in are still converted; the batch finishes here only when none is pending.
BatchStep BatchSteps::Close() {
  open_ = false;
  if (running_) FinishWhenDone();
  return Done();
}

BatchStep BatchSteps::Cancel() {
  if (running_) Emit(batch_event::Cancelled{});
  Halt();
  return Done();
}

// Ends all work without judging it: jobs not yet done keep the outcome Pending. Clearing groups_
// invalidates references to a group, so callers must not touch one after a call that may have
// stopped the batch. Encodings are taken from the front of the map until it is empty, because each
// drop erases its entry.
void BatchSteps::Halt() {
  running_ = false;
  question_ = Question::None;
  for (std::size_t slot = 0; slot < slots_.size(); ++slot)
    if (slots_[slot].work == Slot::Work::Info) ReleaseSlot(slot);
  while (!encodings_.empty()) DropEncoding(encodings_.begin()->first);
  unread_.clear();
  groups_.clear();
  waiting_ = EncodingQueue(request_.encodersAtOnce > 1);
}

void BatchSteps::ReleaseSlot(std::size_t index) {
  slots_[index].work = Slot::Work::None;
  Act(batch_action::Release{index, nullptr});
}

// A file encoded in pieces can hold several slots, and each one is released. The files go along
// with those releases, shared between them; with no run left they are discarded here.
void BatchSteps::DropEncoding(std::size_t index) {
  const auto found = encodings_.find(index);
  // Not an error: EndEncoding also comes here when no temporary could be made, and after Commit
  // has taken the entry out.
  if (found == encodings_.end()) return;
  const std::shared_ptr<const EncodingFiles> files = found->second.Files();
  encodings_.erase(found);
  bool running = false;
  for (std::size_t slot = 0; slot < slots_.size(); ++slot) {
    if (slots_[slot].work != Slot::Work::Encoding || slots_[slot].job != index) continue;
    slots_[slot].work = Slot::Work::None;
    Act(batch_action::Release{slot, files});
    running = true;
  }
  if (!running) files->Discard();
}

// The path may refer to a string in jobs_, which Halt leaves untouched, so it is still valid for
// the event.
void BatchSteps::Stop(StopReason reason, const std::string& path) {
  Halt();
  Emit(batch_event::Stopped{reason, path});
}

// pending_ falls only when a job leaves Pending, so a second outcome for the same job is not
// counted twice. FinishWhenDone relies on that count.
void BatchSteps::SetOutcome(std::size_t index, JobOutcome outcome) {
  if (jobs_[index].outcome == JobOutcome::Pending && outcome != JobOutcome::Pending) --pending_;
  jobs_[index].outcome = outcome;
}

void BatchSteps::Plan(std::size_t index) {
  plannedOutputs_.emplace(jobs_[index].output, jobs_[index].source);
  states_[index].planned = true;
}

// The flag makes this harmless for a job that was not planned. One entry is erased, not all that
// match, since the same source may be in the batch twice with the same output.
void BatchSteps::Unplan(std::size_t index) {
  if (!std::exchange(states_[index].planned, false)) return;
  const auto [first, last] = plannedOutputs_.equal_range(jobs_[index].output);
  for (auto planned = first; planned != last; ++planned)
    if (planned->second == jobs_[index].source) {
      plannedOutputs_.erase(planned);
      return;
    }
}

// Compares source paths: "a/x.avi" and "a/x.mov" planned for one output conflict, but "a/x.avi"
// given twice does not.
bool BatchSteps::PlannedByAnotherSource(const Job& job) const {
  const auto [first, last] = plannedOutputs_.equal_range(job.output);
  return std::any_of(first, last, [&job](const auto& planned) { return planned.second != job.source; });
}

void BatchSteps::Schedule() {
  // Each pass moves at least one job on, or ends the loop.
  bool moved = true;
  // One step can make way for another: a source refused by its path needs no run and may complete
  // its group, which the next pass then checks.
  while (running_ && moved) {
    // The checks first: a stopping batch names a source it cannot convert
    // before starting runs that would be wasted.
    moved = CheckGroups();
    // The call stands before the "||" so that it is made even when moved is already true.
    if (running_) moved = StartInformationRuns() || moved;
    if (running_) moved = StartNextConversion() || moved;
  }
  if (running_) FinishWhenDone();
}

// Reserves nothing: the caller has to set the slot's work, or the next call returns the same slot.
// A limit of 0 counts as 1.
std::optional<std::size_t> BatchSteps::FreeSlot() {
  for (std::size_t slot = 0; slot < slots_.size(); ++slot)
    if (slots_[slot].work == Slot::Work::None) return slot;
  if (slots_.size() >= std::max<std::size_t>(request_.encodersAtOnce, 1)) return std::nullopt;
  slots_.emplace_back();
  return slots_.size() - 1;
}

bool BatchSteps::StartInformationRuns() {
  bool moved = false;
  while (running_ && !unread_.empty()) {
    const std::size_t index = unread_.front();
    JobState& state = states_[index];
    // The job was removed while it stood in the queue.
    if (state.stage != Stage::Unread) {
      unread_.pop_front();
      continue;
    }
    // A pipe, a device or a folder is no video file; reading one might never end.
    if (const std::optional<StopReason> problem = SourcePathProblem(jobs_[index].source)) {
      unread_.pop_front();
      state.pathProblem = problem;
      state.stage = Stage::Read;
      moved = true;
      continue;
    }
    const std::optional<std::size_t> slot = FreeSlot();
    // The job stays at the head of the queue for the next free slot.
    if (!slot) break;
    unread_.pop_front();
    state.stage = Stage::Reading;
    // Taken before the run starts, so that a change made to the file during the reading is noticed
    // too when its encoding is due.
    state.identity = identities_.Identify(jobs_[index].source);
    slots_[*slot].work = Slot::Work::Info;
    slots_[*slot].job = index;
    CommandLine command = BuildInfoCommand(jobs_[index].source);
    Emit(batch_event::CommandStarted{index, true, command});
    Act(batch_action::Run{*slot, std::move(command), limits_.informationRun});
    moved = true;
  }
  return moved;
}

bool BatchSteps::AllRead(const Group& group) const {
  return std::all_of(group.jobs.begin(), group.jobs.end(), [this](std::size_t index) {
    return states_[index].stage != Stage::Unread && states_[index].stage != Stage::Reading;
  });
}

// Groups are checked strictly in order: one that is fully read still waits behind an unfinished
// group or an open question. Queueing the front group's jobs also lets encodings begin while later
// groups are being read.
bool BatchSteps::CheckGroups() {
  bool moved = false;
  while (running_ && question_ == Question::None && !groups_.empty()) {
    Group& group = groups_.front();
    if (!AllRead(group)) {
      Screen(group);
      break;
    }
    if (!CheckGroup(group)) break;
    // The group's files wait for their encodings from now on.
    for (const std::size_t index : group.jobs) {
      // Skipped, failed and removed jobs need no encoding.
      if (jobs_[index].outcome != JobOutcome::Pending) continue;
      states_[index].stage = Stage::Waiting;
      progress_.SetDuration(index, jobs_[index].media ? jobs_[index].media->durationSeconds : 0);
      waiting_.Push(index, EncodingCost(jobs_[index]));
    }
    groups_.pop_front();
    began_ = true;
    moved = true;
  }
  return moved;
}

// Finds a problem early, while other files of the group are still being read. It halts at the
// first job not yet read, so the problem named is the first in group order: if job 2 is bad but
// job 1 is still being read, job 2 waits its turn. screened keeps the place between calls.
void BatchSteps::Screen(Group& group) {
  if (request_.sourceProblems != SourceProblems::StopBatch) return;
  while (group.screened < group.jobs.size()) {
    const std::size_t index = group.jobs[group.screened];
    const Stage stage = states_[index].stage;
    if (stage == Stage::Unread || stage == Stage::Reading) return;
    const Job& job = jobs_[index];
    std::optional<StopReason> problem;
    std::string detail;
    if (job.outcome == JobOutcome::Pending) {
      problem = OutputProblem(job);
      if (!problem && (problem = SourceProblem(index))) detail = SourceDetail(index);
    }
    if (problem) {
      // With StopBatch this ends the batch and destroys the group, hence the return without
      // touching it.
      Refuse(index, *problem, std::move(detail));
      return;
    }
    ++group.screened;
  }
}

// False means that a question is open or the batch has stopped; in the second case the group is
// gone. checked keeps the place, so the checks go on from there after an answer.
bool BatchSteps::CheckGroup(Group& group) {
  if (request_.sourceProblems == SourceProblems::AskAboutUnreadable && group.kind != Group::Kind::ReadAgain &&
      !group.unreadableAsked && !AskAboutUnreadable(group))
    return false;
  while (group.checked < group.jobs.size()) {
    if (!CheckJob(group.jobs[group.checked])) return false;
    ++group.checked;
  }
  return true;
}

// Returns true when there is nothing to ask. The comparison uses pending_, which covers the whole
// batch: 3 unreadable files of 3 pending raise no question, but 2 unreadable added files do while
// an earlier one is still converting. The flag is set first so that the question is not repeated
// when the checks resume.
bool BatchSteps::AskAboutUnreadable(Group& group) {
  group.unreadableAsked = true;
  std::vector<std::string> sources;
  for (const std::size_t index : group.jobs) {
    if (jobs_[index].outcome != JobOutcome::Pending || !SourceProblem(index)) continue;
    group.unreadable.push_back(index);
    sources.push_back(jobs_[index].source);
  }
  // With nothing else to convert, the checks refuse the first as ever.
  if (group.unreadable.empty() || group.unreadable.size() == pending_) return true;
  question_ = Question::UnreadableSources;
  Emit(batch_event::UnreadableQuestion{std::move(sources)});
  return false;
}

BatchStep BatchSteps::AnswerUnreadableSources(bool convertOthers) {
  if (question_ != Question::UnreadableSources) return Done();
  question_ = Question::None;
  const Group& group = groups_.front();
  if (!convertOthers) {
    // Stop empties groups_, so what it needs is read from the group beforehand.
    const std::size_t first = group.unreadable.front();
    Stop(SourceProblem(first).value_or(StopReason::UnreadableSource), jobs_[first].source);
    return Done();
  }
  for (const std::size_t index : group.unreadable) {
    if (jobs_[index].outcome != JobOutcome::Pending) continue;
    SetOutcome(index, JobOutcome::Failed);
    jobs_[index].problem = SourceProblem(index).value_or(StopReason::UnreadableSource);
    jobs_[index].problemDetail = SourceDetail(index);
    progress_.Finish(index);
    Emit(batch_event::Refused{index});
  }
  // The group's checks now run from its first job and pass over those just failed.
  Schedule();
  return Done();
}

// Valid from the end of the reading until ReadInfo, which takes the report away; after that a good
// source would seem unreadable.
std::optional<StopReason> BatchSteps::SourceProblem(std::size_t index) const {
  const JobState& state = states_[index];
  if (state.pathProblem) return state.pathProblem;
  // A run that did not end in time left no report.
  if (!state.report) return StopReason::UnreadableSource;
  const std::optional<StopReason> problem = ReportProblem(request_.profile, jobs_[index], *state.report);
  // A source that went away since its run began is named as gone.
  if (problem == StopReason::UnreadableSource)
    if (const std::optional<StopReason> now = SourcePathProblem(jobs_[index].source)) return now;
  return problem;
}

std::string BatchSteps::SourceDetail(std::size_t index) const {
  const std::optional<std::string>& report = states_[index].report;
  return report ? EncoderErrorLines(*report) : std::string();
}

// Returns true when only this file fails and the checks may go on, false when the batch has
// stopped. The detail comes by value because the report it is drawn from is dropped here.
bool BatchSteps::Refuse(std::size_t index, StopReason reason, std::string detail) {
  Job& job = jobs_[index];
  // With AskAboutUnreadable, a problem stops the batch only in the group it started with; added
  // files and files read again fail alone.
  const bool failsFile = request_.sourceProblems == SourceProblems::FailFile ||
                         (request_.sourceProblems == SourceProblems::AskAboutUnreadable && !groups_.empty() &&
                          groups_.front().kind != Group::Kind::Request);
  if (!failsFile) {
    Stop(reason, ConcernsOutput(reason) ? job.output : job.source);
    return false;
  }
  SetOutcome(index, JobOutcome::Failed);
  job.problem = reason;
  job.problemDetail = std::move(detail);
  states_[index].report.reset();
  progress_.Finish(index);
  Emit(batch_event::Refused{index});
  return true;
}

// Asked when the request says so and the file exists, and also, whatever the
// request says, when an earlier source of this batch writes the same output:
// replacing that would lose the batch's own work without a word.
bool BatchSteps::NeedsQuestion(Job& job) const {
  const bool planned = PlannedByAnotherSource(job);
  const bool exists = IsFile(job.output);
  return planned || (exists && request_.existingOutputs == ExistingOutputs::Ask);
}

// True lets the group move on to its next job, whether this one was accepted, skipped or failed
// alone. False means a question is open or the batch has stopped.
bool BatchSteps::CheckJob(std::size_t index) {
  Job& job = jobs_[index];
  // Failed already (an unreadable source the user let go), or removed.
  if (job.outcome != JobOutcome::Pending) return true;
  if (!states_[index].report) return Refuse(index, SourceProblem(index).value_or(StopReason::UnreadableSource));
  if (const std::optional<StopReason> problem = OutputProblem(job)) return Refuse(index, *problem);
  // A source that cannot be converted is refused for what it is, before
  // anything is said about the output it would write.
  if (const std::optional<StopReason> problem = SourceProblem(index))
    return Refuse(index, *problem, SourceDetail(index));
  const bool planned = PlannedByAnotherSource(job);
  // With nobody to ask, a second source for one output is not converted: it
  // would replace the first one's work. The same source again (a watched
  // file that changed since) meets its own earlier output as any existing
  // one.
  if (request_.sourceProblems == SourceProblems::FailFile && planned) return Refuse(index, StopReason::OutputTaken);
  // An output planned by another source is left out here, so that it leads to the question below
  // instead of a silent skip.
  if (!planned && request_.existingOutputs == ExistingOutputs::Keep && IsFile(job.output)) {
    SetOutcome(index, JobOutcome::Skipped);
    progress_.Finish(index);
    Emit(batch_event::Skipped{index});
    return true;
  }
  if (NeedsQuestion(job)) {
    question_ = Question::ExistingOutput;
    Emit(batch_event::OutputQuestion{job.output});
    return false;
  }
  return ReadInfo(index);
}

// The answer concerns the job at checked. That job does not go through CheckJob again, which would
// ask once more; its report is read and checked is advanced here instead.
BatchStep BatchSteps::AnswerExistingOutput(OutputAnswer answer) {
  if (question_ != Question::ExistingOutput) return Done();
  question_ = Question::None;
  Group& group = groups_.front();
  const std::size_t index = group.jobs[group.checked];
  switch (answer) {
    case OutputAnswer::Replace:
      // StartEncoding reads this when it chooses what happens to a file at the output's name.
      jobs_[index].replaceAnswered = true;
      break;
    case OutputAnswer::Skip:
      SetOutcome(index, JobOutcome::Skipped);
      progress_.Finish(index);
      Emit(batch_event::Skipped{index});
      break;
    case OutputAnswer::StopBatch:
      Stop(StopReason::OverwriteDeclined, jobs_[index].output);
      return Done();
  }
  if (ReadInfo(index)) {
    ++group.checked;
    Schedule();
  }
  return Done();
}

// Needs a report to be present, which CheckJob has made sure of. Planning comes last, after the
// job's own checks, so of two sources for one output the earlier gets it and the later meets the
// conflict.
bool BatchSteps::ReadInfo(std::size_t index) {
  Job& job = jobs_[index];
  if (job.outcome == JobOutcome::Skipped) return true;
  const std::string report = std::move(*states_[index].report);
  states_[index].report.reset();
  ReadReport(request_.profile, job, report);
  Plan(index);
  return true;
}

bool BatchSteps::StartNextConversion() {
  bool moved = false;
  // The runs of the files under way first: their pieces, then their joins.
  for (auto& [index, runs] : encodings_) {
    while (running_ && runs.Startable() > 0) {
      const std::optional<std::size_t> slot = FreeSlot();
      // Files not yet begun would need a slot as well, so there is no point in going on to them.
      if (!slot) return moved;
      StartRun(*slot, index);
      moved = true;
    }
  }
  while (running_ && !waiting_.Empty()) {
    const std::optional<std::size_t> slot = FreeSlot();
    if (!slot) break;
    // Popped only once a slot is free, so that a job does not leave the queue without a place to
    // run.
    const std::size_t index = *waiting_.Pop();
    moved = true;
    // The file is no longer the one its report described, so its duration, format and checks may
    // not hold.
    if (identities_.Identify(jobs_[index].source) != states_[index].identity) {
      // Its information run comes first, in the slot it would have taken.
      ReadAgain(index);
      break;
    }
    StartEncoding(*slot, index);
  }
  return moved;
}

// Puts the job back to its state before the reading, including the user's consent to replace, so
// the question may come again. It joins the end of groups_ as a group of its own, and that kind
// raises no question about unreadable sources.
void BatchSteps::ReadAgain(std::size_t index) {
  Job& job = jobs_[index];
  Unplan(index);
  job.media.reset();
  job.size = {};
  job.capsFrameRate = false;
  job.format.reset();
  job.copiesVideo = false;
  job.tags.clear();
  job.durationEstimated = false;
  job.replaceAnswered = false;
  progress_.SetDuration(index, 0);
  states_[index].stage = Stage::Unread;
  unread_.push_back(index);
  Group group;
  group.jobs = {index};
  group.kind = Group::Kind::ReadAgain;
  groups_.push_back(std::move(group));
}

void BatchSteps::StartEncoding(std::size_t slotIndex, std::size_t index) {
  states_[index].stage = Stage::Encoding;
  Emit(batch_event::EncodingStarted{index});
  const Job& job = jobs_[index];
  // A folder of the destination's tree is made when its first file is
  // encoded, and cleared then of what runs killed earlier left there.
  if (const std::string folder = PathFolder(job.output); folder != request_.destination) {
    // An error is not handled at this point; if no temporary can be created afterwards, the job
    // fails there.
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    if (clearedFolders_.insert(folder).second) outputs_.RemoveAbandoned(folder);
  }
  const bool replace = request_.existingOutputs == ExistingOutputs::Replace || job.replaceAnswered;
  NewTemporary made = outputs_.Create(job.output, replace ? AtOutputName::Replace : AtOutputName::Keep);
  // The slot has not been marked as taken yet, so it stays free for the next file.
  if (!made.temporary) {
    EndEncoding(index, JobOutcome::Failed, std::move(made.failure));
    return;
  }
  EncodeOptions options = JobEncodeOptions(request_, job);
  options.output = made.temporary->Path();
  options.threads =
      EncoderThreads(jobs_, index, request_.encodersAtOnce, request_.cores, request_.profile.poolIgnoresCpuSet);
  jobs_[index].copied = CopiedBy(options);
  // This job has left the queue and its slot is not yet marked, so the idle count includes its own
  // slot: with 4 encoders, 1 busy and nothing waiting, it is 3.
  const PieceCount pieces = PiecesFor(request_.pieces, job, options, IdleEncoders(), request_.cores);
  auto files = std::make_shared<EncodingFiles>(std::move(*made.temporary));
  encodings_.try_emplace(index, std::move(options), std::move(files), pieces,
                         job.media ? job.media->announcedSeconds : 0);
  StartRun(slotIndex, index);
}

void BatchSteps::StartRun(std::size_t slotIndex, std::size_t index) {
  std::optional<EncodingRuns::NextRun> next = encodings_.at(index).Start();
  if (!next) return;
  Slot& slot = slots_[slotIndex];
  slot.job = index;
  slot.work = Slot::Work::Encoding;
  slot.run = next->run;
  // The slot's previous run may have ended at the same time value; without the reset, the first
  // progress of this run could look like a standstill.
  slot.lastTime.reset();
  Emit(batch_event::CommandStarted{index, false, next->command});
  Act(batch_action::Run{slotIndex, std::move(next->command), limits_.stalledEncoding});
}

// Waiting files and runs ready to start count as taken. With 8 encoders, 2 busy slots, 1 waiting
// file and 2 startable runs, 3 are idle.
std::size_t BatchSteps::IdleEncoders() const {
  std::size_t taken = waiting_.Size();
  for (const Slot& slot : slots_) taken += slot.work == Slot::Work::None ? 0 : 1;
  for (const auto& [index, runs] : encodings_) taken += runs.Startable();
  const std::size_t encoders = std::max<std::size_t>(request_.encodersAtOnce, 1);
  // The values are unsigned, so the comparison keeps a surplus of work from wrapping round to a
  // huge number.
  return encoders > taken ? encoders - taken : 0;
}

// The common end for success and failure. Dropping the encoding first also releases the file's
// other runs when one piece fails.
void BatchSteps::EndEncoding(std::size_t index, JobOutcome outcome, std::optional<Failure> failure) {
  DropEncoding(index);
  states_[index].stage = Stage::Ended;
  SetOutcome(index, outcome);
  jobs_[index].failure = std::move(failure);
  progress_.Finish(index);
  Emit(batch_event::EncodingEnded{index});
}

void BatchSteps::Commit(std::size_t index, const std::string& report, const RunEnd& end) {
  const std::shared_ptr<EncodingFiles> files = encodings_.at(index).Files();
  // Erased before EndEncoding, whose DropEncoding would otherwise discard the files. The local
  // pointer keeps them alive until the output is committed.
  encodings_.erase(index);
  files->RemoveParts();
  // A run counts as done only when its output is proven whole and in place.
  std::optional<Failure> failure = CommitOutput(jobs_[index], EncodingResult{files->Temporary(), report, end});
  std::error_code unknown;
  if (!failure) jobs_[index].outputBytes = std::filesystem::file_size(jobs_[index].output, unknown);
  // On an error file_size returns the largest possible number, which must not pass for a size.
  if (unknown) jobs_[index].outputBytes.reset();
  // A moved-from optional still holds a value, so the outcome is right whichever argument is
  // evaluated first.
  EndEncoding(index, failure ? JobOutcome::Failed : JobOutcome::Converted, std::move(failure));
}

// Output for a slot without an encoding is ignored. A repeated time does not rearm the alarm:
// after 12.0, another 12.0 lets it run on, while 12.5 sets it anew. An encoder that keeps printing
// without advancing is therefore still stopped.
BatchStep BatchSteps::RunOutput(std::size_t slotIndex, std::string_view piece) {
  if (slotIndex >= slots_.size() || slots_[slotIndex].work != Slot::Work::Encoding) return Done();
  Slot& slot = slots_[slotIndex];
  const std::vector<double> times = slot.progress.Feed(piece);
  if (times.empty()) return Done();
  // The run is alive as long as its progress time moves.
  if (times.back() != slot.lastTime) Act(batch_action::Rearm{slotIndex, limits_.stalledEncoding});
  slot.lastTime = times.back();
  // What the run's times make of the whole file's position.
  std::vector<double> positions;
  EncodingRuns& runs = encodings_.at(slot.job);
  for (const double time : times)
    if (const std::optional<double> position = runs.Advance(slot.run, time)) positions.push_back(*position);
  if (positions.empty()) return Done();
  progress_.SetPosition(slot.job, positions.back());
  Emit(batch_event::EncodingProgress{slot.job, std::move(positions)});
  return Done();
}

// Frees the slot before judging the result, so that Schedule can use it at once. A completion for
// a slot already released is ignored.
BatchStep BatchSteps::HandleCompletion(std::size_t slotIndex, const std::string& report, const RunEnd& end) {
  if (slotIndex >= slots_.size() || slots_[slotIndex].work == Slot::Work::None) return Done();
  Slot& slot = slots_[slotIndex];
  const std::size_t index = slot.job;
  const bool information = slot.work == Slot::Work::Info;
  Emit(batch_event::CommandEnded{index, information, report, end});
  Act(batch_action::Release{slotIndex, nullptr});
  // Cleared before EndEncoding can run, or DropEncoding would release this slot a second time.
  slot.work = Slot::Work::None;
  if (information) {
    HandleInfoResult(index, report);
  } else {
    // An end that is neither Failed nor Written leaves the encoding in place, and Schedule starts
    // whichever of its runs can follow.
    const EncodingRuns::Outcome ended = encodings_.at(index).Ended(slot.run, jobs_[index], report, end);
    if (ended.end == EncodingRuns::End::Failed) EndEncoding(index, JobOutcome::Failed, ended.failure);
    if (ended.end == EncodingRuns::End::Written) Commit(index, report, end);
  }
  Schedule();
  return Done();
}

// The report is kept even if the run failed; it is judged when the job's turn comes in its group.
void BatchSteps::HandleInfoResult(std::size_t index, const std::string& report) {
  states_[index].stage = Stage::Read;
  states_[index].report = report;
}

// A command that could not be run ends the whole batch, whichever slot it was for, and is reported
// by its own event instead of Stopped.
BatchStep BatchSteps::RunRefused(std::size_t, const CommandError& error) {
  if (!running_) return Done();
  Halt();
  Emit(batch_event::CommandRefused{error});
  return Done();
}

// A reading that took too long leaves no report, which SourceProblem takes as unreadable. For an
// encoding the slot is not released here, since EndEncoding releases it together with any other
// runs of the same file.
BatchStep BatchSteps::AlarmRang(std::size_t slotIndex) {
  if (slotIndex >= slots_.size() || slots_[slotIndex].work == Slot::Work::None) return Done();
  const Slot::Work work = slots_[slotIndex].work;
  const std::size_t index = slots_[slotIndex].job;
  Emit(batch_event::CommandStopped{index, work == Slot::Work::Info});
  if (work == Slot::Work::Info) {
    ReleaseSlot(slotIndex);
    states_[index].stage = Stage::Read;
  }
  if (work == Slot::Work::Encoding) EndEncoding(index, JobOutcome::Failed, Failure{FailureKind::Stalled, {}});
  Schedule();
  return Done();
}

// An open batch stays running with nothing pending. The queues are emptied because removed jobs
// may still be listed there, and StartBatch does not clear them for a batch that has already
// finished.
void BatchSteps::FinishWhenDone() {
  if (open_ || pending_ > 0) return;
  running_ = false;
  groups_.clear();
  unread_.clear();
  Emit(batch_event::Finished{});
}

}  // namespace vantreo
