// Prints the throughput of ParseMediaInfo and RegexCapture on every captured
// information report and on synthetic reports of 1, 5 and 10 MB, so that a
// cost growing faster than the input shows as falling MB/s.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/media/media_info.h"
#include "core/text/marker_capture.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// Runs work until at least 0.2 s have passed; returns MB/s over bytes per run.
double Throughput(size_t bytes, const std::function<size_t()>& work) {
  size_t runs = 0;
  size_t sink = 0;
  const auto start = Clock::now();
  std::chrono::duration<double> elapsed{};
  do {
    sink += work();
    ++runs;
    elapsed = Clock::now() - start;
  } while (elapsed.count() < 0.2);
  if (sink == 0) {
    std::printf("(empty results)\n");
  }
  return static_cast<double>(bytes) * runs / elapsed.count() / 1e6;
}

// A report whose stream lines come after `size` bytes of metadata lines that
// hold ", ", " tb", "Video: " and "Duration: " without ever completing a match.
std::string MetadataReport(size_t size) {
  const std::string filler =
      "    comment         : Video: holiday tb, part 1 - Duration: long, start later\n";
  std::string report;
  report.reserve(size + 400);
  while (report.size() < size) {
    report += filler;
  }
  report +=
      "  Duration: 00:01:23.45, start: 0.000000, bitrate: 800 kb/s\r\n"
      "  Stream #0:0[0x1](und): Video: h264 (High) (avc1 / 0x31637661), yuv420p(tv, bt709, "
      "progressive), 1920x1080 [SAR 1:1 DAR 16:9], 5386 kb/s, 29.97 fps, 29.97 tbr, 30k tbn "
      "(default)\n      displaymatrix: rotation of -90.00 degrees\n";
  return report;
}

// One line without any line break: the start marker at its front, the end
// marker nowhere.
std::string OneLongLine(size_t size) {
  std::string line = "Duration: ";
  line.reserve(size);
  while (line.size() < size) {
    line += "00:00:00.00, begin: ";
  }
  return line;
}

void Report(const char* what, size_t bytes, const std::function<size_t()>& work) {
  std::printf("  %-44s %9.2f MB  %9.1f MB/s\n", what, bytes / 1e6, Throughput(bytes, work));
}

}  // namespace

int main() {
  const std::filesystem::path folder =
      std::filesystem::path(VANTREO_FIXTURES_DIR) / "encoder" / "info";
  std::vector<std::string> reports;
  size_t total = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (entry.path().extension() == ".txt") {
      reports.push_back(ReadFile(entry.path()));
      total += reports.back().size();
    }
  }
  std::printf("Captured information reports: %zu files, %zu bytes\n", reports.size(), total);
  Report("ParseMediaInfo, all reports", total, [&] {
    size_t n = 0;
    for (const auto& r : reports) n += vantreo::ParseMediaInfo(r).has_value() ? 2 : 1;
    return n;
  });
  Report("RegexCapture Duration, all reports", total, [&] {
    size_t n = 0;
    for (const auto& r : reports) n += vantreo::RegexCapture(r, "Duration: ", ".., start:").size();
    return n;
  });

  std::printf("Synthetic reports (MB/s should stay level as the size grows)\n");
  for (size_t megabytes : {1, 5, 10}) {
    const size_t size = megabytes * 1000 * 1000;
    const std::string report = MetadataReport(size);
    const std::string line = OneLongLine(size);
    char label[64];
    std::snprintf(label, sizeof label, "ParseMediaInfo, %zu MB report", megabytes);
    Report(label, report.size(), [&] { return vantreo::ParseMediaInfo(report).has_value() ? std::size_t{1} : 0; });
    std::snprintf(label, sizeof label, "RegexCapture \", \" .. \" tb\", %zu MB report", megabytes);
    Report(label, report.size(), [&] { return vantreo::RegexCapture(report, ", ", " tb").size(); });
    std::snprintf(label, sizeof label, "RegexCapture \" .PAR\" end, %zu MB report", megabytes);
    Report(label, report.size(),
           [&] { return vantreo::RegexCapture(report, "Video: ", " .PAR").size(); });
    std::snprintf(label, sizeof label, "RegexCapture, %zu MB single line", megabytes);
    Report(label, line.size(),
           [&] { return vantreo::RegexCapture(line, "Duration: ", ".., start:").size(); });
  }
  return 0;
}
