// "vantreo --watch" with an encoder stand-in (watch_encoder.cpp: the real
// encoder's report and MP4 of a one-second clip, at once), so that what is
// measured is the watch's own cost:
//
//   delay  a file written and closed in the watched folder, one at a time:
//          from its close to its encoder's start (the stand-in's log), with
//          the default stability wait; goal under 2 s plus that wait
//   load   10,000 small files landing over time (100 every 0.5 s): the
//          watching program's resident memory and CPU time from /proc while
//          they land and are converted, then while it is idle (rescans
//          included); goals: memory flat, idle CPU under 1 %
//
// Usage: watch_bench [--files=N] [--delays=N]   (defaults 10000 and 20)

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr double kDefaultStableSeconds = 3;  // the program's own default
constexpr double kGoalDelayAboveWait = 2;
constexpr double kGoalIdleCpuPercent = 1;
constexpr double kLoadStableSeconds = 1;
constexpr int kLoadRescanSeconds = 10;
constexpr int kFilesPerLanding = 100;
constexpr auto kLandingPause = 500ms;
constexpr auto kIdleTime = 30s;
constexpr auto kCeiling = 600s;

// Gives an empty text when the program cannot start or is not done within 120 s. The exit status
// is not passed on, so callers judge success by what was produced.
std::string Run(const QString& program, const QStringList& arguments, bool errors) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(120000)) return {};
  return (errors ? process.readAllStandardError() : process.readAllStandardOutput()).toStdString();
}

