/*
 * Turns jobs and batch progress into lines of text and leaves the writing to the caller. File
 * names pass through TerminalName before they enter a line, so a new line that shows a name must
 * do the same. FittingBarLine uses BarLine twice, once to measure and once to draw. Nothing is
 * kept between calls.
 */
#include "ui/command_line/console_report.h"

#include <algorithm>
#include <cmath>

#include "core/batch/batch_messages.h"
#include "core/text/time_text.h"
#include "core/text/utf8.h"

namespace vantreo {
namespace {

// The bar's width where the terminal leaves room for it.
constexpr std::size_t kBarWidth = 30;

}  // namespace

// The backslash is escaped too, so that a name that holds "\x1b" as four
// characters reads apart from one that holds the control character.
std::string TerminalName(std::string_view name) { return VisibleText(name, "\\"); }

std::string FittingBarLine(double position, double total, std::size_t finished, std::size_t count,
                           std::int32_t remainingSeconds, std::size_t columns) {
  if (columns == 0) return BarLine(position, total, finished, count, remainingSeconds, kBarWidth);
  const std::size_t room = columns - 1;
  // A bar of width 0 measures everything around the bar. With 40 columns room is 39; "[]  45%  3/8
  // 00:01:05 left" takes 27, which leaves a bar of 12. Comparing before subtracting keeps the
  // unsigned difference from wrapping.
  const std::size_t rest = BarLine(position, total, finished, count, remainingSeconds, 0).size();
  const std::size_t width = rest < room ? std::min(kBarWidth, room - rest) : 0;
  std::string line = BarLine(position, total, finished, count, remainingSeconds, width);
  // Still too long only when the text alone exceeds the room, as the bar is then already at 0.
  if (line.size() > room) line.resize(room);
  return line;
}

std::string FileLine(const TextLookup& texts, const std::vector<Job>& jobs, std::size_t index) {
  // A copy, so that the escaped names stay out of the batch's own jobs. The escaping comes before
  // the switch because the message functions below take their names from this job.
  Job job = jobs[index];
  job.source = TerminalName(job.source);
  job.output = TerminalName(job.output);
  // The encoder's own lines may echo a name too.
  if (job.failure) job.failure->detail = TerminalName(job.failure->detail);
  job.problemDetail = TerminalName(job.problemDetail);
  const std::string head = std::string("[") + std::to_string(index + 1) + "/" + std::to_string(jobs.size()) + "] ";
  switch (job.outcome) {
    case JobOutcome::Converted:
      // What was copied rather than encoded, in the words of the file's status.
      if (job.copied.video || job.copied.audio)
        return head + job.source + " -> " + job.output + " (" + ConvertedText(texts, job.copied) + ")";
      return head + job.source + " -> " + job.output;
    case JobOutcome::Skipped:
      // Names the output instead of the source, as the kept file is the one at the output path.
      return head + FileMessage(job.output, texts.GetText(kKeyOutputKept));
    case JobOutcome::Failed:
      // A problem takes precedence over the encoder's failure text.
      if (job.problem) return head + ProblemMessage(texts, job);
      return head + FileMessage(job.source, FailedJobText(texts, job));
    case JobOutcome::Pending:
    case JobOutcome::Removed:
      break;
  }
  return head + job.source;
}

std::vector<std::string> ClosingLines(const TextLookup& texts, const std::vector<Job>& jobs,
                                      const std::string& logPath) {
  const std::vector<std::string> failed = FailedSources(jobs);
  // ConvertCommand reads an empty result as "no file failed" when it picks the exit status, so a
  // line added here for a successful batch would turn its status into a failure.
  if (failed.empty()) return {};
  std::vector<std::string> lines = {"", CountText(texts, kKeyFailedCount, failed.size())};
  for (const std::string& source : failed) lines.push_back("  " + TerminalName(source));
  if (!logPath.empty()) lines.push_back(FilledText(texts, kKeyBatchLog, {TerminalName(logPath)}));
  return lines;
}

std::string BarLine(double position, double total, std::size_t finished, std::size_t count,
                    std::int32_t remainingSeconds, std::size_t width) {
  // A total of 0 counts as no progress and avoids the division. The clamp keeps filled within
  // width; otherwise width - filled would wrap around to a huge count.
  const double share = total > 0 ? std::clamp(position / total, 0.0, 1.0) : 0.0;
  // Rounded down, so that the bar and the percentage are full only at the very end: 3 of 8 seconds
  // at width 30 gives 11 "#", 19 "-" and 37%.
  const auto filled = static_cast<std::size_t>(std::floor(share * static_cast<double>(width)));
  const int percent = static_cast<int>(std::floor(share * 100));
  std::string line = std::string("[") + std::string(filled, '#') + std::string(width - filled, '-') + "] ";
  const std::string percentText = std::to_string(percent) + "%";
  // Pads to four characters, so "5%", "45%" and "100%" end in the same column.
  line += std::string(4 - std::min<std::size_t>(4, percentText.size()), ' ') + percentText;
  line += "  " + std::to_string(finished) + "/" + std::to_string(count);
  line += "  " + FormatDuration(remainingSeconds) + " left";
  return line;
}

}  // namespace vantreo
