#pragma once
// A batch: every source's information run first, as many side by side as
// encoders may run; then their checks in queue order (they ask the overwrite
// questions and refuse unreadable sources before anything is encoded); then
// the encoding runs, the costliest first when several run at once. The batch
// moves on only when a runner reports that its command has completed, or an
// answer comes; it never waits.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/batch/alarm.h"
#include "core/batch/failure.h"
#include "core/batch/runner.h"
#include "core/batch/temporary_output.h"
#include "core/media/frame_size.h"
#include "core/media/media_info.h"
#include "core/media/output_profile.h"
#include "core/progress/batch_progress.h"
#include "core/progress/progress_reader.h"

namespace vantreo {

// AwaitingAnswer: the batch has asked whether an output may be replaced and
// runs nothing new until the answer comes.
enum class BatchPhase { Idle, Info, AwaitingAnswer, Conversion };

// What to do with an output file that exists before the batch.
enum class ExistingOutputs { Ask, Replace, Keep };

// What a source that cannot be converted (unreadable, or its output is the
// source itself or a folder) does to the batch. AskAboutUnreadable: once every
// information run has ended, the sources the encoder cannot read are named in
// one question when it can read others; the answer fails them and converts the
// others, or stops the batch. Every other problem stops the batch.
enum class SourceProblems { StopBatch, FailFile, AskAboutUnreadable };

struct BatchRequest {
  std::vector<std::string> sources;
  std::string destination;  // a folder path; a missing final "/" is added
  // A missing destination folder is created (the default one, or one the
  // user agreed to create) rather than refused.
  bool createDestination = false;
  ExistingOutputs existingOutputs = ExistingOutputs::Ask;
  SourceProblems sourceProblems = SourceProblems::StopBatch;
  bool subtitles = false;   // burn in a subtitle file that lies beside a source
  std::string language;     // the character set of 8-bit subtitle files
  // Information runs, and then encoding runs, side by side.
  std::size_t encodersAtOnce = 1;
  // The cores the encoders share (UsableCores()): with several at once each
  // encoder gets threads by its share of the work left. 0: every encoder
  // chooses its own.
  unsigned cores = 0;
  OutputProfile profile = DefaultOutputProfile();  // what every output holds
  // The folder the batch writes its log to (BatchLogFolder()); empty: no log.
  std::string logFolder;
};

// How long runs may take before the batch gives up on them.
struct BatchLimits {
  // An information run that has not ended by then counts as an unreadable
  // source (a source that never ends, such as a pipe or a live stream).
  std::chrono::milliseconds informationRun{60000};
  // An encoding run whose progress time has not moved for this long is
  // stopped and counts as failed.
  std::chrono::milliseconds stalledEncoding{60000};
};

enum class JobOutcome { Pending, Converted, Failed, Skipped };

// Why a batch ended before its first encoding run, or why a source could not
// be converted.
enum class StopReason {
  NoSources,          // the queue is empty
  BadDestination,     // the destination is no usable folder
  OverwriteDeclined,  // the user kept an existing output
  SameFile,           // a source's output is the source itself
  UnreadableSource,   // the encoder cannot read a source
  OutputIsFolder,     // a folder has the output's name
  OutputTaken,        // an earlier source of the batch writes the same output
  NameTooLong,        // the output's name is longer than a file system takes
};

// Whether a reason concerns the source's output (named in its message) rather
// than the source itself.
inline bool ConcernsOutput(StopReason reason) {
  return reason == StopReason::OutputIsFolder || reason == StopReason::NameTooLong;
}

struct Job {
  std::string source;
  std::string output;
  std::optional<MediaInfo> media;  // from the information run
  FrameSize size;                  // the encoded frame size
  bool capsFrameRate = false;      // the source is faster than the profile allows
  bool streamsFit = false;         // copied as they are unless subtitles are burnt in
  JobOutcome outcome = JobOutcome::Pending;
  std::optional<StopReason> problem;  // why a failed source could not be converted at all
  std::optional<Failure> failure;     // why its encoding failed
  bool durationEstimated = false;     // the encoder guessed the duration from the bit rate
  bool replaceAnswered = false;       // the user let its output replace the file of that name
};

// The order in which the pending jobs are encoded: queue order one at a time;
// with several at once the costliest first (duration times output pixels), so
// that a long file given last does not run alone at the end. Equal costs keep
// queue order.
std::vector<std::size_t> EncodingOrder(const std::vector<Job>& jobs, std::size_t encodersAtOnce);

// The threads for the encoder of jobs[index] as it starts, the others that
// are not finished running or waiting: the cores in proportion to its share
// of the work of the files that run with it (the costliest of the unfinished
// ones, as many as run at once), at least one. An encoder alone, or one whose
// share is all the cores, chooses its own: 0.
unsigned EncoderThreads(const std::vector<Job>& jobs, std::size_t index, std::size_t encodersAtOnce, unsigned cores);

// The whole batch's progress as its encoding runs begin: the files still to
// encode with their durations; the others (failed, kept) count as finished
// and add no time.
BatchProgress WholeBatchProgress(const std::vector<Job>& jobs);

// The answer to the question before an output is replaced.
enum class OutputAnswer { Replace, Skip, StopBatch };

class BatchLog;

class BatchListener {
 public:
  virtual ~BatchListener() = default;
  // Asked when an output exists and the request says Ask, and whatever the
  // request says when an earlier source of the batch writes the same output.
  // The batch waits in BatchPhase::AwaitingAnswer until
  // Batch::AnswerExistingOutput is called, from inside this event or later.
  virtual void AskExistingOutput(const std::string& output) = 0;
  // Asked, before any question about outputs, when the request says
  // SourceProblems::AskAboutUnreadable and the encoder cannot read these
  // sources (in queue order) but can read others. The batch waits in
  // BatchPhase::AwaitingAnswer until Batch::AnswerUnreadableSources is called,
  // from inside this event or later. Listeners whose requests never ask
  // need not hear it.
  virtual void AskUnreadableSources(const std::vector<std::string>& /*sources*/) {}
  // The checks have passed; the information runs begin.
  virtual void BatchStarted() = 0;
  // The encoding run of jobs[index] begins (or, when its temporary output
  // cannot be created, fails at once).
  virtual void EncodingStarted(const std::vector<Job>& jobs, std::size_t index) = 0;
  // The times (seconds) of the progress lines the encoder of jobs[index] printed.
  virtual void EncodingProgress(const std::vector<Job>& jobs, std::size_t index, const std::vector<double>& times) = 0;
  // jobs[index] has its outcome.
  virtual void EncodingEnded(const std::vector<Job>& jobs, std::size_t index) = 0;
  // The batch ended before anything was encoded; path names the file
  // concerned (empty for a missing queue or destination).
  virtual void BatchStopped(StopReason reason, const std::string& path) = 0;
  // With SourceProblems::FailFile: jobs[index] cannot be converted (its
  // problem says why); the batch goes on without it.
  virtual void JobRefused(const std::vector<Job>& jobs, std::size_t index) = 0;
  // Every job has its outcome.
  virtual void BatchFinished(const std::vector<Job>& jobs) = 0;
  // A command could not be started. The batch has ended as after a cancel:
  // no later command could start either (the encoder is missing).
  virtual void CommandRefused(const CommandError& error) = 0;
};

class Batch {
 public:
  Batch(RunnerFactory& runners, AlarmFactory& alarms, BatchListener& listener, BatchLimits limits = {});
  ~Batch();
  Batch(const Batch&) = delete;
  Batch& operator=(const Batch&) = delete;

