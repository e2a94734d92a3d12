#include "core/batch/output_commit.h"

#include "core/batch/encoder_markers.h"
#include "core/files/file_times.h"
#include "core/files/free_space.h"
#include "core/files/paths.h"
#include "core/media/encoder_report.h"
#include "core/media/mp4_file.h"
#include "core/media/subtitles.h"

namespace vantreo {
std::optional<Failure> CommitOutput(const Job& job, const EncodingResult& result) {
  const TemporaryOutput& temporary = result.temporary;
  // What the encoder said, not what the paths it echoes happen to hold.
  const std::string said =
      EncoderSaid(result.report, {job.source, temporary.Path(), SubtitleFileOf(job.source)});
  std::optional<Failure> failure;
  if (result.end.signal) {
    // Killed from outside or crashed, the encoder had no last word: what it
    // said before (a warning, say) is no reason.
    failure = Failure{FailureKind::EncoderFailed, {}, result.end.signal};
  } else if (result.end.exitStatus != 0) {
    failure = Failure{FailureKind::EncoderFailed, temporary.ShownToUser(EncoderErrorLines(result.report))};
  } else {
    ExpectedOutput expected;
    expected.sourceSeconds = job.media ? job.media->announcedSeconds : 0;
    expected.frameRate = job.media ? job.media->frameRate : 0;
    expected.durationEstimated = job.durationEstimated || Says(said, kEstimatedDurationMarker);
    failure = CheckWrittenOutput(ReadMp4File(temporary.Path()), expected);
  }
  // A full disk is named while the file still fills it: removing it frees the space.
  const bool saysFull = Says(said, kNoSpaceMarker);
  if (failure && (saysFull || FileSystemFull(PathFolder(temporary.Path()))))
    failure = Failure{FailureKind::OutOfSpace, saysFull ? std::string(kNoSpaceMarker) : ""};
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
