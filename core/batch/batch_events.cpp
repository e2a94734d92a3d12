/*
 * Turns a queued event into one call on a BatchListener: std::visit picks the overload for the
 * event's type, which unpacks its fields into the arguments. The batch's log and its listener are
 * both served this way, so they get the same calls. An event type that no overload accepts stops
 * the build.
 */
#include "core/batch/batch_events.h"

namespace vantreo {
namespace {

// The listener's method for each event.
struct Delivery {
  const std::vector<Job>& jobs;
  BatchListener& listener;

  // A question returns no answer here; it comes back later, or from inside this call, through the
  // batch's Answer methods.
  void operator()(const batch_event::OutputQuestion& e) const { listener.AskExistingOutput(e.output); }
  void operator()(const batch_event::UnreadableQuestion& e) const { listener.AskUnreadableSources(e.sources); }
  void operator()(const batch_event::Started&) const { listener.BatchStarted(jobs); }
  void operator()(const batch_event::Added& e) const { listener.SourcesAdded(jobs, e.first, e.count); }
  void operator()(const batch_event::EncodingStarted& e) const { listener.EncodingStarted(jobs, e.job); }
  void operator()(const batch_event::EncodingProgress& e) const { listener.EncodingProgress(jobs, e.job, e.times); }
  void operator()(const batch_event::EncodingEnded& e) const { listener.EncodingEnded(jobs, e.job); }
  void operator()(const batch_event::Stopped& e) const { listener.BatchStopped(e.reason, e.path); }
  void operator()(const batch_event::Refused& e) const { listener.JobRefused(jobs, e.job); }
  void operator()(const batch_event::Skipped& e) const { listener.JobSkipped(jobs, e.job); }
  void operator()(const batch_event::Removed& e) const { listener.JobRemoved(jobs, e.job); }
  void operator()(const batch_event::Finished&) const { listener.BatchFinished(jobs); }
  void operator()(const batch_event::CommandRefused& e) const { listener.CommandRefused(e.error); }
  void operator()(const batch_event::CommandStarted& e) const {
    listener.CommandStarted(e.job, e.information, e.command);
  }
  void operator()(const batch_event::CommandEnded& e) const {
    listener.CommandEnded(e.job, e.information, e.report, e.end);
  }
  void operator()(const batch_event::CommandStopped& e) const { listener.CommandStopped(e.job, e.information); }
  void operator()(const batch_event::Cancelled&) const { listener.Cancelled(jobs); }
};

}  // namespace

// The listener's method has run by the time this returns. It sees jobs as the table stands at
// delivery, which may already be ahead of the moment the event was queued.
void Deliver(const BatchEvent& event, const std::vector<Job>& jobs, BatchListener& listener) {
  std::visit(Delivery{jobs, listener}, event);
}

}  // namespace vantreo
