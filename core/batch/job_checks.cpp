#include "core/batch/job_checks.h"

#include <filesystem>
#include <system_error>

#include "core/batch/encoder_markers.h"
#include "core/files/new_file.h"
#include "core/files/paths.h"
#include "core/media/encoder_report.h"
#include "core/media/profile_fit.h"
#include "core/media/source_tags.h"

namespace vantreo {
namespace {

// The same text, or two names of one existing file.
bool SameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  return a == b || std::filesystem::equivalent(a, b, error);
}

bool IsFolder(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_directory(path, error);
}

}  // namespace

std::optional<StopReason> OutputProblem(const Job& job) {
  if (SameFile(job.output, job.source)) return StopReason::SameFile;
  if (IsFolder(job.output)) return StopReason::OutputIsFolder;
  if (!FileNameFits(PathFileName(job.output))) return StopReason::NameTooLong;
  return std::nullopt;
}

std::optional<StopReason> SourcePathProblem(const std::string& source) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(source, error);
  switch (status.type()) {
    case std::filesystem::file_type::regular:
      return std::nullopt;
    case std::filesystem::file_type::not_found:
      return StopReason::SourceMissing;
    case std::filesystem::file_type::directory:
      return StopReason::SourceIsFolder;
    case std::filesystem::file_type::fifo:
    case std::filesystem::file_type::character:
    case std::filesystem::file_type::block:
    case std::filesystem::file_type::socket:
    case std::filesystem::file_type::symlink:
      return StopReason::SourceNotRegular;
    case std::filesystem::file_type::none:
    case std::filesystem::file_type::unknown:
      break;
  }
  // Its type cannot be told (a folder on the way that may not be searched):
  // the encoder is not given it.
  return StopReason::UnreadableSource;
}

std::optional<StopReason> ReportProblem(const OutputProfile& profile, const Job& job, const std::string& report) {
  const std::string said = EncoderSaid(report, {job.source});
  if (Says(said, kUnknownFormatMarker) || Says(said, kMissingFileMarker)) return StopReason::UnreadableSource;
  const std::string described = WithoutEchoedPaths(report, {job.source});
  // A report whose lines do not hold together tells nothing that can be believed.
  if (!HoldsTogether(described)) return StopReason::UnreadableSource;
  const std::optional<MediaInfo> media = ParseMediaInfo(described);
  if (!media && DescribesNoVideo(described)) return StopReason::NoVideoStream;
  if (media && FitToProfile(profile, *media, described)) return std::nullopt;
  return StopReason::UnreadableSource;
}

void ReadReport(const OutputProfile& profile, Job& job, const std::string& report) {
  // What the encoder says, not what the source's name or its tags happen to hold.
  const std::string described = WithoutEchoedPaths(report, {job.source});
  job.media = ParseMediaInfo(described);
  job.durationEstimated = Says(EncoderSaid(report, {job.source}), kEstimatedDurationMarker);
  job.format = ParseSourceFormat(described);
  job.tags = KeptTags(described);
  const std::optional<ProfileFit> fit = job.media ? FitToProfile(profile, *job.media, job.format) : std::nullopt;
  if (!fit) return;
  job.size = fit->size;
  job.capsFrameRate = fit->capsFrameRate;
  job.copiesVideo = fit->copiesVideo;
}

}  // namespace vantreo
