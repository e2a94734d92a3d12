#include "core/batch/job_checks.h"

#include <filesystem>
#include <system_error>

#include "core/batch/encoder_markers.h"
#include "core/files/new_file.h"
#include "core/files/paths.h"
#include "core/media/profile_fit.h"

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

// The report without the source's path wherever the encoder echoes it: a
// path may hold any text, markers included, that the report itself does not say.
std::string WithoutPath(std::string report, const std::string& path) {
  if (path.empty()) return report;
  for (std::size_t at = report.find(path); at != std::string::npos; at = report.find(path, at)) report.erase(at, path.size());
  return report;
}

}  // namespace

std::optional<StopReason> OutputProblem(const Job& job) {
  if (SameFile(job.output, job.source)) return StopReason::SameFile;
  if (IsFolder(job.output)) return StopReason::OutputIsFolder;
  if (!FileNameFits(PathFileName(job.output))) return StopReason::NameTooLong;
  return std::nullopt;
}

bool ReadableReport(const OutputProfile& profile, const Job& job, const std::string& report) {
  const std::string said = WithoutPath(report, job.source);
  if (Says(said, kUnknownFormatMarker) || Says(said, kMissingFileMarker)) return false;
  const std::optional<MediaInfo> media = ParseMediaInfo(said);
  return media && FitToProfile(profile, *media, said);
}

void ReadReport(const OutputProfile& profile, Job& job, const std::string& report) {
  // What the encoder says, not what the source's name happens to hold.
  const std::string said = WithoutPath(report, job.source);
  job.media = ParseMediaInfo(said);
  job.durationEstimated = Says(said, kEstimatedDurationMarker);
  const std::optional<ProfileFit> fit = job.media ? FitToProfile(profile, *job.media, said) : std::nullopt;
  if (!fit) return;
  job.size = fit->size;
  job.capsFrameRate = fit->capsFrameRate;
  job.streamsFit = fit->streamsFit;
}

}  // namespace vantreo