  // Copies the request into a fresh job table, checks it and starts the
  // information run of the first source. A failed check reports BatchStopped
  // and starts nothing.
  void Start(BatchRequest request);

  // Ends the batch at once: every command stopped, every temporary output
  // removed, no further event. Outputs already in place stay. A listener may
  // call it from inside any of its events.
  void Cancel();

  // The answer to the open question about an output; ignored when no
  // question is open (none was asked, or the batch was cancelled since).
  void AnswerExistingOutput(OutputAnswer answer);
  // The answer to the open question about unreadable sources: convert the
  // others (the unreadable ones fail) or stop the batch, naming the first.
  // Ignored when no such question is open.
  void AnswerUnreadableSources(bool convertOthers);

  void SetLimits(BatchLimits limits) { limits_ = limits; }

  // The log of the latest batch, for the closing message; empty when it has
  // none (none was asked for, or it could not be written).
  const std::string& LogPath() const;

  BatchPhase Phase() const { return phase_; }
  const std::vector<Job>& Jobs() const { return jobs_; }
  const BatchRequest& Request() const { return request_; }

 private:
  class Slot;

  // Fills the free slots with the next information runs; once every run has
  // ended, checks their results.
  void StartInfos();
  // The slots that run something; idle gets the first free one, if any.
  std::size_t BusySlots(Slot*& idle) const;
  void InfoCompleted(Slot& slot, const std::string& report);
  void InfoEnded(std::size_t job, std::optional<std::string> report);
  // Checks the jobs in queue order from checkJob_ on, then starts the
  // encoding runs; stops at a question until its answer.
  void CheckResults();
  // The checks of one job, in the order the user meets them; false when the
  // batch does not go on from here (it stopped, or awaits an answer).
  bool CheckJob(std::size_t index);
  // The checks after the question: the report read into the job.
  bool ReadInfo(std::size_t index);
  static std::optional<StopReason> OutputProblem(const Job& job);
  // Whether the encoder could read the source: no failure marker in its
  // words, and a video stream the profile can be made from.
  bool ReadableReport(const Job& job, const std::string& report) const;
  // A batch that stops at the first source it cannot convert names that
  // source as soon as its run and every earlier one have ended, rather than
  // after runs that would be wasted; the questions still wait for every run.
  void ScreenEndedRuns();
  // A source that cannot be converted: stops the batch or fails the file, as
  // the request says; true when the batch goes on.
  bool Refuse(std::size_t index, StopReason reason);
  // Asks about the unreadable sources, if any and not all; true when the
  // checks go on at once.
  bool AskAboutUnreadable();
  // Fails the unreadable sources, or stops the batch; true when it goes on.
  bool TakeUnreadableAnswer(bool convertOthers);
  // Whether the job's output needs the question before it is written; skips
  // the job when the request keeps existing outputs.
  bool NeedsQuestion(Job& job);
  enum class Question { None, ExistingOutput, UnreadableSources };
  // Raises the question's event with the batch waiting for the answer; true
  // when an answer came from inside the event and the checks go on.
  bool Ask(Question question, const std::function<void()>& event);
  // An answer to the question: ignored unless it is open and unanswered; kept
  // for Ask when given from inside the event; else taken now. take applies
  // it; true when the checks go on from here.
  bool Answer(Question question, std::function<bool()> take);
  // True when the batch goes on with the checked job.
  bool TakeAnswer(OutputAnswer answer);
  // Fills the free slots with the next sources, or finishes the batch.
  void StartEncodings();
  void StartEncoding(Slot& slot, std::size_t job);
  void EncodingOutput(Slot& slot, std::string_view piece);
  void EncodingCompleted(Slot& slot, const std::string& report, int exitStatus);
  // Puts a finished run's file in the output's place once it is proven
  // whole; otherwise removes it and says why the file failed.
  std::optional<Failure> CommitOutput(Slot& slot, const std::string& report, int exitStatus);
  void AlarmRang(Slot& slot);
  // Gives the slot's job its outcome; true when the batch goes on.
  bool EndEncoding(Slot& slot, JobOutcome outcome, std::optional<Failure> failure = std::nullopt);
  void Stop(StopReason reason, const std::string& path);
  // Cancel without the log's word that the user cancelled: the batch ends
  // for a reason the next event names.
  void Halt();
  void Run(Slot& slot, const CommandLine& command);
  Slot& NewSlot();

