#include "convert/job_driver.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <optional>
#include <system_error>
#include <vector>

#include "convert/encoder_command.h"
#include "convert/encoding_output.h"
#include "convert/paths.h"
#include "convert/shell_runner.h"
#include "convert/subtitles.h"
#include "lang/text_lookup.h"
#include "progress/media_info.h"
#include "progress/run_state_views.h"
#include "progress/time_text.h"
#include "web/open_url.h"
#include "web/web_links.h"

namespace vantreo {
namespace {

constexpr const char* kBadSourceKey = "error_badsource";
constexpr const char* kSameFileKey = "error_SourceDestintaionSame";
constexpr const char* kOverwriteKey = "cmdConvert_overwrite";
constexpr const char* kConvertFailedKey = "error_convertFailed";

// Texts of the encoder's report that mean the source cannot be read.
constexpr const char* kUnknownFormatMarker = "Unknown format";
constexpr const char* kMissingFileMarker = "no such file or directory";

// The table always has this many rows, more when the queue is longer: one
// empty row must follow the last source.
constexpr std::size_t kTableRows = 1001;
// JobIndex must be able to reach the empty row after the last source.
constexpr std::size_t kMostSources = std::numeric_limits<decltype(Shared::JobIndex)>::max();

JobRow& CurrentRow(Program& p) { return p.shared.JobSources[static_cast<std::size_t>(p.shared.JobIndex)]; }

std::string CurrentOutput(Program& p) { return OutputPathFor(p.form.txtDestination.caption, CurrentRow(p).source); }

// A message about one file: the path, ":", a line feed, the looked-up text.
std::string FileMessage(const Program& p, const std::string& path, const char* key) {
  return path + ":\n" + GetText(p.shared, key);
}

void ShowMessage(Program& p, const std::string& text) { p.ports.desktop->MessageBox(text, MessageButtons::Ok); }

// The information run stopped the batch at this row: no file has been encoded.
void StopBatch(Program& p, const char* key) {
  ShowMessage(p, FileMessage(p, CurrentRow(p).source, key));
  ShowIdle(p);
}

std::vector<std::string> SplitFields(const std::string& text, char separator) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find(separator, start)) != std::string::npos; start = end + 1)
    fields.push_back(text.substr(start, end - start));
  fields.push_back(text.substr(start));
  return fields;
}

// The encoding command of a row from its media information; nothing when the
// information gives no frame that can be encoded. The encoder writes to the
// output's temporary file, and the subtitle file is looked for at each call.
std::optional<std::string> EncodeCommandFor(Program& p, const JobRow& row) {
  enum Field { kDuration, kWidth, kHeight, kRate, kFieldCount };
  const std::vector<std::string> fields = SplitFields(row.mediaInfo, '|');
  if (fields.size() < kFieldCount) return std::nullopt;
  const std::optional<FrameSize> size = OutputFrameSize(fields[kWidth], fields[kHeight]);
  if (!size) return std::nullopt;
  const std::string options = FrameRateOption(fields[kRate]) + SubtitleOption(p, row.source);
  const std::string output = OutputPathFor(p.form.txtDestination.caption, row.source);
  return BuildEncodeCommand(row.source, options, size->width, size->height, TemporaryOutputPath(output));
}

// Whether the batch may write output. Asked when the option asks for it and
// the file exists, and also, whatever the option, when an earlier source of
// this batch writes the same output: replacing that would lose the batch's
// own work without a word.
bool MayWriteOutput(Program& p, const std::string& output) {
  const bool planned = p.batch.plannedOutputs.count(output) > 0;
  const bool ask = planned || (p.form.chkOverwrite.value == 1 && IsFile(output));
  if (!ask) return true;
  return p.ports.desktop->MessageBox(FileMessage(p, output, kOverwriteKey), MessageButtons::YesNo) ==
         MessageAnswer::Yes;
}

// The same text, or two names of one existing file.
bool SameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  return a == b || std::filesystem::equivalent(a, b, error);
}

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

