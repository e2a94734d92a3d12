#pragma once
// The batch as a step machine. Each input (a request, files added or removed,
// a run's output or end, an alarm, an answer, a cancel) is one step: it
// changes the batch's state and returns what happened (events) and what is
// to be done (runs to start or release, alarms to set again). It never calls
// out: the batch's driver carries out the actions and hands the events on.
//
// Files given together (the request's, or each addition) form a group: every
// information run of a group first, as many side by side as encoders may run;
// then the group's checks in its order (they ask the overwrite questions and
// refuse unreadable sources before anything of the group is encoded); then
// its files wait for their encoding runs, the costliest first when several run
// at once. Groups are checked in the order they came. Information runs take a
// free slot before encodings do. A source is checked again as its encoding
// begins: one that changed since its information run is read again, and its
// checks and questions apply anew.

#include <chrono>
#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/batch/batch_events.h"
#include "core/batch/batch_request.h"
#include "core/batch/encoding_files.h"
#include "core/batch/encoding_runs.h"
#include "core/batch/encoding_schedule.h"
#include "core/batch/job.h"
#include "core/batch/temporary_output.h"
#include "core/files/file_identity.h"
#include "core/progress/batch_progress.h"
#include "core/progress/progress_reader.h"

namespace vantreo {

// AwaitingAnswer: the batch has asked a question and checks nothing further
// until the answer comes. Info: no encoding can begin yet (the request's
// files are being read and checked); Conversion from then on.
enum class BatchPhase { Idle, Info, AwaitingAnswer, Conversion };

namespace batch_action {

// Starts the command in a fresh runner of the slot, with the slot's alarm
// set for limit; the runner it replaces is heard no more.
struct Run {
  std::size_t slot = 0;
  CommandLine command;
  std::chrono::milliseconds limit{0};
};
// Releases the slot's runner (a command that still runs ends and is heard no
// more) and clears its alarm; the leftover files are removed once the
// command's process has ended, since an encoder still starting could create
// them again.
struct Release {
  std::size_t slot = 0;
  std::shared_ptr<const EncodingFiles> leftover;  // null for none
};
// Sets the slot's alarm again: its run is alive.
struct Rearm {
  std::size_t slot = 0;
  std::chrono::milliseconds limit{0};
};

}  // namespace batch_action

using BatchAction = std::variant<batch_action::Run, batch_action::Release, batch_action::Rearm>;

struct BatchStep {
  std::vector<BatchEvent> events;
  std::vector<BatchAction> actions;
};

class BatchSteps {
 public:
  BatchSteps(FileIdentities& identities, TemporaryOutputs& outputs, BatchLimits limits = {});

  // A fresh job table from the request, checked; a failed check stops the
  // batch before it starts. A batch that runs is cancelled first.
  BatchStep StartBatch(BatchRequest request);
  // Files join the running batch; nothing when no batch runs.
  BatchStep Add(const std::vector<BatchSource>& sources);
  // A job that has not begun its encoding run leaves the batch; nothing when
  // it may not (CanRemove).
  BatchStep Remove(std::size_t job);
  // An open batch takes no more files: it finishes once nothing is left.
  BatchStep Close();
  // Ends the batch at once: every run released, every temporary output
  // removed. Outputs already in place stay.
  BatchStep Cancel();
  // The answer to the open question; nothing when no such question is open.
  BatchStep AnswerExistingOutput(OutputAnswer answer);
  // Convert the others (the unreadable ones fail) or stop the batch, naming
  // the first.
  BatchStep AnswerUnreadableSources(bool convertOthers);
  // The events of a slot's run. A slot that runs nothing ignores them.
  BatchStep RunOutput(std::size_t slot, std::string_view piece);
  // The slot's run completed with its whole report.
  BatchStep HandleCompletion(std::size_t slot, const std::string& report, const RunEnd& end);
  // The slot's command could not be started: the batch ends as after a
  // cancel, since no later command could start either.
  BatchStep RunRefused(std::size_t slot, const CommandError& error);
  BatchStep AlarmRang(std::size_t slot);

  void SetLimits(BatchLimits limits) { limits_ = limits; }

  BatchPhase Phase() const;
  const std::vector<Job>& Jobs() const { return jobs_; }
  const BatchRequest& Request() const { return request_; }
  // The whole batch's encoding progress, growing with the batch.
  const BatchProgress& Progress() const { return progress_; }
  // True while the job may leave the batch: not being encoded, without its
  // outcome, and not the one a question is open about.
  bool CanRemove(std::size_t job) const;

