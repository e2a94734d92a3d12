#pragma once
// What a batch tells the user, in the interface language: the same texts for
// the window and the command line.

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/batch/job.h"
#include "core/batch/runner.h"
#include "core/files/destination_check.h"
#include "core/i18n/text_lookup.h"

namespace vantreo {

// Keys of the language file.
inline constexpr const char* kKeyBadSource = "error_badsource";
inline constexpr const char* kKeySourceMissing = "error_sourceMissing";
inline constexpr const char* kKeySourceIsFolder = "error_sourceIsFolder";
inline constexpr const char* kKeySourceNotRegular = "error_sourceNotRegular";
inline constexpr const char* kKeyNoVideoStream = "error_noVideoStream";
inline constexpr const char* kKeyNoSources = "error_noSources";
inline constexpr const char* kKeyBadDestination = "error_badDestination";
inline constexpr const char* kKeySameFile = "error_SourceDestintaionSame";
inline constexpr const char* kKeyOverwriteQuestion = "cmdConvert_overwrite";
inline constexpr const char* kKeyConvertFailed = "error_convertFailed";
inline constexpr const char* kKeyOutputIsFolder = "error_outputIsFolder";
inline constexpr const char* kKeyOutputTaken = "error_outputTaken";
inline constexpr const char* kKeyOutputKept = "outputKept";
inline constexpr const char* kKeyConvertedCount = "notifyConverted";
inline constexpr const char* kKeyFailedCount = "notifyFailed";
inline constexpr const char* kKeyConverting = "cmdConvert_ing";
inline constexpr const char* kKeyFinished = "cmdConvert_ed";
inline constexpr const char* kKeyCancelled = "cmdCancel_ed";
inline constexpr const char* kKeyStoppedByFile = "status_stoppedByFile";
inline constexpr const char* kKeyUnreadableQuestion = "question_unreadable";
inline constexpr const char* kKeyCreateDestinationQuestion = "question_createDestination";
inline constexpr const char* kKeyOpenDestination = "lnkOpenDestination";
inline constexpr const char* kKeyDestinationMissing = "error_destinationMissing";
inline constexpr const char* kKeyDestinationNotFolder = "error_destinationNotFolder";
inline constexpr const char* kKeyDestinationNotWritable = "error_destinationNotWritable";
inline constexpr const char* kKeyDestinationNotCreated = "error_destinationNotCreated";
inline constexpr const char* kKeyEncoderMissing = "error_encoderMissing";
inline constexpr const char* kKeyConvertStopped = "convertStopped";
inline constexpr const char* kKeyNameTooLong = "error_nameTooLong";
inline constexpr const char* kKeyEncoderFailed = "reason_encoderFailed";
inline constexpr const char* kKeyEncoderKilled = "reason_encoderKilled";
inline constexpr const char* kKeyStalled = "reason_stalled";
inline constexpr const char* kKeyCouldNotStart = "reason_couldNotStart";
inline constexpr const char* kKeyFinishedNameTaken = "reason_outputTaken";
inline constexpr const char* kKeyNotWhole = "reason_notWhole";
inline constexpr const char* kKeySourceEndedEarly = "reason_sourceEndedEarly";
inline constexpr const char* kKeyOutOfSpace = "reason_outOfSpace";
inline constexpr const char* kKeyBatchLog = "batchLog";
inline constexpr const char* kKeyFileWaiting = "queue_waiting";
inline constexpr const char* kKeyFileReading = "queue_reading";
inline constexpr const char* kKeyFileConverting = "queue_converting";
inline constexpr const char* kKeyFileConverted = "queue_converted";
inline constexpr const char* kKeyFileCopied = "queue_copied";
inline constexpr const char* kKeyFolderWithoutVideo = "folder_noVideo";
inline constexpr const char* kKeyFolderFilesLeftOut = "folder_leftOut";
inline constexpr const char* kKeyFileCopiedAudioConverted = "queue_copiedAudioConverted";
inline constexpr const char* kKeyFileConvertedAudioCopied = "queue_convertedAudioCopied";
inline constexpr const char* kKeyFileFailed = "queue_failed";
inline constexpr const char* kKeyFileKept = "queue_kept";
inline constexpr const char* kKeyFileCancelled = "queue_cancelled";

// A message about one file: the path, ":", a line feed, the text.
std::string FileMessage(const std::string& path, const std::string& text);

// The message of a batch that stopped before encoding; empty when the user
// stopped it (no message is shown then).
std::string StopMessage(const TextLookup& texts, StopReason reason, const std::string& path);

// Why a source could not be converted at all, without the file's name: the
// text a stop message or the failure list puts after it; empty when the
// user stopped the batch.
std::string ProblemText(const TextLookup& texts, StopReason reason);

// The message about a job that could not be converted at all: the file it
// concerns, why, and what the encoder said of the source in parentheses
// where it said anything.
std::string ProblemMessage(const TextLookup& texts, const Job& job);

// The sources whose encoding failed, in batch order.
std::vector<std::string> FailedSources(const std::vector<Job>& jobs);


// Why an encoding failed: the reason's text (for an encoder killed by a
// signal, that signal), then the encoder's own error lines in parentheses
// where it gave any.
std::string FailureText(const TextLookup& texts, const Failure& failure);

// What became of a failed job: the failure text, with its reason when known.
std::string FailedJobText(const TextLookup& texts, const Job& job);

// One file message per failed job, each with its reason, separated by empty lines.
std::string FailedJobsMessage(const TextLookup& texts, const std::vector<Job>& jobs);

// Where a file of a batch stands.
enum class FileState { Waiting, Reading, Converting, Converted, Failed, Kept, Cancelled };

struct FileStatus {
  FileState state = FileState::Waiting;
  int percent = 0;                        // Converting: whole percent of its duration encoded
  std::optional<StopReason> problem;      // Failed: why it could not be converted at all,
  std::optional<FailureKind> failure;     // or why its encoding failed
  CopiedStreams copied;                   // Converted: what of the source is in it unchanged
  bool operator==(const FileStatus&) const = default;
};

// The status of jobs[index]. A job with its outcome shows it; one still
// pending is converting while its encoder runs (encoding: the jobs being
// encoded, with the seconds their encoder has reached), waiting once its
// information has been read, reading before; once the batch has ended
// (stopped or cancelled) it is cancelled.
FileStatus JobStatus(const std::vector<Job>& jobs, std::size_t index, const std::map<std::size_t, double>& encoding,
                     bool batchEnded);

// Each job's status.
std::vector<FileStatus> FileStatuses(const std::vector<Job>& jobs, const std::map<std::size_t, double>& encoding,
                                     bool batchEnded);

// A file's status in words; a failed file's with its reason, as the failure
// list names it (without the encoder's own lines, which the list adds).
std::string FileStatusText(const TextLookup& texts, const FileStatus& status);

// A converted file's status in words, by what was copied: "Copied" (the
// video and every audio track, or a film without sound), "Copied, audio
// converted", "Converted, audio copied", or "Converted".
std::string ConvertedText(const TextLookup& texts, const CopiedStreams& copied);

// The text of a counting key ("Files converted: %1") with the count in it.
std::string CountText(const TextLookup& texts, const char* key, std::size_t count);

// The text of a key with its marks "%1", "%2", ... replaced by the values,
// in order; a value is never searched for marks itself.
std::string FilledText(const TextLookup& texts, const char* key, const std::vector<std::string>& values);

// What is wrong with a destination, as a message about that folder; empty
// for a usable one.
std::string DestinationMessage(const TextLookup& texts, const std::string& destination, DestinationCheck check);

// The message of a command that could not be started: for a program found
// nowhere, its name and where it was looked for; otherwise the runner's
// description, source and number.
std::string CommandRefusedMessage(const TextLookup& texts, const CommandError& error);

}  // namespace vantreo