void FinishBatch(Program& p) {
  ShowFinished(p, p.form.lblTimeE.caption);
  if (p.form.chkShowVuzuDevod.value == 1) {
    OpenUrl(p, SitePageUrl(p, "FR/Comment_mettre_une_video_sur_son_iPhone", "How_to_put_a_video_on_your_iPhone"),
            kShowNormal);
  }
  const std::vector<std::string> failed = std::move(p.batch.failedSources);
  p.batch.failedSources.clear();
  if (failed.empty()) return;
  std::string text;
  for (const std::string& source : failed) text += (text.empty() ? "" : "\n\n") + FileMessage(p, source, kConvertFailedKey);
  ShowMessage(p, text);
}

}  // namespace

void StartBatch(Program& p) {
  const std::vector<std::string>& queue = p.form.lstSource.entries;
  p.shared.JobSources.assign(std::max(kTableRows, queue.size() + 1), JobRow{});
  std::transform(queue.begin(), queue.end(), p.shared.JobSources.begin(), [](const std::string& entry) {
    return JobRow{entry, {}, {}, {}};
  });
  p.batch = BatchState{};
  if (p.shared.JobSources.front().source.empty() || queue.size() > kMostSources) {
    ShowMessage(p, GetText(p.shared, kBadSourceKey));
    return;
  }
  const std::string destinationKey = CheckDestination(p.form.txtDestination.caption);
  if (destinationKey != kOkKey) {
    ShowMessage(p, GetText(p.shared, destinationKey));
    return;
  }
  ShowConverting(p);
  p.shared.JobPhase = kPhaseInfo;
  p.shared.JobIndex = 0;
  RunInfoCommand(p);
}

void RunInfoCommand(Program& p) { ShellVtr(p, BuildInfoCommand(CurrentRow(p).source)); }

void HandleCompletion(Program& p, const std::string& res, int exitStatus) {
  if (p.shared.JobPhase == kPhaseInfo) {
    HandleInfoResult(p, res);
  } else if (p.shared.JobPhase == kPhaseConversion) {
    // A run counts as done only when the encoder succeeded and its output is in place.
    if (!CommitEncodingOutput(p.batch.runningOutput, exitStatus)) p.batch.failedSources.push_back(CurrentRow(p).source);
    p.batch.runningOutput.clear();
    ++p.shared.JobIndex;
    StartNextConversion(p);
  }
}

void HandleInfoResult(Program& p, const std::string& res) {
  JobRow& row = CurrentRow(p);
  const std::string output = CurrentOutput(p);
  if (!MayWriteOutput(p, output)) {
    ShowIdle(p);
    return;
  }
  if (SameFile(output, row.source)) return StopBatch(p, kSameFileKey);
  if (Contains(res, kUnknownFormatMarker) || Contains(res, kMissingFileMarker)) return StopBatch(p, kBadSourceKey);
  row.mediaInfo = ParseMediaInfo(res);
  if (row.mediaInfo.empty()) return StopBatch(p, kBadSourceKey);
  row.duration = SplitFields(row.mediaInfo, '|').front();
  const std::optional<std::string> command = EncodeCommandFor(p, row);
  if (!command) return StopBatch(p, kBadSourceKey);
  row.command = *command;
  p.batch.plannedOutputs.insert(output);

  ++p.shared.JobIndex;
  if (!CurrentRow(p).source.empty()) {
    RunInfoCommand(p);
    return;
  }
  p.shared.JobIndex = 0;
  p.shared.JobPhase = kPhaseConversion;
  StartNextConversion(p);
}

void StartNextConversion(Program& p) {
  JobRow& row = CurrentRow(p);
  if (row.source.empty()) return FinishBatch(p);
  ShowConverting(p);
  const int count = p.form.lstSource.Count();
  if (count > 1) {
    p.form.lblStatus.caption = GetText(p.shared, kConvertingKey) + "(" + std::to_string(p.shared.JobIndex + 1) + "/" +
                               std::to_string(count) + ")";
  }
  p.form.pBar.max = static_cast<float>(LeadingNumber(row.duration));
  // The subtitle file is looked for again now: one that has gone since the
  // information run leaves the file to be encoded without subtitles.
  if (const std::optional<std::string> command = EncodeCommandFor(p, row)) row.command = *command;
  p.batch.runningOutput = CurrentOutput(p);
  ShellVtr(p, row.command);
}

}  // namespace vantreo
