/*
 * Turns user calls, runner output, command endings and alarm rings into steps of steps_, and
 * carries out what each step returns. Take queues the step's events, performs its actions on the
 * slots, then empties the queue, to log_ first and listener_ second. A call made from inside a
 * delivery only adds to that queue, which the outermost Take goes on emptying, so events keep
 * their order.
 */
#include "core/batch/batch.h"

#include <optional>

namespace vantreo {

// A slot's runner and alarm, whose events become the batch's steps.
class Batch::SlotPorts : public RunnerListener {
 public:
  // Members are initialised in declaration order, alarm before batch_ and slot_, so CreateAlarm is
  // reached through the parameter. The callback reads both members and must not run before the
  // constructor ends.
  SlotPorts(Batch& batch, std::size_t slot)
      : alarm(batch.ports_.alarms.CreateAlarm([this] { batch_.Take(batch_.steps_.AlarmRang(slot_)); })),
        batch_(batch),
        slot_(slot) {}

  void RunOutput(std::string_view piece) override { batch_.Take(batch_.steps_.RunOutput(slot_, piece)); }
  void RunCompleted(const std::string& report, const RunEnd& end) override {
    batch_.Take(batch_.steps_.HandleCompletion(slot_, report, end));
  }

  std::unique_ptr<Runner> runner;
  std::unique_ptr<Alarm> alarm;

 private:
  Batch& batch_;
  std::size_t slot_;
};

Batch::Batch(const BatchPorts& ports, BatchListener& listener, BatchLimits limits)
    : ports_(ports), steps_(ports.identities, ports.outputs, limits), log_(steps_), listener_(listener) {}

Batch::~Batch() {
  // The listener may be half gone by now: only the log hears the cancel.
  BatchStep step = steps_.Cancel();
  for (BatchAction& action : step.actions) Perform(action);
  for (const BatchEvent& event : step.events) Deliver(event, steps_.Jobs(), log_);
}

// Makes slots on demand: Slot(2) on an empty list makes 0, 1 and 2. Each sits behind a pointer
// because its alarm's callback keeps its address, which must survive growth of the vector.
Batch::SlotPorts& Batch::Slot(std::size_t slot) {
  while (slots_.size() <= slot) slots_.push_back(std::make_unique<SlotPorts>(*this, slots_.size()));
  return *slots_[slot];
}

void Batch::StartBatch(BatchRequest request) {
  // Comes before the step, since the log reads the job table that the new batch replaces.
  EndDelivery();
  Take(steps_.StartBatch(std::move(request)));
}

void Batch::Add(const std::vector<BatchSource>& sources) { Take(steps_.Add(sources)); }

bool Batch::Remove(std::size_t job) {
  if (!steps_.CanRemove(job)) return false;
  Take(steps_.Remove(job));
  return true;
}

void Batch::Close() { Take(steps_.Close()); }

void Batch::Cancel() {
  EndDelivery();
  Take(steps_.Cancel());
}

void Batch::EndDelivery() {
  for (const BatchEvent& event : events_) Deliver(event, steps_.Jobs(), log_);
  events_.clear();
}

void Batch::AnswerExistingOutput(OutputAnswer answer) { Take(steps_.AnswerExistingOutput(answer)); }

void Batch::AnswerUnreadableSources(bool convertOthers) { Take(steps_.AnswerUnreadableSources(convertOthers)); }

std::optional<CommandError> Batch::RunCommand(const batch_action::Run& run) {
  SlotPorts& slot = Slot(run.slot);
  // Each command gets a fresh runner; the one it replaces is heard no more.
  slot.runner.reset();
  slot.runner = ports_.runners.CreateRunner(slot);
  slot.alarm->Set(run.limit);
  std::optional<CommandError> error = slot.runner->Run(run.command);
  if (error) slot.alarm->Clear();
  return error;
}

void Batch::StopCommand(const batch_action::Release& release) {
  SlotPorts& slot = Slot(release.slot);
  slot.alarm->Clear();
  // WhenEnded has to be called before the reset below, while there is still a runner to take the
  // callback. With no runner the file is discarded at once.
  if (release.leftover && slot.runner)
    slot.runner->WhenEnded([file = release.leftover] { file->Discard(); });
  else if (release.leftover)
    release.leftover->Discard();
  slot.runner.reset();
}

std::optional<CommandError> Batch::Perform(BatchAction& action) {
  if (auto* run = std::get_if<batch_action::Run>(&action)) return RunCommand(*run);
  if (auto* release = std::get_if<batch_action::Release>(&action))
    StopCommand(*release);
  else if (auto* rearm = std::get_if<batch_action::Rearm>(&action))
    Slot(rearm->slot).alarm->Set(rearm->limit);
  return std::nullopt;
}

void Batch::Take(BatchStep step) {
  for (BatchEvent& event : step.events) events_.push_back(std::move(event));
  // A command refused to start is a step of its own, taken once this one's
  // actions are done.
  // No later command of the step is started: it would be refused alike.
  std::optional<std::pair<std::size_t, CommandError>> refused;
  for (BatchAction& action : step.actions) {
    // Other actions still go ahead: after a refused run in slot 0, a release of slot 1 is
    // performed but a run in slot 2 is skipped.
    if (refused && std::holds_alternative<batch_action::Run>(action)) continue;
    if (std::optional<CommandError> error = Perform(action))
      refused.emplace(std::get<batch_action::Run>(action).slot, std::move(*error));
  }
  if (refused) Take(steps_.RunRefused(refused->first, refused->second));
  if (delivering_) return;
  delivering_ = true;
  while (!events_.empty()) {
    // Moved out and popped before delivery, because a listener that calls Cancel or StartBatch
    // empties events_ meanwhile.
    const BatchEvent event = std::move(events_.front());
    events_.pop_front();
    Deliver(event, steps_.Jobs(), log_);
    Deliver(event, steps_.Jobs(), listener_);
  }
  delivering_ = false;
}

}  // namespace vantreo
