// Real encoder console text reaching the window through the batch, in pieces of
// every size: whatever the piece boundaries, the display ends where delivering
// the text line by line ends, and the bar never moves backwards on the way.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "batch_window.h"
#include "core/text/marker_capture.h"
#include "core/text/numbers.h"
#include "core/text/time_text.h"

namespace vantreo::test {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> EncodeCaptures() {
  std::vector<fs::path> files;
  for (const auto& version : fs::directory_iterator(fs::path(VANTREO_FIXTURES_DIR) / "encoder" / "encode")) {
    if (!version.is_directory()) continue;
    for (const auto& file : fs::directory_iterator(version.path()))
      if (file.path().extension() == ".txt") files.push_back(file.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// The input's duration in whole seconds, read independently of the batch.
double DurationOf(const std::string& text) {
  return std::floor(TimeToSeconds(RegexCapture(text, "Duration: ", ".., start:")).value_or(0));
}

// The last time=HH:MM:SS.hh of the text; negative when there is none.
double LastProgressTime(const std::string& text) {
  double last = -1;
  for (size_t at = text.find("time="); at != std::string::npos; at = text.find("time=", at + 1)) {
    int h = 0, m = 0, s = 0, hundredths = 0;
    if (std::sscanf(text.c_str() + at, "time=%2d:%2d:%2d.%2d", &h, &m, &s, &hundredths) == 4)
      last = h * 3600 + m * 60 + s + hundredths / 100.0;
  }
  return last;
}

// Lines as the encoder ends them (CR or LF), each with its line end.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find_first_of("\r\n", start);
    const size_t next = end == std::string::npos ? text.size() : end + 1;
    lines.push_back(text.substr(start, next - start));
    start = next;
  }
  return lines;
}

// Everything the progress display writes.
struct Display {
  std::string lastTime, remaining, percent, title;
  double bar = 0;
  bool operator==(const Display&) const = default;
};
Display DisplayOf(const MainWindowState& s) {
  const ProgressLooks& p = s.progress;
  return {p.lastTime, p.remaining, p.percent, WindowTitle(s), p.barValue};
}
void PrintTo(const Display& d, std::ostream* out) {
  *out << "{lastTime=" << d.lastTime << " bar=" << d.bar << " remaining=" << d.remaining << " percent=" << d.percent
       << " title=" << d.title << "}";
}

// A one-file batch whose encoding run is under way, 3 seconds in, on a file
// that the capture describes: the encoder's report of its input is the same
// in the information run.
struct EncodingRun : BatchDriver<FakeWindow> {
  explicit EncodingRun(const std::string& capture) {
    Queue({Source("a.avi")});
    controller.Convert();
    CompleteInfoRuns(1, capture);
    Tick(3);
  }
};

TEST(EncoderCaptureRouting, AnyPieceBoundariesEndWhereLineByLineDeliveryEnds) {
  const std::vector<fs::path> files = EncodeCaptures();
  ASSERT_FALSE(files.empty());

  const std::vector<std::pair<const char*, std::function<size_t(std::mt19937&)>>> sizes = {
      {"1 byte", [](std::mt19937&) { return size_t{1}; }},
      {"1-16 bytes", [](std::mt19937& r) { return 1 + r() % 16; }},
      {"1-200 bytes", [](std::mt19937& r) { return 1 + r() % 200; }},
      {"4 KB", [](std::mt19937&) { return size_t{4096}; }},
      {"mostly small, sometimes 4 KB", [](std::mt19937& r) { return r() % 8 == 0 ? size_t{4096} : 1 + r() % 12; }},
  };

  for (const fs::path& file : files) {
    SCOPED_TRACE(file.string());
    const std::string text = ReadFileText(file.string());
    ASSERT_FALSE(text.empty());
    const double duration = DurationOf(text);

    EncodingRun byLines(text);
    ASSERT_EQ(byLines.state().progress.barMax, duration);
    for (const std::string& line : Lines(text)) byLines.runners.Output(line);
    const Display expected = DisplayOf(byLines.state());

    const double last = LastProgressTime(text);
    if (last >= 0) {
      EXPECT_EQ(LeadingNumber(expected.lastTime), last);
      EXPECT_GE(LeadingNumber(expected.percent), 99);
      EXPECT_LE(LeadingNumber(expected.percent), 100);
    } else {
      EXPECT_EQ(expected.lastTime, "");
    }

    for (const auto& [name, size] : sizes) {
      for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(std::string(name) + ", seed " + std::to_string(seed));
        std::mt19937 random(seed);
        EncodingRun run(text);
        double bar = run.state().progress.barValue;
        for (size_t at = 0; at < text.size();) {
          const size_t length = size(random);
          run.runners.Output(std::string_view(text).substr(at, length));
          at += length;
          ASSERT_GE(run.state().progress.barValue, bar) << "at " << at;
          bar = run.state().progress.barValue;
        }
        EXPECT_EQ(DisplayOf(run.state()), expected);
      }
    }
  }
}

}  // namespace
}  // namespace vantreo::test
