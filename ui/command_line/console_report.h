#pragma once
// The lines the command line prints: one per file as it ends, a live bar of
// the whole batch on a terminal, and the failed files at the end.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/batch/job.h"
#include "core/i18n/text_lookup.h"

namespace vantreo {

// "[3/8] /in/a.avi -> /out/a.mp4" and what became of it: converted (with
// what was copied, "(Copied, audio converted)", where anything was), failed
// (with the failure text) or kept.
std::string FileLine(const TextLookup& texts, const std::vector<Job>& jobs, std::size_t index);

// The lines at the end of a batch: none when no file failed; else an empty
// line, how many failed, each failed source, and where the batch's log is
// (logPath, unless empty).
std::vector<std::string> ClosingLines(const TextLookup& texts, const std::vector<Job>& jobs,
                                      const std::string& logPath);

// "[#########-----------]  45%  3/8  00:01:05 left", width characters of bar.
std::string BarLine(double position, double total, std::size_t finished, std::size_t count,
                    std::int32_t remainingSeconds, std::size_t width = 30);

// BarLine fitted into a terminal of columns characters (0: unknown, then the
// usual width), one column left free so that the line never wraps: the bar
// narrows first, then the line is cut.
std::string FittingBarLine(double position, double total, std::size_t finished, std::size_t count,
                           std::int32_t remainingSeconds, std::size_t columns);

// A file name as the terminal shows it: control characters, and bytes that
// are no UTF-8, as "\xHH", the characters that set the direction of text as
// "\uHHHH", and a backslash as "\\", so that a name can never move the
// cursor, clear the screen, retitle the window or show itself reversed, and
// every name shown reads back as exactly one name.
std::string TerminalName(std::string_view name);

}  // namespace vantreo
