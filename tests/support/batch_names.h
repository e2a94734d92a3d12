/*
 * Turns the two batch enums into their enumerators' spelling by plain lookup, inline so that
 * several test sources can include it.
 */
#pragma once
// Names of a job's outcome and of a batch's stop reason, for test messages.

#include <string>

#include "core/batch/batch.h"

namespace vantreo::test {

// There is no default case, so a compiler that checks enum switches can point out an enumerator
// that has no name here.
inline std::string OutcomeName(JobOutcome outcome) {
  switch (outcome) {
    case JobOutcome::Pending:
      return "Pending";
    case JobOutcome::Converted:
      return "Converted";
    case JobOutcome::Failed:
      return "Failed";
    case JobOutcome::Skipped:
      return "Skipped";
    case JobOutcome::Removed:
      return "Removed";
  }
  // Reached only by a value that matches no case, such as one cast from an integer; running off
  // the end instead would be undefined behaviour.
  return "?";
}

// The texts are typed by hand, so renaming an enumerator means changing both its case and its
// string.
inline std::string ReasonName(StopReason reason) {
  switch (reason) {
    case StopReason::NoSources:
      return "NoSources";
    case StopReason::BadDestination:
      return "BadDestination";
    case StopReason::OverwriteDeclined:
      return "OverwriteDeclined";
    case StopReason::SameFile:
      return "SameFile";
    case StopReason::UnreadableSource:
      return "UnreadableSource";
    case StopReason::SourceMissing:
      return "SourceMissing";
    case StopReason::SourceIsFolder:
      return "SourceIsFolder";
    case StopReason::SourceNotRegular:
      return "SourceNotRegular";
    case StopReason::NoVideoStream:
      return "NoVideoStream";
    case StopReason::OutputIsFolder:
      return "OutputIsFolder";
    case StopReason::OutputTaken:
      return "OutputTaken";
    case StopReason::NameTooLong:
      return "NameTooLong";
  }
  // An unmatched reason still shows up in a message this way, as an empty string would not.
  return "?";
}

}  // namespace vantreo::test
