// Real encoder console text, delivered in pieces of every size: whatever the
// piece boundaries, the times read are those of reading the text line by
// line, and the bar never moves backwards on the way.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/media/media_info.h"
#include "core/progress/progress_reader.h"
#include "core/progress/progress_view.h"

namespace vantreo {
namespace {

namespace fs = std::filesystem;
using Times = std::vector<double>;

// Takes only the .txt files lying directly in a version folder, not deeper ones or files beside
// those folders. A directory iterator promises no order, so the list is sorted to run the captures
// in the same sequence everywhere.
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

// Binary mode keeps every CR and LF as captured, which the line splitting depends on. A file that
// cannot be opened gives an empty string, and the test refuses that.
std::string ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// The last time=HH:MM:SS.hh of the text, read independently of the reader;
// negative when there is none.
double LastProgressTime(const std::string& text) {
  double last = -1;
  for (size_t at = text.find("time="); at != std::string::npos; at = text.find("time=", at + 1)) {
    int h = 0, m = 0, s = 0, hundredths = 0;
    // All four fields must match, so time=N/A or a negative time leaves the earlier value
    // standing. For time=00:00:20.50 the sum is 20 + 50 / 100.0 = 20.5.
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
    // One past the line end, so the pieces joined give the text again and start grows on every
    // turn. A CR LF pair yields the line with its CR, then a piece holding the LF alone.
    const size_t next = end == std::string::npos ? text.size() : end + 1;
    lines.push_back(text.substr(start, next - start));
    start = next;
  }
  return lines;
}

TEST(EncoderCaptureProgress, AnyPieceBoundariesGiveTheTimesOfLineByLineReading) {
  const std::vector<fs::path> files = EncodeCaptures();
  ASSERT_GE(files.size(), 12u) << "the encode captures of every encoder version";

  // Each size must be at least 1, or the feeding loop below would never advance. The fixed sizes
  // ignore the generator, so they cut the text alike for every seed.
  const std::vector<std::pair<const char*, std::function<size_t(std::mt19937&)>>> sizes = {
      {"1 byte", [](std::mt19937&) { return size_t{1}; }},
      {"1-16 bytes", [](std::mt19937& r) { return 1 + r() % 16; }},
      {"1-200 bytes", [](std::mt19937& r) { return 1 + r() % 200; }},
      {"4 KB", [](std::mt19937&) { return size_t{4096}; }},
      {"mostly small, sometimes 4 KB", [](std::mt19937& r) { return r() % 8 == 0 ? size_t{4096} : 1 + r() % 12; }},
  };

  int withProgress = 0;
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.string());
    const std::string text = ReadFile(file);
    ASSERT_FALSE(text.empty());
    // The bar's maximum as the batch sets it: the source's duration in whole seconds.
    const std::optional<MediaInfo> media = ParseMediaInfo(text);
    const float max = static_cast<float>(media ? media->durationSeconds : 0);

    ProgressReader byLines;
    Times expected;
    for (const std::string& line : Lines(text)) {
      const Times some = byLines.Feed(line);
      expected.insert(expected.end(), some.begin(), some.end());
    }

    const double last = LastProgressTime(text);
    if (last >= 0) {
      ++withProgress;
      ASSERT_FALSE(expected.empty());
      EXPECT_EQ(expected.back(), last);
      // The last position can run past a maximum kept in whole seconds, so it is capped: 20.5
      // against 20 counts as 20, which is 100%. With a maximum of 0 the capped position is 0 and
      // no rates are shown, so a capture with progress must also have a readable duration.
      const ProgressUpdate update = ComputeProgress(std::min<double>(expected.back(), max), max, 0, 3);
      ASSERT_TRUE(update.ratesShown);
      EXPECT_GE(update.percent, 99);
      EXPECT_LE(update.percent, 100);
    } else {
      // A rate without a time on its line reads as 0, so zeros may appear here although the text
      // holds no clock time.
      EXPECT_TRUE(expected.empty() || std::all_of(expected.begin(), expected.end(), [](double t) { return t == 0; }));
    }

    for (const auto& [name, size] : sizes) {
      for (unsigned seed : {1u, 2u, 3u}) {
        std::mt19937 random(seed);
        ProgressReader reader;
        Times times;
        float bar = 0;
        for (size_t at = 0; at < text.size();) {
          const size_t length = size(random);
          const Times some = reader.Feed(text.substr(at, length));
          at += length;
          times.insert(times.end(), some.begin(), some.end());
          const float before = bar;
          // Each result is the starting bar of the next call, so the checks below see the net
          // effect of all times in one piece.
          for (const double t : some) bar = static_cast<float>(ComputeProgress(t, max, bar, 3).barValue);
          ASSERT_GE(bar, before) << name << " at " << at;
          ASSERT_LE(bar, std::max(max, 0.0f)) << name << " at " << at;
        }
        // Compares count, order and exact values, so a time lost or read twice at a piece boundary
        // fails.
        EXPECT_EQ(times, expected) << name << " seed " << seed;
      }
    }
  }
  // Keeps the test from passing on captures that skip the progress branch.
  EXPECT_GE(withProgress, 10);
}

}  // namespace
}  // namespace vantreo
