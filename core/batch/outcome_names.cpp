/*
 * Turns a job's outcome, and the reason behind it, into fixed words and a detail text. ReasonName
 * and ReasonDetail look at the job in the same order, its problem before its failure, so that the
 * word and the detail describe the same cause. The enum switches have no default, which lets a
 * compiler warn when a new enumerator lacks a word.
 */
#include "core/batch/outcome_names.h"

#include "core/batch/failure.h"

namespace vantreo {
namespace {

std::string FailureKindName(FailureKind kind) {
  switch (kind) {
    case FailureKind::EncoderFailed:
      return "encoding_failed";
    case FailureKind::Stalled:
      return "stalled";
    case FailureKind::CouldNotStart:
      return "could_not_start";
    // Differs from the "output_taken" of StopReason, so the two causes stay distinguishable.
    case FailureKind::OutputTaken:
      return "output_name_taken";
    case FailureKind::NotWhole:
      return "output_not_whole";
    case FailureKind::SourceEndedEarly:
      return "source_ended_early";
    case FailureKind::OutOfSpace:
      return "out_of_space";
  }
  // Reached only by a value outside the enumerators.
  return "encoding_failed";
}

}  // namespace

std::string OutcomeName(JobOutcome outcome) {
  switch (outcome) {
    case JobOutcome::Pending:
      return "pending";
    case JobOutcome::Converted:
      return "converted";
    case JobOutcome::Failed:
      return "failed";
    case JobOutcome::Skipped:
      return "skipped";
    case JobOutcome::Removed:
      return "removed";
  }
  return "pending";
}

std::string StopReasonName(StopReason reason) {
  switch (reason) {
    case StopReason::NoSources:
      return "no_sources";
    case StopReason::BadDestination:
      return "bad_destination";
    case StopReason::OverwriteDeclined:
      return "overwrite_declined";
    case StopReason::SameFile:
      return "same_file";
    case StopReason::UnreadableSource:
      return "unreadable_source";
    case StopReason::SourceMissing:
      return "missing_source";
    case StopReason::SourceIsFolder:
      return "source_is_folder";
    case StopReason::SourceNotRegular:
      return "source_not_regular_file";
    case StopReason::NoVideoStream:
      return "no_video_stream";
    case StopReason::OutputIsFolder:
      return "output_is_folder";
    case StopReason::OutputTaken:
      return "output_taken";
    case StopReason::NameTooLong:
      return "name_too_long";
  }
  return "unknown";
}

std::string ReasonName(const Job& job) {
  if (job.problem) return StopReasonName(*job.problem);
  if (job.failure) return FailureKindName(job.failure->kind);
  // A failed job that carries neither a problem nor a failure still gets a reason.
  if (job.outcome == JobOutcome::Failed) return "encoding_failed";
  if (job.outcome == JobOutcome::Skipped) return "output_exists";
  // Pending, converted and removed jobs with nothing recorded against them have no reason.
  return "";
}

std::string ReasonDetail(const Job& job) {
  // Returned even when empty: a failure's detail is not consulted once there is a problem.
  if (job.problem) return job.problemDetail;
  return job.failure ? FailureDetail(*job.failure) : std::string();
}

}  // namespace vantreo
