#pragma once
// What a batch tells the user, in the interface language: the same texts for
// the window and the command line.

#include <string>
#include <vector>

#include "core/batch/batch.h"
#include "core/batch/runner.h"
#include "core/files/destination_check.h"
#include "core/i18n/text_lookup.h"

namespace vantreo {

// Keys of the language file.
inline constexpr const char* kKeyBadSource = "error_badsource";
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
inline constexpr const char* kKeyDestinationMissing = "error_destinationMissing";
inline constexpr const char* kKeyDestinationNotFolder = "error_destinationNotFolder";
inline constexpr const char* kKeyDestinationNotWritable = "error_destinationNotWritable";
inline constexpr const char* kKeyDestinationNotCreated = "error_destinationNotCreated";
inline constexpr const char* kKeyEncoderMissing = "error_encoderMissing";
inline constexpr const char* kKeyConvertStopped = "convertStopped";

// A message about one file: the path, ":", a line feed, the text.
std::string FileMessage(const std::string& path, const std::string& text);

// The message of a batch that stopped before encoding; empty when the user
// stopped it (no message is shown then).
std::string StopMessage(const TextLookup& texts, StopReason reason, const std::string& path);

// The sources whose encoding failed, in batch order.
std::vector<std::string> FailedSources(const std::vector<Job>& jobs);

// One file message per failed source, separated by empty lines.
std::string FailedFilesMessage(const TextLookup& texts, const std::vector<std::string>& failedSources);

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
