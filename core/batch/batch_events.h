#pragma once
// What a batch's step did, as events, and the listeners that hear them. A
// step returns its events; the batch hands them to its listeners only after
// the step has returned, in order, so a listener may call the batch again
// (answer, add, cancel) from inside any event without stepping into a step.

#include <cstddef>
#include <string>
#include <variant>
#include <vector>

#include "core/batch/job.h"
#include "core/batch/runner.h"
#include "core/media/encoder_command.h"

namespace vantreo {

namespace batch_event {

// An output exists (and the request says Ask), or an earlier source of the
// batch writes the same output: the checks wait for the answer.
struct OutputQuestion {
  std::string output;
};
// With SourceProblems::AskAboutUnreadable: the encoder cannot read these
// sources (in batch order) of the files given together, and the batch has
// others to convert. The checks wait for the answer.
struct UnreadableQuestion {
  std::vector<std::string> sources;
};
// The checks of the request have passed; the information runs begin.
struct Started {};
// Files joined the running batch: jobs first to first + count - 1.
struct Added {
  std::size_t first = 0;
  std::size_t count = 0;
};
// The encoding run of a job begins (or, when its temporary output cannot
// be created, fails at once: its end follows).
struct EncodingStarted {
  std::size_t job = 0;
};
// The times (seconds) of the progress lines the encoder of a job printed.
struct EncodingProgress {
  std::size_t job = 0;
  std::vector<double> times;
};
// A job that was encoded has its outcome.
struct EncodingEnded {
  std::size_t job = 0;
};
// The batch ended before anything was encoded, or at a file it cannot
// convert; path names the file concerned (empty for a missing queue or
// destination).
struct Stopped {
  StopReason reason = StopReason::NoSources;
  std::string path;
};
// With SourceProblems::FailFile, or after the question about unreadable
// sources: a job cannot be converted (its problem says why).
struct Refused {
  std::size_t job = 0;
};
// A job keeps the output that exists (the request says Keep, or the answer
// was Skip): it has its outcome without an encoding.
struct Skipped {
  std::size_t job = 0;
};
// A job that had not been encoded left the batch.
struct Removed {
  std::size_t job = 0;
};
// Every job has its outcome.
struct Finished {};
// A command could not be started. The batch has ended as after a cancel:
// no later command could start either (the encoder is missing).
struct CommandRefused {
  CommandError error;
};
// What the batch ran for a job, and how it ended; for the log.
struct CommandStarted {
  std::size_t job = 0;
  bool information = false;
  CommandLine command;
};
struct CommandEnded {
  std::size_t job = 0;
  bool information = false;
  std::string report;
  RunEnd end;
};
// The run took longer than the batch allows and was stopped.
struct CommandStopped {
  std::size_t job = 0;
  bool information = false;
};
// The batch was cancelled.
struct Cancelled {};

}  // namespace batch_event

using BatchEvent = std::variant<batch_event::OutputQuestion, batch_event::UnreadableQuestion, batch_event::Started,
                                batch_event::Added, batch_event::EncodingStarted, batch_event::EncodingProgress,
                                batch_event::EncodingEnded, batch_event::Stopped, batch_event::Refused,
                                batch_event::Skipped, batch_event::Removed, batch_event::Finished,
                                batch_event::CommandRefused, batch_event::CommandStarted, batch_event::CommandEnded,
                                batch_event::CommandStopped, batch_event::Cancelled>;

// Hears a batch's events. jobs is the batch's job table as it stands when
// the event is heard. The events a listener has no use for keep their empty
// bodies.
class BatchListener {
 public:
  virtual ~BatchListener() = default;
  // The batch waits in BatchPhase::AwaitingAnswer until
  // Batch::AnswerExistingOutput is called, from inside this event or later.
  virtual void AskExistingOutput(const std::string& /*output*/) {}
  // The batch waits until Batch::AnswerUnreadableSources is called.
  virtual void AskUnreadableSources(const std::vector<std::string>& /*sources*/) {}
  virtual void BatchStarted(const std::vector<Job>& /*jobs*/) {}
  virtual void SourcesAdded(const std::vector<Job>& /*jobs*/, std::size_t /*first*/, std::size_t /*count*/) {}
  virtual void EncodingStarted(const std::vector<Job>& /*jobs*/, std::size_t /*index*/) {}
  virtual void EncodingProgress(const std::vector<Job>& /*jobs*/, std::size_t /*index*/,
                                const std::vector<double>& /*times*/) {}
  virtual void EncodingEnded(const std::vector<Job>& /*jobs*/, std::size_t /*index*/) {}
  virtual void BatchStopped(StopReason /*reason*/, const std::string& /*path*/) {}
  virtual void JobRefused(const std::vector<Job>& /*jobs*/, std::size_t /*index*/) {}
  virtual void JobSkipped(const std::vector<Job>& /*jobs*/, std::size_t /*index*/) {}
  virtual void JobRemoved(const std::vector<Job>& /*jobs*/, std::size_t /*index*/) {}
  virtual void BatchFinished(const std::vector<Job>& /*jobs*/) {}
  virtual void CommandRefused(const CommandError& /*error*/) {}
  virtual void CommandStarted(std::size_t /*job*/, bool /*information*/, const CommandLine& /*command*/) {}
  virtual void CommandEnded(std::size_t /*job*/, bool /*information*/, const std::string& /*report*/,
                            const RunEnd& /*end*/) {}
  virtual void CommandStopped(std::size_t /*job*/, bool /*information*/) {}
  virtual void Cancelled(const std::vector<Job>& /*jobs*/) {}
};

// Hands one event to a listener's method for it.
void Deliver(const BatchEvent& event, const std::vector<Job>& jobs, BatchListener& listener);

}  // namespace vantreo