 private:
  enum class Stage { Unread, Reading, Read, Waiting, Encoding, Ended };
  struct JobState {
    Stage stage = Stage::Unread;
    // What its information run left for the checks: its report, or nothing
    // when the source is no file or its run did not end in time.
    std::optional<std::string> report;
    // What its path named when its information run was to begin, when that
    // was no regular file: it has no run then.
    std::optional<StopReason> pathProblem;
    std::optional<FileIdentity> identity;  // as its information run began
    bool planned = false;                  // its output is among the planned ones
  };
  struct Group {
    std::vector<std::size_t> jobs;
    std::size_t checked = 0;   // jobs before it have been checked
    std::size_t screened = 0;  // stopping batches: jobs before it have been screened
    bool unreadableAsked = false;
    std::vector<std::size_t> unreadable;  // the jobs the question names
    // Where the request would ask, a problem of the request's files stops
    // the batch; one of files added later, or of a source read again, fails
    // that file alone: the batch has work of its own under way.
    enum class Kind { Request, Added, ReadAgain };
    Kind kind = Kind::Request;
  };
  struct Slot {
    enum class Work { None, Info, Encoding };
    Work work = Work::None;
    std::size_t job = 0;
    std::size_t run = 0;  // which of its job's encoding runs
    // Lives as long as the slot, so text that an earlier run left
    // unfinished is still collected.
    ProgressReader progress;
    std::optional<double> lastTime;  // the encoding run's latest progress time
  };
  enum class Question { None, ExistingOutput, UnreadableSources };

  // The step's events and actions so far, handed out when it returns.
  BatchStep Done();
  void Emit(BatchEvent event) { step_.events.push_back(std::move(event)); }
  void Act(BatchAction action) { step_.actions.push_back(std::move(action)); }

  void AddJobs(const std::vector<BatchSource>& sources);
  // Starts what can start now: information runs, the checks of the groups
  // whose runs have ended, encodings; finishes the batch when nothing is left.
  void Schedule();
  bool StartInformationRuns();
  bool CheckGroups();
  // Starts the encodings of the waiting files, costliest first, while slots
  // are free.
  bool StartNextConversion();
  void FinishWhenDone();
  // A free slot, a new one while fewer than the encoders at once run.
  std::optional<std::size_t> FreeSlot();

  bool AllRead(const Group& group) const;
  // A batch that stops at the first source it cannot convert names that
  // source as soon as its run and every earlier one of its group have ended,
  // rather than after runs that would be wasted.
  void Screen(Group& group);
  // The checks of the group from its checked job on; false while they wait
  // for an answer or when the batch stopped.
  bool CheckGroup(Group& group);
  bool CheckJob(std::size_t index);
  bool ReadInfo(std::size_t index);
  // Keeps what the job's information run reported, for its group's checks.
  void HandleInfoResult(std::size_t index, const std::string& report);
  bool NeedsQuestion(Job& job) const;
  // Why the job's source cannot be converted, by what its path named and
  // what its information run said; nothing when it can be.
  std::optional<StopReason> SourceProblem(std::size_t index) const;
  // What the encoder said of a source it cannot convert; empty without a report.
  std::string SourceDetail(std::size_t index) const;
  bool AskAboutUnreadable(Group& group);
  // A source that cannot be converted: stops the batch or fails the file, as
  // the request says; true when the batch goes on. detail: what the encoder
  // said of the source.
  bool Refuse(std::size_t index, StopReason reason, std::string detail = {});
  void StartEncoding(std::size_t slot, std::size_t index);
  // Starts the next run of the job's encoding in the slot.
  void StartRun(std::size_t slot, std::size_t index);
  // The encoders that would idle beside one more (its slot counted): those
  // the waiting files and the runs ready to start leave free.
  std::size_t IdleEncoders() const;
  // The job's output is written: proven, put in place, and the job ended.
  void Commit(std::size_t index, const std::string& report, const RunEnd& end);
  // Releases the slots that run the job's encoding, which removes its files
  // once their commands have ended (at once when none runs).
  void DropEncoding(std::size_t index);
  // The source changed since its information run: it is read and checked
  // again, in a group of its own.
  void ReadAgain(std::size_t index);
  void EndEncoding(std::size_t index, JobOutcome outcome, std::optional<Failure> failure);
  void SetOutcome(std::size_t index, JobOutcome outcome);
  void Plan(std::size_t index);
  void Unplan(std::size_t index);
  // True when another source of the batch writes the job's output.
  bool PlannedByAnotherSource(const Job& job) const;
  void ReleaseSlot(std::size_t slot);
  void Stop(StopReason reason, const std::string& path);
  // Ends the batch without the word that the user cancelled it.
  void Halt();

  FileIdentities& identities_;
  TemporaryOutputs& outputs_;
  BatchLimits limits_;
  BatchStep step_;
  BatchRequest request_;
  bool running_ = false;
  bool open_ = false;   // waits for files until closed
  bool began_ = false;  // the request's files have been checked
  std::vector<Job> jobs_;
  std::vector<JobState> states_;
  std::size_t pending_ = 0;  // jobs without their outcome
  std::deque<std::size_t> unread_;
  std::deque<Group> groups_;
  EncodingQueue waiting_;
  Question question_ = Question::None;
  std::vector<Slot> slots_;
  std::map<std::size_t, EncodingRuns> encodings_;  // job -> its encoding, while it runs
  BatchProgress progress_;
  // Outputs that sources of the batch will write, once each per source: the
  // output, and the source.
  std::multimap<std::string, std::string> plannedOutputs_;
  // The folders of the destination's tree cleared of abandoned temporaries.
  std::set<std::string> clearedFolders_;
};

}  // namespace vantreo
