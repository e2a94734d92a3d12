// Thousands of files given at once to "vantreo --convert --progress=json":
// the time from the program's start to its batch_started line (the files
// read, made distinct, queued and named, the destination checked, the batch
// started), then SIGTERM and the time to its end, which must be a clean one
// (exit status 143). Small files that exist, in one folder; median of a few
// rounds for each count.
//
// Usage: many_files_bench [rounds]   (default 3)

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

namespace {

// In ascending order: main creates as many files as the last entry says, and each smaller count
// takes the first files of that same list.
constexpr int kCounts[] = {1000, 4000, 10000};
// Has to be one of kCounts, because main judges the goal only in the pass whose count equals it.
constexpr int kGoalCount = 10000;
constexpr double kGoalStartMs = 1000;
constexpr int kWaitMs = 600000;
// 143, the shell's way of writing an end by SIGTERM (15). It is compared with an exit code, so the
// program has to catch the signal and exit by itself.
constexpr int kSignalExitStatus = 128 + 15;

struct Round {
  double startedMs = 0;  // start of the process to its batch_started line
  double endedMs = 0;    // SIGTERM to the end of the process
};

// Runs the program once over the files. Empty when a wait fails, the first line is not the
// expected one or the end is not the clean one; a program still running then is killed as its
// QProcess is destroyed.
std::optional<Round> MeasureOnce(const QTemporaryDir& folder, const QStringList& files) {
  QStringList arguments = {"--convert", "--progress=json", "--to", folder.filePath("out")};
  arguments += files;
  QProcess program;
  // Starts from the inherited environment, so PATH and the like stay; only the XDG folders move,
  // to where main has put the settings file.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("XDG_CONFIG_HOME", folder.filePath("config"));
  environment.insert("XDG_DATA_HOME", folder.filePath("data"));
  environment.insert("XDG_STATE_HOME", folder.filePath("state"));
  program.setProcessEnvironment(environment);
  program.setStandardErrorFile(QProcess::nullDevice());
  QElapsedTimer clock;
  clock.start();
  program.start(VANTREO_PROGRAM, arguments);
  QByteArray output;
  // The line can arrive in several pieces, so they are gathered until a newline shows up. The
  // limit holds for each wait, not for the sum, and a program that ends without a newline fails
  // the wait too.
  while (!output.contains('\n')) {
    if (!program.waitForReadyRead(kWaitMs)) return std::nullopt;
    output += program.readAllStandardOutput();
  }
  Round round;
  // Taken before the JSON is parsed, so that the bench's own work on a line naming up to 10000
  // files is not counted.
  round.startedMs = clock.nsecsElapsed() / 1e6;
  const QJsonObject started = QJsonDocument::fromJson(output.left(output.indexOf('\n'))).object();
  program.terminate();
  clock.restart();
  if (!program.waitForFinished(kWaitMs)) return std::nullopt;
  round.endedMs = clock.nsecsElapsed() / 1e6;
  // Text that is not JSON gives an empty object and fails here as well. The paths are all
  // distinct, so none may be missing from the count.
  if (started["event"].toString() != "batch_started" || started["files"].toArray().size() != files.size()) {
    std::fprintf(stderr, "the first line is no batch_started of %lld files\n", static_cast<long long>(files.size()));
    return std::nullopt;
  }
  if (program.exitStatus() != QProcess::NormalExit || program.exitCode() != kSignalExitStatus) {
    std::fprintf(stderr, "SIGTERM ended the program with %d\n", program.exitCode());
    return std::nullopt;
  }
  return round;
}

// Takes a copy, since it sorts. Needs at least one value: {5, 1, 3} gives 3, and {1, 2, 4, 9}
// gives (2 + 4) / 2 = 3.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // Text that is no number reads as 0 and is raised to 1, so Median and the minimum and maximum
  // below have a sample.
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  QTemporaryDir folder;
  if (!folder.isValid()) return 1;
  QDir(folder.path()).mkpath("src");
  QDir(folder.path()).mkpath("out");
  QDir(folder.path()).mkpath("config/Vantreo");
  QFile settings(folder.filePath("config/Vantreo/Vantreo.ini"));
  if (!settings.open(QIODevice::WriteOnly)) return 1;
  settings.write("[Config]\nLanguage=English\n");
  // Flushes the text to disk; the object itself lives until main ends, long after the program has
  // been started.
  settings.close();
  QStringList all;
  for (int i = 0; i < kCounts[std::size(kCounts) - 1]; ++i) {
    // Padded to five digits: 42 becomes "clip 00042.avi".
    const QString path = folder.filePath(QString("src/clip %1.avi").arg(i, 5, 10, QChar('0')));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write("not a video\n") < 0) return 1;
    all << path;
  }
  std::printf("program: %s\n", VANTREO_PROGRAM);
  std::printf("method: --convert --progress=json over N small files that exist; started = process start to its\n"
              "        batch_started line; ended = SIGTERM right after to the process's end (status 143);\n"
              "        median of %d rounds\n",
              rounds);
  bool met = true;
  for (const int count : kCounts) {
    std::vector<double> started, ended;
    for (int i = 0; i < rounds; ++i) {
      const std::optional<Round> round = MeasureOnce(folder, all.mid(0, count));
      if (!round) return 1;
      started.push_back(round->startedMs);
      ended.push_back(round->endedMs);
    }
    const double median = Median(started);
    std::printf("%6d files   started %8.1f ms (min %8.1f, max %8.1f)   ended after SIGTERM %7.1f ms\n", count, median,
                *std::min_element(started.begin(), started.end()), *std::max_element(started.begin(), started.end()),
                Median(ended));
    // Strictly below: a median of exactly 1000 ms misses the goal. The result is only printed and
    // leaves the exit status at 0.
    if (count == kGoalCount) met = median < kGoalStartMs;
  }
  std::printf("goal: %d files started in < %.0f ms: %s\n", kGoalCount, kGoalStartMs, met ? "met" : "NOT met");
  return 0;
}
