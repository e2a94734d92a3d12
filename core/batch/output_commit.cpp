#include "core/batch/output_commit.h"

#include "core/batch/encoder_markers.h"
#include "core/files/file_times.h"
#include "core/files/free_space.h"
#include "core/files/paths.h"
#include "core/media/encoder_report.h"
#include "core/media/mp4_file.h"
#include "core/media/subtitles.h"

namespace vantreo {
namespace {

// What the encoder said, not what the paths it echoes happen to hold.
std::string Said(const Job& job, const EncodingResult& result) {
  return EncoderSaid(result.report, {job.source, result.temporary.Path(), SubtitleFileOf(job.source)});
}

bool Failed(const RunEnd& end) { return end.signal || end.exitStatus != 0; }

Failure EncoderFailure(const EncodingResult& result) {
  // Killed from outside or crashed, the encoder had no last word: what it
  // said before (a warning, say) is no reason.
  if (result.end.signal) return Failure{FailureKind::EncoderFailed, {}, result.end.signal};
  return Failure{FailureKind::EncoderFailed, result.temporary.ShownToUser(EncoderErrorLines(result.report))};
}

// A full disk is named while the file still fills it: removing it frees the space.
std::optional<Failure> NamingFullDisk(std::optional<Failure> failure, const std::string& said,
                                      const TemporaryOutput& temporary) {
  const bool saysFull = Says(said, kNoSpaceMarker);
  if (failure && (saysFull || FileSystemFull(PathFolder(temporary.Path()))))
    failure = Failure{FailureKind::OutOfSpace, saysFull ? std::string(kNoSpaceMarker) : ""};
  return failure;
}

}  // namespace

std::optional<Failure> PartFailure(const Job& job, const EncodingResult& result) {
  if (!Failed(result.end)) return std::nullopt;
  return NamingFullDisk(EncoderFailure(result), Said(job, result), result.temporary);
}

std::optional<Failure> CommitOutput(const Job& job, const EncodingResult& result) {
  const TemporaryOutput& temporary = result.temporary;
  const std::string said = Said(job, result);
  std::optional<Failure> failure;
  if (Failed(result.end)) {
    failure = EncoderFailure(result);
  } else {
    ExpectedOutput expected;
    expected.sourceSeconds = job.media ? job.media->announcedSeconds : 0;
    expected.frameRate = job.media ? job.media->frameRate : 0;
    expected.durationEstimated = job.durationEstimated || Says(said, kEstimatedDurationMarker);
    failure = CheckWrittenOutput(ReadMp4File(temporary.Path()), expected);
  }
  failure = NamingFullDisk(std::move(failure), said, temporary);
  if (failure) {
    temporary.Discard();
    return failure;
  }
  // The output shows the date of its source; a time that cannot be set
  // leaves the file as the encoder wrote it.
  CopyModificationTime(job.source, temporary.Path());
  return temporary.Commit(result.end.exitStatus);
}

}  // namespace vantreo
