#pragma once
// A file of a batch: its source, its output, what its information run said
// of it, and what became of it.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/batch/failure.h"
#include "core/media/encoder_command.h"
#include "core/media/frame_size.h"
#include "core/media/media_info.h"
#include "core/media/source_format.h"
#include "core/media/source_tags.h"

namespace vantreo {

// Removed: the user took the file out of the batch before it was encoded.
enum class JobOutcome { Pending, Converted, Failed, Skipped, Removed };

// Why a batch ended before its first encoding run, or why a source could not
// be converted.
enum class StopReason {
  NoSources,          // the queue is empty
  BadDestination,     // the destination is no usable folder
  OverwriteDeclined,  // the user kept an existing output
  SameFile,           // a source's output is the source itself
  UnreadableSource,   // the encoder cannot read a source
  SourceMissing,      // no file has the source's name
  SourceIsFolder,     // the source is a folder
  SourceNotRegular,   // the source is a pipe, a device or a socket, not a regular file
  NoVideoStream,      // the encoder reads the source but finds no video stream in it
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
  std::optional<SourceFormat> format;  // its streams, from the information run
  bool copiesVideo = false;        // its video fits the profile: copied unless subtitles are burnt in
  std::vector<KeptTag> tags;       // the recording's date and place, kept in the output
  CopiedStreams copied;            // what its encoding run copies, as the run was started
  JobOutcome outcome = JobOutcome::Pending;
  std::optional<StopReason> problem;  // why a failed source could not be converted at all
  std::string problemDetail;          // what the encoder said of that source; may be empty
  std::optional<Failure> failure;     // why its encoding failed
  bool durationEstimated = false;     // the encoder guessed the duration from the bit rate
  bool replaceAnswered = false;       // the user let its output replace the file of that name
  std::optional<std::uint64_t> outputBytes;  // the size of its output, once converted
};

// The files of a batch that count: all but those the user removed.
std::size_t CountedJobs(const std::vector<Job>& jobs);

}  // namespace vantreo
