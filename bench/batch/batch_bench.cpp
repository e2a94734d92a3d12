// Cost of the program around the encoder, and how responsive it stays.
//
// Overhead: ten generated 3-second clips converted through the real program
// (batch, runner, Qt event loop, offscreen widgets) against the same twenty
// commands run back to back by a plain QProcess loop; median of three rounds
// each, as a ratio.
// Responsiveness: while one longer clip encodes, the largest lateness of the
// one-second elapsed-time tick and of a 50 ms probe timer.
// Several at once: eight 20-second 1280x720 clips with sound converted by the
// program's command line (the real program as a child process), one encoder
// at a time and as many side by side as the command line runs by default,
// taking turns for three rounds: the median wall times and their ratio, the
// SSIM of an output against its source scaled to the output's size, and the
// peak memory of the program itself (its own VmHWM, sampled; the encoders are
// its children and not counted). "batch_bench --jobs=2,3,8" also times those
// counts side by side.
// A new account: 200 small clips converted through the real window with a
// new account's settings (several files at once when the machine has more
// than two cores) against the same account with several at once turned off
// (and, where the default is one at a time, turned on), taking turns for
// three rounds: the median files per second of each and their ratio. Run it under "taskset -c 0-7" and "taskset -c 0,1" for eight
// and two cores.
// "batch_bench --parts=overhead,responsiveness,side-by-side,new-account"
// runs only those (default: all).

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/small_clips.h"
#include "bench/support/window_batch.h"
#include "core/batch/batch.h"
#include "core/batch/machine.h"
#include "core/media/encoder_command.h"
#include "platform/processes/machine_probe.h"
#include "platform/qt_program.h"
#include "ui/options/option_table.h"
#include "ui/options/option_table.h"
#include "ui/queue/queue_view.h"

