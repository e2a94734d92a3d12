#pragma once
// A batch: the step machine (BatchSteps) driven by the events of its runners
// and alarms and by the calls of its user. Each input is one step; the batch
// carries out what the step asks (runs started or released, alarms set),
// then hands the step's events to its log and to its listener, in order. A
// listener may call the batch from inside any event: the call is a step of
// its own, whose events are heard after those already under way.

#include <cstddef>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/batch/alarm.h"
#include "core/batch/batch_events.h"
#include "core/batch/batch_log.h"
#include "core/batch/batch_request.h"
#include "core/batch/batch_steps.h"
#include "core/batch/job.h"
#include "core/batch/runner.h"
#include "core/batch/temporary_output.h"
#include "core/files/file_identity.h"

namespace vantreo {

// What a batch needs from the platform.
struct BatchPorts {
  RunnerFactory& runners;
  AlarmFactory& alarms;
  FileIdentities& identities;
  TemporaryOutputs& outputs;
};

class Batch {
 public:
  Batch(const BatchPorts& ports, BatchListener& listener, BatchLimits limits = {});
  ~Batch();
  Batch(const Batch&) = delete;
  Batch& operator=(const Batch&) = delete;

  // Copies the request into a fresh job table, checks it and starts the
  // information runs. A failed check reports BatchStopped and starts
  // nothing. A batch that runs is cancelled first.
  void StartBatch(BatchRequest request);
  // Files join the running batch (ignored when none runs): their information
  // runs in free slots, their checks and questions, then their encodings.
  void Add(const std::vector<BatchSource>& sources);
  // A job that has not begun its encoding leaves the batch; false when it
  // may not (see CanRemove).
  bool Remove(std::size_t job);
  // An open batch takes no more files and finishes once nothing is left.
  void Close();
  // Ends the batch at once: every command stopped, every temporary output
  // removed. Outputs already in place stay. The listener hears no event of it.
  void Cancel();

  // The answer to the open question about an output; ignored when no
  // question is open (none was asked, or the batch was cancelled since).
  void AnswerExistingOutput(OutputAnswer answer);
  // The answer to the open question about unreadable sources: convert the
  // others (the unreadable ones fail) or stop the batch, naming the first.
  void AnswerUnreadableSources(bool convertOthers);

  void SetLimits(BatchLimits limits) { steps_.SetLimits(limits); }

  // The log of the latest batch, for the closing message; empty when it has
  // none (none was asked for, or it could not be written).
  const std::string& LogPath() const { return log_.Path(); }

  BatchPhase Phase() const { return steps_.Phase(); }
  const std::vector<Job>& Jobs() const { return steps_.Jobs(); }
  const BatchRequest& Request() const { return steps_.Request(); }
  const BatchProgress& Progress() const { return steps_.Progress(); }
  bool CanRemove(std::size_t job) const { return steps_.CanRemove(job); }

 private:
  class SlotPorts;

  // Carries out the step's actions, then hands its events on, unless a
  // delivery is under way already: that one hears them after its own.
  void Take(BatchStep step);
  // The error of a run that could not start.
  std::optional<CommandError> Perform(BatchAction& action);
  // Starts the command in a fresh runner of its slot, its alarm set.
  std::optional<CommandError> RunCommand(const batch_action::Run& run);
  // Lets go of the slot's runner (a command still running ends) and of its
  // alarm; a leftover file goes once the command's process has ended.
  void StopCommand(const batch_action::Release& release);
  SlotPorts& Slot(std::size_t slot);
  // The events still on their way of a batch its listener ends are heard by
  // the log alone: the listener hears nothing more of that batch.
  void EndDelivery();

  BatchPorts ports_;
  BatchSteps steps_;
  BatchLog log_;
  BatchListener& listener_;
  std::vector<std::unique_ptr<SlotPorts>> slots_;
  std::deque<BatchEvent> events_;
  bool delivering_ = false;
};

}  // namespace vantreo