  RunnerFactory& runners_;
  AlarmFactory& alarms_;
  // Hears every event first and passes it on to the listener.
  std::unique_ptr<BatchLog> log_;
  BatchListener& listener_;
  BatchLimits limits_;
  BatchRequest request_;
  BatchPhase phase_ = BatchPhase::Idle;
  // Changes with every start and cancel: a step that finds it changed after
  // a listener's event knows the batch it belonged to is over.
  std::uint64_t generation_ = 0;
  std::vector<Job> jobs_;
  // What each ended information run left for the checks: its report, or
  // nothing when the source is no file or its run did not end in time.
  std::vector<std::optional<std::string>> reports_;
  std::size_t nextInfo_ = 0;   // the next job whose information run starts
  std::size_t infosEnded_ = 0;
  std::size_t checkJob_ = 0;   // the job being checked
  std::vector<bool> runEnded_;  // per job: its information run has ended (or was not needed)
  std::size_t screened_ = 0;    // jobs before it have been screened (stopping batches only)
  // True while the listener's question event runs: an answer given from
  // inside it is kept in earlyAnswer_ and taken up once the event returns,
  // so that the batch never steps inside its own step.
  bool asking_ = false;
  Question question_ = Question::None;  // the open question, while AwaitingAnswer
  std::function<bool()> earlyAnswer_;
  bool unreadableChecked_ = false;   // the question about them was asked, or not needed
  std::vector<std::size_t> unreadable_;  // the jobs the question names
  std::vector<std::size_t> encodingOrder_;
  std::size_t nextEncoding_ = 0;  // the next place in encodingOrder_
  // The information runs, and then the encoding runs, use as many slots as
  // the request allows.
  std::vector<std::unique_ptr<Slot>> slots_;
  // Outputs that earlier sources of the batch will write.
  std::set<std::string> plannedOutputs_;
};

}  // namespace vantreo