namespace {

using vantreo::CommandLine;
using vantreo::QtProgram;

constexpr int kClips = 10;
constexpr int kRounds = 3;
constexpr double kClipSeconds = 3;
constexpr double kLongClipSeconds = 20;
constexpr int kProbeMs = 50;
constexpr int kTickMs = 1000;
constexpr qint64 kBatchTimeoutMs = 600000;

bool RunArguments(const CommandLine& command) {
  QStringList arguments;
  for (const std::string& argument : command.arguments) arguments << QString::fromStdString(argument);
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.setStandardInputFile(QProcess::nullDevice());
  process.start(QString::fromStdString(command.program), arguments);
  // Read as it comes, like the runner does, so that the pipe never fills.
  while (!process.waitForFinished(50)) {
    process.readAll();
    if (process.state() == QProcess::NotRunning) break;
  }
  process.readAll();
  return process.exitStatus() == QProcess::NormalExit;
}

bool MakeClip(const std::string& path, double seconds, const char* size) {
  const QString duration = QString::number(seconds);
  return RunArguments({"ffmpeg",
                       {"-v", "error", "-y", "-f", "lavfi", "-i",
                        QString("testsrc2=size=%1:rate=25:duration=%2").arg(size, duration).toStdString(), "-f",
                        "lavfi", "-i", QString("sine=frequency=440:duration=%1").arg(duration).toStdString(), "-c:v",
                        "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest", path}});
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Runs the batch of the queue through the program; milliseconds until the
// finished look, or -1 on a time-out.
double RunProgramBatch(QtProgram& program) {
  const vantreo::MainWindowController& c = program.controller();
  QElapsedTimer clock;
  clock.start();
  program.window().Run(&vantreo::MainWindowController::Convert);
  while (c.run().phase != vantreo::RunPhase::Finished) {
    if (clock.hasExpired(kBatchTimeoutMs)) return -1;
    // The elapsed-time tick wakes the wait at least once a second.
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  }
  return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

QtProgram* NewProgram(const std::string& destination) {
  auto* program = new QtProgram;
  vantreo::MainWindowController& c = program->controller();
  c.EditDestination(destination);
  c.SetOption(vantreo::WindowOption::Overwrite, false);
  c.SetOption(vantreo::WindowOption::ShowHowTo, false);
  program->window().BuildControls();
  program->window().show();
  return program;
}

// The two commands the program ran for each job: its information run, and
// its encoding run written straight to the output.
std::vector<CommandLine> CommandsOf(const vantreo::Batch& batch) {
  std::vector<CommandLine> commands;
  for (const vantreo::Job& job : batch.Jobs()) commands.push_back(vantreo::BuildInfoCommand(job.source));
  for (const vantreo::Job& job : batch.Jobs()) {
    vantreo::EncodeOptions options;
    options.input = job.source;
    options.capFrameRate = job.capsFrameRate;
    options.size = job.size;
    options.output = job.output;
    commands.push_back(vantreo::BuildEncodeCommand(options));
  }
  return commands;
}

void MeasureOverhead(const std::string& folder) {
  const std::string destination = folder + "/out/";
  std::filesystem::create_directories(destination);
  std::unique_ptr<QtProgram> program(NewProgram(destination));
  std::vector<std::string> clips;
  for (int i = 0; i < kClips; ++i) {
    clips.push_back(folder + "/clip" + std::to_string(i) + ".mkv");
    if (!MakeClip(clips.back(), kClipSeconds, "640x480")) {
      std::printf("cannot make clips with ffmpeg\n");
      return;
    }
  }
  program->window().Run(&vantreo::MainWindowController::AddDroppedSources, clips);

  std::vector<double> programMs, loopMs;
  for (int round = 0; round < kRounds; ++round) {
    programMs.push_back(RunProgramBatch(*program));
    // The same twenty commands the program ran, by a plain loop.
    const std::vector<CommandLine> commands = CommandsOf(program->controller().batch());
    QElapsedTimer clock;
    clock.start();
    for (const CommandLine& command : commands) RunArguments(command);
    loopMs.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
  }
  for (int round = 0; round < kRounds; ++round)
    std::printf("round %d: program %.0f ms, plain loop %.0f ms\n", round + 1, programMs[round], loopMs[round]);
  const double ratio = Median(programMs) / Median(loopMs);
  std::printf("batch overhead: %d clips of %.0f s, median program %.0f ms / median loop %.0f ms = %.3f (goal <= 1.03)\n",
              kClips, kClipSeconds, Median(programMs), Median(loopMs), ratio);
}

void MeasureResponsiveness(const std::string& folder) {
  const std::string destination = folder + "/resp/";
  std::filesystem::create_directories(destination);
  const std::string clip = folder + "/long.mkv";
  if (!MakeClip(clip, kLongClipSeconds, "1280x720")) return;
  std::unique_ptr<QtProgram> program(NewProgram(destination));
  const vantreo::MainWindowController& c = program->controller();
  program->window().Run(&vantreo::MainWindowController::AddDroppedSources, std::vector<std::string>{clip});

  auto* tick = program->window().findChild<QTimer*>(QStringLiteral("Timer"));
  QElapsedTimer clock;
  clock.start();
  qint64 lastTick = -1, lastProbe = -1, worstTick = 0, worstProbe = 0;
  int ticks = 0, probes = 0;
  const auto encoding = [&c] { return c.batch().Phase() == vantreo::BatchPhase::Conversion; };
  QObject context;
  QObject::connect(tick, &QTimer::timeout, &context, [&] {
    const qint64 now = clock.elapsed();
    if (encoding() && lastTick >= 0) {
      worstTick = std::max(worstTick, now - lastTick - kTickMs);
      ++ticks;
    }
    lastTick = encoding() ? now : -1;
  });
  QTimer probe;
  probe.setTimerType(Qt::PreciseTimer);
  QObject::connect(&probe, &QTimer::timeout, &context, [&] {
    const qint64 now = clock.elapsed();
    if (encoding() && lastProbe >= 0) {
      worstProbe = std::max(worstProbe, now - lastProbe - kProbeMs);
      ++probes;
    }
    lastProbe = encoding() ? now : -1;
  });
  probe.start(kProbeMs);
  const double ms = RunProgramBatch(*program);
  std::printf("responsiveness: one %.0f s 1280x720 clip encoded in %.0f ms\n", kLongClipSeconds, ms);
  std::printf("  one-second tick: %d intervals, largest delay %lld ms (goal < 30 ms)\n", ticks,
              static_cast<long long>(worstTick));
  std::printf("  50 ms probe:     %d intervals, largest delay %lld ms (goal < 30 ms)\n", probes,
              static_cast<long long>(worstProbe));
}

// --- Several at once ---------------------------------------------------------

constexpr int kSideBySideClips = 8;
constexpr double kSideBySideSeconds = 20;
constexpr const char* kSideBySideSize = "1280x720";
constexpr double kRatioGoal = 2.0;
constexpr double kPeakMemoryGoalMb = 60;
constexpr int kSampleMs = 20;

struct ProgramRun {
  double ms = -1;
  int exitStatus = -1;
  double peakMb = 0;  // the program's own high-water mark of resident memory
};

// The program's resident high-water mark in kB ("VmHWM:" of its status); 0
// once it has gone.
long HighWaterKb(qint64 pid) {
  QFile status(QStringLiteral("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  const QString text = QString::fromLatin1(status.readAll());
  const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("VmHWM:\\s*(\\d+) kB")).match(text);
  return match.hasMatch() ? match.captured(1).toLong() : 0;
}

// Runs the program with the arguments to its end, sampling its memory.
ProgramRun RunProgram(const QStringList& arguments) {
  ProgramRun run;
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.setStandardInputFile(QProcess::nullDevice());
  QElapsedTimer clock;
  clock.start();
  process.start(QStringLiteral(VANTREO_PROGRAM), arguments);
  if (!process.waitForStarted()) return run;
  const qint64 pid = process.processId();
  long peakKb = 0;
  while (!process.waitForFinished(kSampleMs)) {
    process.readAll();
    peakKb = std::max(peakKb, HighWaterKb(pid));
    if (process.state() == QProcess::NotRunning || clock.hasExpired(kBatchTimeoutMs)) break;
  }
  run.ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
  process.readAll();
  run.exitStatus = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  run.peakMb = static_cast<double>(peakKb) / 1024;
  return run;
}

std::string Trimmed(const QByteArray& bytes) { return QString::fromUtf8(bytes).trimmed().toStdString(); }

// "WxH" of an output's picture.
std::string PictureSize(const std::string& path) {
  QProcess probe;
  probe.start(QStringLiteral("ffprobe"), {"-v", "error", "-select_streams", "v:0", "-show_entries",
                                          "stream=width,height", "-of", "csv=s=x:p=0", QString::fromStdString(path)});
  probe.waitForFinished(-1);
  return Trimmed(probe.readAllStandardOutput());
}

// The SSIM ("All") of an output against its source scaled to the output's size.
std::string Ssim(const std::string& output, const std::string& source) {
  const QString size = QString::fromStdString(PictureSize(output)).replace('x', ':');
  QProcess ffmpeg;
  ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
  ffmpeg.start(QStringLiteral("ffmpeg"),
               {"-nostats", "-i", QString::fromStdString(output), "-i", QString::fromStdString(source), "-lavfi",
                QStringLiteral("[1:v]scale=%1[ref];[0:v][ref]ssim").arg(size), "-f", "null", "-"});
  ffmpeg.waitForFinished(-1);
  const QRegularExpressionMatch match =
      QRegularExpression(QStringLiteral("SSIM .* All:([0-9.]+)")).match(QString::fromUtf8(ffmpeg.readAll()));
  return match.hasMatch() ? match.captured(1).toStdString() : std::string("?");
}

bool SameBytes(const std::string& a, const std::string& b) {
  QFile first(QString::fromStdString(a)), second(QString::fromStdString(b));
  return first.open(QIODevice::ReadOnly) && second.open(QIODevice::ReadOnly) && first.readAll() == second.readAll();
}

// Converts the clips into a fresh folder; jobs empty: as many at once as the command line chooses.
ProgramRun ConvertClips(const std::vector<std::string>& clips, const std::string& destination, const QString& jobs) {
  std::filesystem::create_directories(destination);
  QStringList arguments = {"--convert", "--overwrite", "--to", QString::fromStdString(destination)};
  if (!jobs.isEmpty()) arguments << "--jobs" << jobs;
  for (const std::string& clip : clips) arguments << QString::fromStdString(clip);
  return RunProgram(arguments);
}

void MeasureSideBySide(const std::string& folder, const std::vector<int>& extraJobs) {
  std::vector<std::string> clips;
  for (int i = 0; i < kSideBySideClips; ++i) {
    clips.push_back(folder + "/hd" + std::to_string(i) + ".mkv");
    if (!MakeClip(clips.back(), kSideBySideSeconds, kSideBySideSize)) {
      std::printf("cannot make clips with ffmpeg\n");
      return;
    }
  }
  const std::size_t k = vantreo::EncodersForMachine(vantreo::UsableCores(), vantreo::AvailableMemory(),
                                                    vantreo::DefaultOutputProfile().encoderMemory);
  std::printf("several at once: %d clips of %.0f s %s with sound, through the command line, %u cores, K = %zu\n",
              kSideBySideClips, kSideBySideSeconds, kSideBySideSize, vantreo::UsableCores(), k);
  // The two ways take turns, so that a change in what else the machine does
  // weighs on both alike.
  std::vector<double> oneMs, severalMs;
  double peakMb = 0;
  for (int round = 0; round < kRounds; ++round) {
    const ProgramRun one = ConvertClips(clips, folder + "/one/", QStringLiteral("1"));
    const ProgramRun several = ConvertClips(clips, folder + "/several/", QString());
    std::printf("  round %d: one at a time (--jobs 1) %.0f ms (exit %d), side by side (default K) %.0f ms (exit %d)\n",
                round + 1, one.ms, one.exitStatus, several.ms, several.exitStatus);
    oneMs.push_back(one.ms);
    severalMs.push_back(several.ms);
    peakMb = std::max({peakMb, one.peakMb, several.peakMb});
  }
  const double ratio = Median(oneMs) / Median(severalMs);
  std::printf("  median one at a time %.0f ms / median side by side %.0f ms = ratio %.2f (goal >= %.1f on 8 cores "
              "at the same quality)\n",
              Median(oneMs), Median(severalMs), ratio, kRatioGoal);
  const std::string first = "/hd0.mp4";
  std::printf("  SSIM of %s against its source: %s one at a time, %s side by side; outputs %s\n",
              first.substr(1).c_str(), Ssim(folder + "/one" + first, clips[0]).c_str(),
              Ssim(folder + "/several" + first, clips[0]).c_str(),
              SameBytes(folder + "/one" + first, folder + "/several" + first) ? "identical" : "differ");
  std::printf("  program peak memory %.1f MB (goal < %.0f MB)\n", peakMb, kPeakMemoryGoalMb);
  for (const int jobs : extraJobs) {
    std::vector<double> ms;
    for (int round = 0; round < kRounds; ++round)
      ms.push_back(ConvertClips(clips, folder + "/jobs" + std::to_string(jobs) + "/", QString::number(jobs)).ms);
    std::printf("  --jobs %d: median %.0f ms, ratio %.2f\n", jobs, Median(ms), Median(oneMs) / Median(ms));
  }
}

// --- A new account ----------------------------------------------------------------

constexpr int kNewAccountClips = 200;
constexpr double kNewAccountTimeoutSeconds = 600;

void MeasureNewAccount(const std::string& folder) {
  const std::optional<std::vector<std::string>> clips = vantreo::bench::SmallClips(folder + "/small", kNewAccountClips);
  if (!clips) {
    std::printf("cannot make clips with ffmpeg\n");
    return;
  }
  const unsigned cores = vantreo::UsableCores();
  const std::size_t k = vantreo::EncodersForMachine(cores, vantreo::AvailableMemory(),
                                                    vantreo::DefaultOutputProfile().encoderMemory);
  const bool severalByDefault = vantreo::kOptionRows[vantreo::OptionIndex(vantreo::WindowOption::Parallel)].byDefault(cores);
  std::printf("a new account: %d small clips through the window, %u cores; its default: %s\n", kNewAccountClips,
              cores, severalByDefault ? ("several at once (" + std::to_string(k) + " encoders)").c_str()
                                      : "one at a time");
  struct Way {
    const char* name;
    std::optional<bool> severalAtOnce;
    std::vector<double> perSecond;
  };
  std::vector<Way> ways = {{"the default", std::nullopt, {}}, {"one at a time", false, {}}};
  if (!severalByDefault) ways.push_back({"several at once", true, {}});
  for (int round = 0; round < kRounds; ++round) {
    for (std::size_t i = 0; i < ways.size(); ++i) {
      Way& way = ways[i];
      const std::string destination = folder + "/account" + std::to_string(round) + "_" + std::to_string(i) + "/";
      std::filesystem::create_directories(destination);
      vantreo::bench::PrepareAccount(way.severalAtOnce);
      const vantreo::bench::WindowBatch batch =
          vantreo::bench::ConvertInWindow(*clips, destination, kNewAccountTimeoutSeconds);
      way.perSecond.push_back(batch.ended ? static_cast<double>(batch.converted) / batch.wallSeconds : 0);
      std::printf("  round %d, %s: %zu converted in %.1f s, %.1f files a second%s\n", round + 1, way.name,
                  batch.converted, batch.wallSeconds, way.perSecond.back(), batch.ended ? "" : " (TIMED OUT)");
    }
  }
  const double one = Median(ways[1].perSecond);
  std::printf("  median files a second:");
  for (const Way& way : ways)
    std::printf(" %s %.1f (%.2f x one at a time);", way.name, Median(way.perSecond), Median(way.perSecond) / one);
  std::printf("\n");
}

// "--jobs=2,3,8": further counts of encoders side by side to time.
std::vector<int> ExtraJobs(const QStringList& arguments) {
  std::vector<int> jobs;
  for (const QString& argument : arguments)
    if (argument.startsWith(QStringLiteral("--jobs=")))
      for (const QString& count : argument.mid(7).split(',', Qt::SkipEmptyParts)) jobs.push_back(count.toInt());
  return jobs;
}

// "--parts=a,b": the parts to run; all without it.
bool PartChosen(const QStringList& arguments, const QString& part) {
  for (const QString& argument : arguments)
    if (argument.startsWith(QStringLiteral("--parts=")))
      return argument.mid(8).split(',', Qt::SkipEmptyParts).contains(part);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir settings;
  qputenv("XDG_CONFIG_HOME", settings.path().toUtf8());
  QApplication application(argc, argv);
  qputenv("XDG_STATE_HOME", (settings.path() + "/state").toUtf8());
  QTemporaryDir folder;
  const QStringList arguments = QCoreApplication::arguments();
  if (PartChosen(arguments, "overhead")) MeasureOverhead(folder.path().toStdString());
  if (PartChosen(arguments, "responsiveness")) MeasureResponsiveness(folder.path().toStdString());
  if (PartChosen(arguments, "side-by-side")) MeasureSideBySide(folder.path().toStdString(), ExtraJobs(arguments));
  if (PartChosen(arguments, "new-account")) MeasureNewAccount(folder.path().toStdString());
  return 0;
}
