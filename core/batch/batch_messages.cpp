/*
 * Maps the results of a batch to keys of the language file and builds the user's messages from the
 * texts found there. Failed jobs take one of two paths: a job with a problem gets its text from
 * ProblemText by way of StopMessage, one whose encoding failed from FailureText. The state of a
 * file is worked out in two steps, first JobStatus, which yields plain values without words, then
 * FileStatusText, which puts them into the interface language. No state is kept between calls.
 */
#include "core/batch/batch_messages.h"

#include <algorithm>

namespace vantreo {

std::string FileMessage(const std::string& path, const std::string& text) { return path + ":\n" + text; }

// There is no default case, so a compiler that checks switches can point out a reason added to
// StopReason without a text.
std::string ProblemText(const TextLookup& texts, StopReason reason) {
  switch (reason) {
    case StopReason::NoSources:
      return texts.GetText(kKeyNoSources);
    case StopReason::BadDestination:
      return texts.GetText(kKeyBadDestination);
    case StopReason::OverwriteDeclined:
      return {};
    case StopReason::SameFile:
      return texts.GetText(kKeySameFile);
    case StopReason::UnreadableSource:
      return texts.GetText(kKeyBadSource);
    case StopReason::SourceMissing:
      return texts.GetText(kKeySourceMissing);
    case StopReason::SourceIsFolder:
      return texts.GetText(kKeySourceIsFolder);
    case StopReason::SourceNotRegular:
      return texts.GetText(kKeySourceNotRegular);
    case StopReason::NoVideoStream:
      return texts.GetText(kKeyNoVideoStream);
    case StopReason::OutputIsFolder:
      return texts.GetText(kKeyOutputIsFolder);
    case StopReason::OutputTaken:
      return texts.GetText(kKeyOutputTaken);
    case StopReason::NameTooLong:
      return texts.GetText(kKeyNameTooLong);
  }
  return {};
}

std::string StopMessage(const TextLookup& texts, StopReason reason, const std::string& path) {
  // A missing queue or destination concerns no one file.
  if (reason == StopReason::NoSources || reason == StopReason::BadDestination) return ProblemText(texts, reason);
  // Without this line the empty text of ProblemText would still get the path and a colon in front,
  // and a message would be shown.
  if (reason == StopReason::OverwriteDeclined) return {};
  return FileMessage(path, ProblemText(texts, reason));
}

std::string ProblemMessage(const TextLookup& texts, const Job& job) {
  if (!job.problem) return {};
  // The path shown is the one the problem is about: the output where ConcernsOutput says so,
  // otherwise the source.
  const std::string message = StopMessage(texts, *job.problem, ConcernsOutput(*job.problem) ? job.output : job.source);
  return job.problemDetail.empty() ? message : message + " (" + job.problemDetail + ")";
}

// Goes by the outcome alone, so a failed job with a problem is listed as well as one whose encoder
// failed.
std::vector<std::string> FailedSources(const std::vector<Job>& jobs) {
  std::vector<std::string> failed;
  for (const Job& job : jobs)
    if (job.outcome == JobOutcome::Failed) failed.push_back(job.source);
  return failed;
}

namespace {

const char* FailureKey(FailureKind kind) {
  switch (kind) {
    case FailureKind::EncoderFailed:
      return kKeyEncoderFailed;
    case FailureKind::Stalled:
      return kKeyStalled;
    case FailureKind::CouldNotStart:
      return kKeyCouldNotStart;
    case FailureKind::OutputTaken:
      // A different key from the one ProblemText uses for StopReason::OutputTaken: here the
      // encoding had already been tried.
      return kKeyFinishedNameTaken;
    case FailureKind::NotWhole:
      return kKeyNotWhole;
    case FailureKind::SourceEndedEarly:
      return kKeySourceEndedEarly;
    case FailureKind::OutOfSpace:
      return kKeyOutOfSpace;
  }
  // Reached only by a value that matches no case; the general text is then still a usable reason.
  return kKeyEncoderFailed;
}

}  // namespace

// A signal takes precedence over the kind of failure. Its number goes to "%1" and its name to
// "%2", so signal 9 named SIGKILL fills in "9" and "SIGKILL".
std::string FailureText(const TextLookup& texts, const Failure& failure) {
  std::string text = failure.signal ? FilledText(texts, kKeyEncoderKilled,
                                                 {std::to_string(failure.signal->number), failure.signal->name})
                                    : texts.GetText(FailureKey(failure.kind));
  if (!failure.detail.empty()) text += " (" + failure.detail + ")";
  return text;
}

std::string FailedJobText(const TextLookup& texts, const Job& job) {
  std::string text = texts.GetText(kKeyConvertFailed);
  if (job.failure) text += " " + FailureText(texts, *job.failure);
  return text;
}

std::string FailedJobsMessage(const TextLookup& texts, const std::vector<Job>& jobs) {
  std::string text;
  for (const Job& job : jobs) {
    if (job.outcome != JobOutcome::Failed) continue;
    // ProblemMessage already begins with the path concerned; the text of a failed encoding does
    // not, so FileMessage adds the source.
    const std::string why = job.problem ? ProblemMessage(texts, job) : FileMessage(job.source, FailedJobText(texts, job));
    // The empty line goes before each message but the first, so the text neither begins nor ends
    // with one.
    text += (text.empty() ? "" : "\n\n") + why;
  }
  return text;
}

// The order of the tests matters. The outcome comes first, so a converted file stays converted
// after the batch has ended; the end of the batch comes before the running encoders, so an entry
// left in encoding does not show as converting. index must be a valid index into jobs.
FileStatus JobStatus(const std::vector<Job>& jobs, std::size_t index, const std::map<std::size_t, double>& encoding,
                     bool batchEnded) {
  const Job& job = jobs[index];
  const auto run = encoding.find(index);
  FileStatus status;
  if (job.outcome == JobOutcome::Converted) {
    status.state = FileState::Converted;
    status.copied = job.copied;
  } else if (job.outcome == JobOutcome::Skipped) {
    status.state = FileState::Kept;
  } else if (job.outcome == JobOutcome::Failed) {
    status.state = FileState::Failed;
    status.problem = job.problem;
    // Only the kind is copied; the encoder's own lines stay in the job.
    if (job.failure) status.failure = job.failure->kind;
  } else if (batchEnded || job.outcome == JobOutcome::Removed) {
    status.state = FileState::Cancelled;
  } else if (run != encoding.end()) {
    status.state = FileState::Converting;
    // Without media, or with a duration of 0, the percentage stays 0 and nothing is divided by
    // zero. Otherwise the fraction is cut off: 30 of 90 seconds give 33.3 and show as 33. Times
    // outside the duration are held between 0 and 100.
    const double duration = job.media ? job.media->durationSeconds : 0;
    // Whole percent, never rounded up: 100% only once the encoder is through.
    if (duration > 0) status.percent = static_cast<int>(std::clamp(run->second / duration * 100, 0.0, 100.0));
  } else {
    // The information is read into the job when the batch checks it.
    status.state = job.media ? FileState::Waiting : FileState::Reading;
  }
  return status;
}

std::vector<FileStatus> FileStatuses(const std::vector<Job>& jobs, const std::map<std::size_t, double>& encoding,
                                     bool batchEnded) {
  std::vector<FileStatus> statuses;
  // Entry i belongs to jobs[i], so callers can use the same index for both.
  for (std::size_t i = 0; i < jobs.size(); ++i) statuses.push_back(JobStatus(jobs, i, encoding, batchEnded));
  return statuses;
}

std::string FileStatusText(const TextLookup& texts, const FileStatus& status) {
  switch (status.state) {
    case FileState::Waiting:
      return texts.GetText(kKeyFileWaiting);
    case FileState::Reading:
      return texts.GetText(kKeyFileReading);
    case FileState::Converting:
      return FilledText(texts, kKeyFileConverting, {std::to_string(status.percent)});
    case FileState::Converted:
      return ConvertedText(texts, status.copied);
    case FileState::Failed: {
      // The problem is tried first, then the kind of failure; a failed job with neither gets the
      // general text.
      const std::string reason = status.problem   ? ProblemText(texts, *status.problem)
                                 : status.failure ? texts.GetText(FailureKey(*status.failure))
                                                  : texts.GetText(kKeyConvertFailed);
      return FilledText(texts, kKeyFileFailed, {reason});
    }
    case FileState::Kept:
      return texts.GetText(kKeyFileKept);
    case FileState::Cancelled:
      return texts.GetText(kKeyFileCancelled);
  }
  return {};
}

std::string ConvertedText(const TextLookup& texts, const CopiedStreams& copied) {
  // With the video copied, audioConverted decides and audio is not looked at, so a file with both
  // flags false still reads as copied.
  if (copied.video) return texts.GetText(copied.audioConverted ? kKeyFileCopiedAudioConverted : kKeyFileCopied);
  return texts.GetText(copied.audio ? kKeyFileConvertedAudioCopied : kKeyFileConverted);
}

std::string CountText(const TextLookup& texts, const char* key, std::size_t count) {
  return FilledText(texts, key, {std::to_string(count)});
}

std::string FilledText(const TextLookup& texts, const char* key, const std::vector<std::string>& values) {
  return FillMarks(texts.GetText(key), values);
}

std::string DestinationMessage(const TextLookup& texts, const std::string& destination, DestinationCheck check) {
  switch (check) {
    case DestinationCheck::Usable:
      // An empty text means there is nothing to report, so a caller can test the message itself.
      return {};
    case DestinationCheck::Missing:
      return FileMessage(destination, texts.GetText(kKeyDestinationMissing));
    case DestinationCheck::NotAFolder:
      return FileMessage(destination, texts.GetText(kKeyDestinationNotFolder));
    case DestinationCheck::NotWritable:
      return FileMessage(destination, texts.GetText(kKeyDestinationNotWritable));
    case DestinationCheck::CannotCreate:
      return FileMessage(destination, texts.GetText(kKeyDestinationNotCreated));
  }
  return {};
}

// The language file's text has to use the marks in this order: "%1" the program, "%2" its folder,
// "%3" the search path. An error without notFound is not translated: description "Permission
// denied", source "spawn" and number 13 give "Permission denied - spawn - 13".
std::string CommandRefusedMessage(const TextLookup& texts, const CommandError& error) {
  if (const std::optional<CommandError::NotFound>& where = error.notFound)
    return FilledText(texts, kKeyEncoderMissing, {where->program, where->programFolder, where->searchPath});
  return error.description + " - " + error.source + " - " + std::to_string(error.number);
}

}  // namespace vantreo