long long RealtimeNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// A file that does not exist yet reads as empty text, which lets the polling callers look before
// the log or the output has been created.
std::string FileText(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// What /proc says of a process: resident memory and CPU time of its own.
struct Usage {
  double residentMb = 0;
  double cpuSeconds = 0;
};

// Gives nothing once the process is gone or has no VmRSS line, as with one that has ended but is
// not yet reaped.
std::optional<Usage> UsageOf(qint64 pid) {
  const std::string status = FileText("/proc/" + std::to_string(pid) + "/status");
  const std::string stat = FileText("/proc/" + std::to_string(pid) + "/stat");
  const std::size_t rss = status.find("VmRSS:");
  // The process name stands in parentheses and may itself hold blanks or ')', so fields can only
  // be counted after the last one.
  const std::size_t close = stat.rfind(')');
  if (rss == std::string::npos || close == std::string::npos) return std::nullopt;
  Usage usage;
  // The 6 skips "VmRSS:", and strtod skips the blanks after it. The kernel gives kB, so 51200
  // becomes 50 MB.
  usage.residentMb = std::strtod(status.c_str() + rss + 6, nullptr) / 1024;
  // After the name: state is field 3, utime 14 and stime 15.
  std::istringstream fields(stat.substr(close + 2));
  std::string field;
  double ticks = 0;
  // Counting begins at 3 because the text now starts with the state. Stopping at 15 leaves out the
  // next two fields, the CPU time of waited-for children, so the encoders are not charged to the
  // watch.
  for (int number = 3; number <= 15 && fields >> field; ++number)
    if (number >= 14) ticks += std::strtod(field.c_str(), nullptr);
  // Ticks become seconds: at 100 ticks a second, 250 ticks are 2.5 s.
  usage.cpuSeconds = ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
  return usage;
}

// The stand-in's log: the start of each encoding run, by source.
std::map<std::string, long long> EncodingStarts(const fs::path& log) {
  std::map<std::string, long long> starts;
  std::istringstream lines(FileText(log));
  for (std::string line; std::getline(lines, line);) {
    const std::size_t space = line.find(' ');
    // Splits at the first blank only, so a source such as "file 12.mkv" stays whole, and atoll
    // stops at that same blank. emplace keeps the first start if a source is encoded again.
    if (space != std::string::npos) starts.emplace(line.substr(space + 1), std::atoll(line.c_str()));
  }
  return starts;
}

// Counts matches that do not overlap. The part must not be empty, or the search would never move
// forward.
std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

class Bench {
 public:
  // Only the path is kept. The caller's QTemporaryDir removes the folder when destroyed, so it has
  // to outlive the bench.
  explicit Bench(const QTemporaryDir& folder) : root_(folder.path().toStdString()) {}

  bool Prepare() {
    for (const char* made : {"standin", "config/Vantreo", "clip"}) fs::create_directories(root_ / made);
    std::ofstream(root_ / "config/Vantreo/Vantreo.ini") << "[Config]\nLanguage=English\n";
    const QString clip = QString::fromStdString((root_ / "clip/clip.mkv").string());
    const QString mp4 = QString::fromStdString((root_ / "clip/clip.mp4").string());
    Run("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25:duration=1", "-f", "lavfi",
                   "-i", "sine=duration=1", "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a",
                   "aac", "-shortest", clip},
        true);
    // Repackages the streams without encoding them again, so this is cheap after the run above.
    Run("ffmpeg", {"-v", "error", "-y", "-i", clip, "-c", "copy", "-movflags", "+faststart", mp4}, true);
    // With no output named, ffmpeg prints its report to standard error and exits with a failure
    // status, which is expected here.
    std::ofstream(root_ / "clip/report.txt") << Run("ffmpeg", {"-hide_banner", "-i", clip}, true);
    clipBytes_ = FileText(root_ / "clip/clip.mkv");
    // The copy is named "ffmpeg" so that a PATH search finds it. The runs above still reach the
    // real one, as PATH is changed only in the watch's own environment.
    fs::copy_file(WATCH_ENCODER, root_ / "standin/ffmpeg");
    // Failed runs show up here, as an empty clip, an empty report or a missing MP4.
    return !clipBytes_.empty() && fs::file_size(root_ / "clip/report.txt") > 0 && fs::exists(mp4.toStdString());
  }

  // A watch of a fresh folder of its own.
  bool StartWatch(const std::string& name, std::optional<double> stableSeconds, std::optional<int> rescanSeconds) {
    in_ = root_ / name / "in";
    out_ = root_ / name / "out";
    log_ = root_ / name / "encodings.log";
    fs::create_directories(in_);
    fs::create_directories(out_);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("PATH", QString::fromStdString((root_ / "standin").string()) + ":" + environment.value("PATH"));
    environment.insert("XDG_CONFIG_HOME", QString::fromStdString((root_ / "config").string()));
    environment.insert("XDG_STATE_HOME", QString::fromStdString((root_ / name / "state").string()));
    environment.insert("HOME", QString::fromStdString((root_ / name).string()));
    environment.insert("WATCH_BENCH_REPORT", QString::fromStdString((root_ / "clip/report.txt").string()));
    environment.insert("WATCH_BENCH_OUTPUT", QString::fromStdString((root_ / "clip/clip.mp4").string()));
    environment.insert("WATCH_BENCH_LOG", QString::fromStdString(log_.string()));
    // Without a value the variable is not set here, which is how the delay round gets the
    // program's default wait.
    if (stableSeconds) environment.insert("VANTREO_WATCH_STABLE_SECONDS", QString::number(*stableSeconds));
    if (rescanSeconds) environment.insert("VANTREO_WATCH_RESCAN_SECONDS", QString::number(*rescanSeconds));
    program_ = std::make_unique<QProcess>();
    program_->setProcessEnvironment(environment);
    // Output goes to a file, not a pipe, so it can be read again from the start at each poll and
    // never has to be drained.
    output_ = root_ / name / "stream.json";
    program_->setStandardOutputFile(QString::fromStdString(output_.string()));
    program_->setStandardErrorFile(QProcess::nullDevice());
    program_->start(VANTREO_PROGRAM, {"--watch", QString::fromStdString(in_.string()), "--to",
                                      QString::fromStdString(out_.string()), "--progress=json", "--jobs", "4"});
    if (!program_->waitForStarted()) return false;
    // A program that exits early also ends this wait, hence the exit status in the message below.
    if (WaitUntil([&] { return FileText(output_).find("\"watch_started\"") != std::string::npos; })) return true;
    std::fprintf(stderr, "the watch did not start (status %d):\n%s", program_->exitCode(), FileText(output_).c_str());
    return false;
  }

  // A clean stop must end within 60 s with status 128 + 15 = 143; anything else fails the round.
  bool StopWatch() {
    kill(static_cast<pid_t>(program_->processId()), SIGTERM);
    const bool ended = program_->waitForFinished(60000);
    std::printf("  the watch ended with status %d after SIGTERM\n", program_->exitCode());
    return ended && program_->exitCode() == 128 + SIGTERM;
  }

  // The temporary stream is destroyed at the end of the statement, so the file is already closed
  // when this returns. Delays relies on that for its time stamp.
  void Land(const std::string& name, const std::string& bytes) {
    std::ofstream(in_ / name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  // Polls until the condition holds; false means that the ceiling passed or the program ended
  // first. StartWatch must have set the process before.
  bool WaitUntil(const std::function<bool()>& done) const {
    const auto end = std::chrono::steady_clock::now() + kCeiling;
    while (!done()) {
      // QProcess learns of its process's end from the event loop.
      QCoreApplication::processEvents();
      if (std::chrono::steady_clock::now() > end || program_->state() == QProcess::NotRunning) return false;
      std::this_thread::sleep_for(10ms);
    }
    return true;
  }

  bool Delays(int count) {
    if (!StartWatch("delay", std::nullopt, std::nullopt)) return false;
    std::vector<double> delays;
    for (int i = 0; i < count; ++i) {
      const std::string name = "clip" + std::to_string(i) + ".mkv";
      Land(name, clipBytes_);
      const long long closed = RealtimeNanoseconds();
      const std::string source = (in_ / name).string();
      std::map<std::string, long long> starts;
      // The condition leaves the log it last read in starts, ready for the subtraction below. The
      // 10 ms poll adds nothing to the delay, because the start time comes from the log.
      if (!WaitUntil([&] { return (starts = EncodingStarts(log_)).count(source) > 0; })) return false;
      delays.push_back(static_cast<double>(starts[source] - closed) / 1e9);
    }
    std::sort(delays.begin(), delays.end());
    // With an even count this takes the upper of the two middle values: for 20 delays, index 10,
    // the 11th. The count is at least 1, so neither access runs past the end.
    const double median = delays[delays.size() / 2], longest = delays.back();
    std::printf("delay from a file's close to its encoder's start, %d files one at a time:\n", count);
    std::printf("  stability wait %.1f s (the default)\n", kDefaultStableSeconds);
    std::printf("  median %.3f s, shortest %.3f s, longest %.3f s; above the wait: median %.3f s, longest %.3f s\n",
                median, delays.front(), longest, median - kDefaultStableSeconds, longest - kDefaultStableSeconds);
    std::printf("  goal: under %.1f s plus the wait: %s\n", kGoalDelayAboveWait,
                longest < kDefaultStableSeconds + kGoalDelayAboveWait ? "met" : "NOT met");
    return StopWatch();
  }

  bool Load(int files) {
    if (!StartWatch("load", kLoadStableSeconds, kLoadRescanSeconds)) return false;
    const qint64 pid = program_->processId();
    const std::string small(4096, 'v');
    std::printf("load: %d small files (4 KiB) landing, %d every %lld ms; stability wait %.1f s, rescan every %d s,\n"
                "      4 encoders at once (the stand-in); the watching program's own memory and CPU from /proc\n",
                files, kFilesPerLanding, static_cast<long long>(kLandingPause.count()), kLoadStableSeconds,
                kLoadRescanSeconds);
    std::printf("  %8s %10s %10s %12s %12s\n", "landed", "converted", "RSS MB", "CPU % span", "seconds");
    const std::optional<Usage> first = UsageOf(pid);
    if (!first) return false;
    std::printf("  %8d %10d %10.1f %12s %12s\n", 0, 0, first->residentMb, "-", "0");
    const auto start = std::chrono::steady_clock::now();
    Usage last = *first;
    auto lastTime = start;
    int landed = 0;
    std::vector<double> rss;
    // Each row's CPU share covers only the span since the previous row, so last and lastTime move
    // on with every report. A process that can no longer be read gives no row.
    const auto report = [&](int converted) {
      const std::optional<Usage> now = UsageOf(pid);
      if (!now) return;
      const auto time = std::chrono::steady_clock::now();
      const double span = std::chrono::duration<double>(time - lastTime).count();
      std::printf("  %8d %10d %10.1f %12.2f %12.1f\n", landed, converted, now->residentMb,
                  100 * (now->cpuSeconds - last.cpuSeconds) / span,
                  std::chrono::duration<double>(time - start).count());
      rss.push_back(now->residentMb);
      last = *now;
      lastTime = time;
    };
    // Counts over the whole output each time, so the figure is a running total.
    const auto converted = [&] { return static_cast<int>(Count(FileText(output_), "\"outcome\":\"converted\"")); };
    while (landed < files) {
      // landed advances inside this loop, so the last batch may be short: 250 files land as 100,
      // 100 and 50.
      for (int i = 0; i < kFilesPerLanding && landed < files; ++i, ++landed)
        Land("file " + std::to_string(landed) + ".mkv", small);
      // Reports at each fifth of the files: 10,000 give a row at every 2,000. Below five files the
      // step is 1, which avoids a remainder by zero.
      if (landed % (files / 5 > 0 ? files / 5 : 1) == 0) report(converted());
      std::this_thread::sleep_for(kLandingPause);
    }
    if (!WaitUntil([&] { return converted() >= files; })) {
      std::printf("  not every file was converted: %d of %d\n", converted(), files);
      return false;
    }
    report(converted());
    // Closes the busy span and opens the idle one, so it is read right before the sleep.
    const std::optional<Usage> busy = UsageOf(pid);
    const double busySeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::this_thread::sleep_for(kIdleTime);
    const std::optional<Usage> idle = UsageOf(pid);
    if (!busy || !idle) return false;
    // Over 30 s, 0.15 s of CPU is 0.5 %.
    const double idlePercent = 100 * (idle->cpuSeconds - busy->cpuSeconds) / std::chrono::duration<double>(kIdleTime).count();
    std::printf("  while files landed and were converted: %.2f s of CPU in %.1f s (%.2f %%, %.3f ms a file)\n",
                busy->cpuSeconds - first->cpuSeconds, busySeconds,
                100 * (busy->cpuSeconds - first->cpuSeconds) / busySeconds,
                1000 * (busy->cpuSeconds - first->cpuSeconds) / files);
    std::printf("  idle for %lld s afterwards (%lld rescans of the %d files): %.3f %% CPU; RSS %.1f MB\n",
                static_cast<long long>(kIdleTime.count()), static_cast<long long>(kIdleTime.count() / kLoadRescanSeconds),
                files, idlePercent, idle->residentMb);
    // A single report has nothing to compare with, so growth is then given as 0.
    const double growth = rss.size() > 1 ? (rss.back() - rss.front()) / (files / 1000.0) : 0;
    std::printf("  memory: %.1f MB at the first report, %.1f MB at the end: %.3f MB for each 1000 files\n",
                rss.front(), rss.back(), growth);
    std::printf("  goal: idle CPU under %.0f %%: %s\n", kGoalIdleCpuPercent,
                idlePercent < kGoalIdleCpuPercent ? "met" : "NOT met");
    return StopWatch();
  }

 private:
  // root_ stays for the whole run; StartWatch sets the other paths anew for each round.
  fs::path root_, in_, out_, log_, output_;
  std::string clipBytes_;
  // Destroying a QProcess kills a program still running, so a round that returns early leaves no
  // watch behind.
  std::unique_ptr<QProcess> program_;
};

// The first match wins. Zero, negative or unreadable numbers become 1, which keeps the divisions
// and the median valid.
int Option(int argc, char** argv, const char* name, int otherwise) {
  const std::string prefix = std::string(name) + "=";
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], prefix.c_str(), prefix.size()) == 0) return std::max(1, std::atoi(argv[i] + prefix.size()));
  return otherwise;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // Line buffering makes each row appear at once even when the output goes to a file or a pipe.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const int files = Option(argc, argv, "--files", 10000);
  const int delays = Option(argc, argv, "--delays", 20);
  QTemporaryDir folder;
  if (!folder.isValid()) return 1;
  // Declared after the folder and so destroyed before it: the watch is gone before its files are
  // removed.
  Bench bench(folder);
  std::printf("program: %s\n", VANTREO_PROGRAM);
  if (!bench.Prepare()) {
    std::fprintf(stderr, "the clip, its report or its MP4 could not be made with ffmpeg\n");
    return 1;
  }
  if (!bench.Delays(delays)) {
    std::fprintf(stderr, "the delay round failed\n");
    return 1;
  }
  if (!bench.Load(files)) {
    std::fprintf(stderr, "the load round failed\n");
    return 1;
  }
  return 0;
}
