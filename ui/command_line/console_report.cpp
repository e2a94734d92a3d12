#include "ui/command_line/console_report.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/batch/batch_messages.h"
#include "core/text/time_text.h"

namespace vantreo {

std::string FileLine(const TextLookup& texts, const std::vector<Job>& jobs, std::size_t index) {
  const Job& job = jobs[index];
  const std::string head = std::string("[") + std::to_string(index + 1) + "/" + std::to_string(jobs.size()) + "] ";
  switch (job.outcome) {
    case JobOutcome::Converted:
      return head + job.source + " -> " + job.output;
    case JobOutcome::Skipped:
      return head + FileMessage(job.output, texts.GetText(kKeyOutputKept));
    case JobOutcome::Failed:
      if (job.problem) return head + StopMessage(texts, *job.problem, *job.problem == StopReason::OutputIsFolder ? job.output : job.source);
      return head + FileMessage(job.source, texts.GetText(kKeyConvertFailed));
    case JobOutcome::Pending:
      break;
  }
  return head + job.source;
}

std::string BarLine(double position, double total, std::size_t finished, std::size_t count,
                    std::int32_t remainingSeconds, std::size_t width) {
  const double share = total > 0 ? std::clamp(position / total, 0.0, 1.0) : 0.0;
  const auto filled = static_cast<std::size_t>(std::floor(share * static_cast<double>(width)));
  const int percent = static_cast<int>(std::floor(share * 100));
  std::string line = std::string("[") + std::string(filled, '#') + std::string(width - filled, '-') + "] ";
  const std::string percentText = std::to_string(percent) + "%";
  line += std::string(4 - std::min<std::size_t>(4, percentText.size()), ' ') + percentText;
  line += "  " + std::to_string(finished) + "/" + std::to_string(count);
  line += "  " + FormatDuration(remainingSeconds) + " left";
  return line;
}

std::int32_t RemainingSeconds(double position, double total, double elapsedSeconds) {
  if (!(position > 0) || !(elapsedSeconds >= 0) || total <= position) return 0;
  const double remaining = (total - position) * elapsedSeconds / position;
  if (remaining >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
    return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(remaining);
}

}  // namespace vantreo
