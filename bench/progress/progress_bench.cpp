// Feeds the progress reader a long encoder console text in pieces, as the
// runner would, shows the batch's progress after each piece on the window's state as the batch
// view does, and prints throughput and peak memory. The text starts with
// a real encoder report and continues with progress lines in the encoder's
// own format (kB lines, KiB lines and time=N/A lines mixed).

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "core/files/file_text.h"
#include "core/i18n/language_file.h"
#include "core/i18n/text_lookup.h"
#include "core/progress/progress_reader.h"
#include "ui/main_window/main_window_state.h"
#include "ui/run/progress_display.h"
#include "ui/run/run_looks.h"

namespace {

// ru_maxrss is the high-water mark of the whole process, in kilobytes on Linux. It never falls, so
// a later call to Measure still reports the peak that an earlier, larger one reached.
long PeakRssKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

struct Input {
  std::string text;
  float duration = 0;
};

// Builds a text of at least the asked size: whole lines are appended until it is reached, so the
// last one may run past it. The captured report is cut at its first "frame=", which leaves only
// its head before the generated lines.
Input EncoderText(size_t bytes, bool withProgress) {
  Input input;
  const std::string capture =
      vantreo::ReadFileText(VANTREO_FIXTURES_DIR "/encoder/encode/5.1/avi_mpeg4_mp3_640x480_25_60s.txt");
  input.text = capture.substr(0, capture.find("frame="));
  // A line has at most 255 characters in its 256-byte buffer, so the line that passes the asked
  // size still fits the reservation.
  input.text.reserve(bytes + 256);
  char line[256];
  for (int n = 0; input.text.size() < bytes; ++n) {
    // Each line stands for half a second: n = 7 gives 350 centiseconds, printed as 00:00:03.50.
    const int centiseconds = n * 50;
    const int seconds = centiseconds / 100;
    if (!withProgress) {
      std::snprintf(line, sizeof line, "[libx264 @ 0x55d5a1f3c2c0] frame %d: qp=%d size=%d bytes\n", n, 20 + n % 8,
                    1000 + n % 977);
    } else if (n % 97 == 0) {
      std::snprintf(line, sizeof line,
                    "frame=%5d fps=%3d q=26.0 size=%8dKiB time=N/A bitrate=N/A speed=N/A    \r", n * 12,
                    600, n * 4);
    } else {
      std::snprintf(line, sizeof line,
                    "frame=%5d fps=%3d q=28.0 size=%8d%s time=%02d:%02d:%02d.%02d bitrate=%6.1fkbits/s speed=%4.3gx    \r",
                    n * 12, 600, n * 4, n % 2 ? "kB" : "KiB", seconds / 3600, seconds / 60 % 60, seconds % 60,
                    centiseconds % 100, 737.3, 22.7);
    }
    input.text += line;
    // Rounded down and then raised by one, so the duration stays above the last time written: 3.50
    // s gives 4.
    input.duration = static_cast<float>(seconds + 1);
  }
  return input;
}

void Measure(const char* name, size_t bytes, size_t pieceSize, bool withProgress) {
  const Input input = EncoderText(bytes, withProgress);
  vantreo::TextLookup texts;
  if (auto table = vantreo::LoadLanguageFile(VANTREO_SOURCE_DIR "/core/i18n/Languages"))
    texts.SetTable(std::move(*table));
  texts.SetLanguage("English");
  vantreo::MainWindowState state;
  vantreo::ShowConverting(state.run, texts);
  vantreo::ProgressReader reader;

  // Taken once the input exists, so its memory is not counted as growth. The difference printed is
  // that of the peak, and is zero when parsing stays below a peak reached before.
  const long rssBefore = PeakRssKb();
  size_t lines = 0;
  const auto start = std::chrono::steady_clock::now();
  // Pieces are cut with no regard to line ends, and substr shortens the last one.
  for (size_t at = 0; at < input.text.size(); at += pieceSize) {
    const std::vector<double> times = reader.Feed(std::string_view(input.text).substr(at, pieceSize));
    if (times.empty()) continue;
    lines += times.size();
    // Only the newest time of a piece is shown; the others are just counted. The clock covers this
    // display work as well as the reading.
    vantreo::ShowBatchProgress(state.progress, times.back(), input.duration, 100, times.back());
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double megabytes = input.text.size() / 1e6;
  std::printf("%-34s %7.1f MB in %6zu B pieces: %8.1f MB/s  %6.1f ns/byte  peak RSS %7ld KB (+%ld KB while parsing)"
              "  %zu progress times  final %s %s\n",
              name, megabytes, pieceSize, megabytes / seconds, seconds * 1e9 / input.text.size(), PeakRssKb(),
              PeakRssKb() - rssBefore, lines, state.progress.percent.c_str(), state.progress.lastTime.c_str());
}

}  // namespace

int main() {
  std::printf("Progress reading and display over synthetic encoder stderr (real report head, encoder-format progress lines)\n");
  // Smallest first, since a bigger run beforehand would hide the growth of the smaller ones.
  for (size_t megabytes : {12, 25, 50})
    Measure("progress lines", megabytes * 1000 * 1000, 4096, true);
  Measure("progress lines, 1-byte pieces", 5 * 1000 * 1000, 1, true);
  Measure("no progress line (all collected)", 50 * 1000 * 1000, 4096, false);
  return 0;
}
