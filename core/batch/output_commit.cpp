#include "core/batch/output_commit.h"

#include "core/batch/encoder_markers.h"
#include "core/files/free_space.h"
#include "core/files/paths.h"
#include "core/media/mp4_file.h"

namespace vantreo {
std::optional<Failure> CommitOutput(const Job& job, const EncodingResult& result) {
  const TemporaryOutput& temporary = result.temporary;
  std::optional<Failure> failure;
  if (result.exitStatus != 0) {
    failure = Failure{FailureKind::EncoderFailed, temporary.ShownToUser(EncoderErrorLines(result.report))};
  } else {
    ExpectedOutput expected;
    expected.sourceSeconds = job.media ? job.media->durationSeconds : 0;
    expected.durationEstimated = job.durationEstimated || Says(result.report, kEstimatedDurationMarker);
    expected.lastProgressSeconds = result.lastProgressSeconds;
    failure = CheckWrittenOutput(ReadMp4File(temporary.Path()), expected);
  }
  // A full disk is named while the file still fills it: removing it frees the space.
  const bool saysFull = Says(result.report, kNoSpaceMarker);
  if (failure && (saysFull || FileSystemFull(PathFolder(temporary.Path()))))
    failure = Failure{FailureKind::OutOfSpace, saysFull ? std::string(kNoSpaceMarker) : ""};
  if (failure) {
    temporary.Discard();
    return failure;
  }
  return temporary.Commit(result.exitStatus);
}

}  // namespace vantreo
