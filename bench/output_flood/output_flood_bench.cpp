// What an encoder that prints without end costs the program: one batch of
// one file through the core's batch with the Qt runner, on a Qt event loop in
// this process, while the encoder stand-in (flood_encoder.cpp) prints 2 GB of
// warning lines in its encoding run. Prints the bytes printed and received,
// the wall time, the peak memory of this process and the longest stall of
// the event loop, seen by a 10 ms timer.
//
//   output_flood_bench [GB]

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "core/batch/batch.h"
#include "platform/files/posix_file_identities.h"
#include "platform/files/posix_temporary_outputs.h"
#include "platform/processes/qt_alarms.h"
#include "platform/processes/qt_runner.h"

namespace vantreo {
namespace {

constexpr double kDefaultGigabytes = 2;
constexpr int kProbeMs = 10;
constexpr double kRssGoalMb = 60;
constexpr long long kStallGoalMs = 100;

// A field of /proc/self/status in megabytes ("VmHWM", "VmRSS").
double StatusMegabytes(const std::string& field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(field + ":", 0) == 0) return std::strtod(line.c_str() + field.size() + 1, nullptr) / 1024;
  return -1;
}

// Counts the console text of every run on its way to the batch.
class CountingRunnerFactory : public RunnerFactory {
 public:
  explicit CountingRunnerFactory(std::string programFolder) : inner_(std::move(programFolder)) {}

  std::unique_ptr<Runner> CreateRunner(RunnerListener& listener) override {
    return std::make_unique<CountingRunner>(inner_, listener, received_);
  }

  std::uint64_t received() const { return received_; }

 private:
  class CountingListener : public RunnerListener {
   public:
    CountingListener(RunnerListener& inner, std::uint64_t& received) : inner_(inner), received_(received) {}
    // The batch may release the runner, and this listener with it, from
    // inside either call: nothing is touched after it.
    void RunOutput(std::string_view piece) override {
      received_ += piece.size();
      inner_.RunOutput(piece);
    }
    void RunCompleted(const std::string& report, const RunEnd& end) override { inner_.RunCompleted(report, end); }

   private:
    RunnerListener& inner_;
    std::uint64_t& received_;
  };

  class CountingRunner : public Runner {
   public:
    CountingRunner(QtRunnerFactory& factory, RunnerListener& listener, std::uint64_t& received)
        : listener_(listener, received), runner_(factory.CreateRunner(listener_)) {}
    std::optional<CommandError> Run(const CommandLine& command) override { return runner_->Run(command); }
    void WhenEnded(std::function<void()> task) override { runner_->WhenEnded(std::move(task)); }

   private:
    CountingListener listener_;
    std::unique_ptr<Runner> runner_;  // goes before the listener it reports to
  };

  QtRunnerFactory inner_;
  std::uint64_t received_ = 0;
};

class Recorder : public BatchListener {
 public:
  // One source whose output is replaced without a question: nothing is asked.
  void AskExistingOutput(const std::string&) override {}
  void EncodingStarted(const std::vector<Job>&, std::size_t) override {}
  void EncodingProgress(const std::vector<Job>&, std::size_t, const std::vector<double>&) override {}
  void EncodingEnded(const std::vector<Job>&, std::size_t) override {}
  void BatchStopped(StopReason, const std::string& path) override { End("stopped before encoding: " + path); }
  void JobRefused(const std::vector<Job>& jobs, std::size_t index) override {
    outcome = "refused: " + jobs[index].source;
  }
  void BatchFinished(const std::vector<Job>& jobs) override {
    End(jobs.front().outcome == JobOutcome::Converted ? "converted" : "failed");
  }
  void CommandRefused(const CommandError& error) override { End("command refused: " + error.description); }

  std::string outcome;
  bool ended = false;

 private:
  void End(const std::string& text) {
    outcome = text;
    ended = true;
    QCoreApplication::quit();
  }
};

int Measure(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  const double gigabytes = argc > 1 ? std::strtod(argv[1], nullptr) : kDefaultGigabytes;
  const auto bytes = static_cast<std::uint64_t>(gigabytes * 1e9);

  QTemporaryDir temporary;
  const std::filesystem::path folder = temporary.path().toStdString();
  const std::filesystem::path programs = folder / "bin";
  std::filesystem::create_directories(programs);
  std::filesystem::create_directories(folder / "out");
  std::filesystem::copy_file(FLOOD_ENCODER, programs / "ffmpeg");
  std::ofstream(folder / "source.avi") << "a source the stand-in reports on\n";
  qputenv("PATH", QByteArray::fromStdString(programs.string()) + ":" + qgetenv("PATH"));
  qputenv("OUTPUT_FLOOD_REPORT", INFORMATION_REPORT);
  qputenv("OUTPUT_FLOOD_BYTES", QByteArray::number(static_cast<qulonglong>(bytes)));

  CountingRunnerFactory runners(programs.string());
  QtAlarmFactory alarms;
  PosixFileIdentities identities;
  PosixTemporaryOutputs outputs;
  Recorder recorder;
  // The flood prints no progress line: the stall limit must outlast it.
  Batch batch(BatchPorts{runners, alarms, identities, outputs}, recorder,
              BatchLimits{std::chrono::milliseconds(600000), std::chrono::milliseconds(3600000)});
  BatchRequest request;
  request.sources = {(folder / "source.avi").string()};
  request.destination = (folder / "out").string() + "/";
  request.existingOutputs = ExistingOutputs::Replace;

  QElapsedTimer clock;
  qint64 lastTick = -1, longestStall = 0;
  QTimer probe;
  probe.setTimerType(Qt::PreciseTimer);
  QObject::connect(&probe, &QTimer::timeout, &probe, [&] {
    const qint64 now = clock.elapsed();
    if (lastTick >= 0) longestStall = std::max(longestStall, now - lastTick);
    lastTick = now;
  });

  const double rssBefore = StatusMegabytes("VmHWM");
  clock.start();
  probe.start(kProbeMs);
  QTimer::singleShot(0, &probe, [&] { batch.StartBatch(request); });
  if (!recorder.ended) QCoreApplication::exec();
  const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
  probe.stop();
  const double peak = StatusMegabytes("VmHWM");

  std::printf("output flood: one encoding run printing %.1f GB of warning lines\n", static_cast<double>(bytes) / 1e9);
  std::printf("  bytes printed by the encoder: %llu, reached the batch: %llu (information report included)\n",
              static_cast<unsigned long long>(bytes), static_cast<unsigned long long>(runners.received()));
  std::printf("  wall time:                 %.1f s (%.0f MB/s)\n", seconds, static_cast<double>(bytes) / 1e6 / seconds);
  std::printf("  peak RSS (VmHWM):          %.1f MB, %.1f MB before the batch   goal <= %.0f MB: %s\n", peak,
              rssBefore, kRssGoalMb, peak <= kRssGoalMb ? "met" : "MISSED");
  std::printf("  longest event-loop stall:  %lld ms (%d ms timer)               goal <= %lld ms: %s\n",
              static_cast<long long>(longestStall), kProbeMs, kStallGoalMs,
              longestStall <= kStallGoalMs ? "met" : "MISSED");
  std::printf("  batch: %s\n", recorder.outcome.c_str());
  return recorder.outcome == "converted" ? 0 : 1;
}

}  // namespace
}  // namespace vantreo

int main(int argc, char** argv) { return vantreo::Measure(argc, argv); }
