// Real encoder console text, delivered in pieces of every size: whatever the
// piece boundaries, the display ends where reading the text line by line ends,
// and the bar never moves backwards on the way.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "lang/text_lookup.h"
#include "looks_program.h"
#include "progress/progress_tracker.h"
#include "progress/regex_capture.h"
#include "progress/time_text.h"
#include "progress_display.h"

namespace vantreo {
namespace {

namespace fs = std::filesystem;
using testing::LooksProgram;
using testing::ProgressDisplay;

// Walks two levels: a folder per encoder version, then the .txt files in it. Directory order is
// unspecified, so the paths are sorted to give the same sequence on each run.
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

// The bar maximum the job driver would set: the input's duration in whole seconds.
float DurationOf(const std::string& text) {
  // The fraction is dropped, so 12.96 seconds gives 12. Text without a readable duration gives 0.
  return static_cast<float>(std::floor(TimeToSeconds(RegexCapture(text, "Duration: ", ".., start:")).value_or(0)));
}

// The last time=HH:MM:SS.hh of the text, read independently of the tracker;
// negative when there is none.
double LastProgressTime(const std::string& text) {
  double last = -1;
  for (size_t at = text.find("time="); at != std::string::npos; at = text.find("time=", at + 1)) {
    int h = 0, m = 0, s = 0, hundredths = 0;
    // All four numbers must be read, so "time=N/A" is passed over and the earlier value stays.
    // "time=00:01:02.50" gives 62.5.
    if (std::sscanf(text.c_str() + at, "time=%2d:%2d:%2d.%2d", &h, &m, &s, &hundredths) == 4)
      last = h * 3600 + m * 60 + s + hundredths / 100.0;
  }
  return last;
}

// Lines as the encoder ends them (CR or LF), each with its line end.
std::vector<std::string> Lines(const std::string& text) {
  // Joining the pieces gives the text back unchanged. CR LF is cut between its two characters, so
  // the LF arrives as a piece of its own, and a last line without an end is kept.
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

// Puts a fresh program into the conversion phase. The elapsed time is the same fixed number in
// each run, so differences between two displays can come only from how the text was cut.
struct EncodingRun {
  LooksProgram lp;
  explicit EncodingRun(float max) {
    lp.p.shared.JobPhase = kPhaseConversion;
    lp.p.form.pBar.max = max;
    lp.p.shared.ElapsedSeconds = 3;
  }
};

TEST(EncoderCaptureProgress, AnyPieceBoundariesEndWhereLineByLineReadingEnds) {
  const std::vector<fs::path> files = EncodeCaptures();
  // Guards against a missing or thinned-out fixture folder, with which the loops below would prove
  // little.
  ASSERT_GE(files.size(), 12u) << "the encode captures of every encoder version";

  // Each entry names a way to choose the next piece length. The result must be at least 1, or the
  // feeding loop below would not advance.
  const std::vector<std::pair<const char*, std::function<size_t(std::mt19937&)>>> sizes = {
      {"1 byte", [](std::mt19937&) { return size_t{1}; }},
      {"1-16 bytes", [](std::mt19937& r) { return 1 + r() % 16; }},
      {"1-200 bytes", [](std::mt19937& r) { return 1 + r() % 200; }},
      {"4 KB", [](std::mt19937&) { return size_t{4096}; }},
      {"mostly small, sometimes 4 KB", [](std::mt19937& r) { return r() % 8 == 0 ? size_t{4096} : 1 + r() % 12; }},
  };

  int withProgress = 0;
  for (const fs::path& file : files) {
    const std::string text = ReadFileText(file.string());
    ASSERT_FALSE(text.empty()) << file;
    const float max = DurationOf(text);

    // The reference run: the same tracker, fed one line at a time. Later runs are compared with
    // its final display.
    EncodingRun byLines(max);
    for (const std::string& line : Lines(text)) ParseProgress(byLines.lp.p, line);
    const ProgressDisplay expected = ProgressDisplay::Of(byLines.lp.p);

    const double last = LastProgressTime(text);
    if (last >= 0) {
      ++withProgress;
      // Ties the reference to a value read without the tracker, so an error common to all the runs
      // is still found.
      EXPECT_EQ(LeadingNumber(expected.txtTime), last) << file;
      // The percentage gets a range, as the last reported time need not equal the duration cut to
      // whole seconds.
      EXPECT_GE(LeadingNumber(expected.percent), 99) << file;
      EXPECT_LE(LeadingNumber(expected.percent), 100) << file;
    } else {
      EXPECT_EQ(expected.txtTime, "") << file;
    }

    for (const auto& [name, size] : sizes) {
      for (unsigned seed : {1u, 2u, 3u}) {
        // Fixed seeds make the random cuts repeatable, so the name and seed in a failure message
        // are enough to replay it.
        std::mt19937 random(seed);
        EncodingRun run(max);
        float bar = run.lp.p.form.pBar.value;
        for (size_t at = 0; at < text.size();) {
          const size_t length = size(random);
          // A piece may end inside a number, as in "time=00:0" followed by "1:02.50", so the
          // tracker has to carry unfinished text over to the next call. substr shortens the last
          // piece to what is left.
          ParseProgress(run.lp.p, text.substr(at, length));
          at += length;
          // Checked after each piece, because a bar that jumps back and then recovers would not
          // show in the final display. The position in the message is the end of the piece just
          // fed.
          ASSERT_GE(run.lp.p.form.pBar.value, bar) << file << " " << name << " at " << at;
          bar = run.lp.p.form.pBar.value;
        }
        EXPECT_EQ(ProgressDisplay::Of(run.lp.p), expected) << file << " " << name << " seed " << seed;
      }
    }
  }
  // Captures without a progress time take the other branch above; this makes sure that enough of
  // them really exercised the bar.
  EXPECT_GE(withProgress, 10);
}

}  // namespace
}  // namespace vantreo
