// Start-up time and memory of the real program.
//
// Method: each run starts the built program as a fresh process on the
// offscreen platform, with a settings file (in a temporary home) that points
// the version check at a server on 127.0.0.1 run by this benchmark. The
// program sends its request from its event loop, after the start-up sequence
// has run and the window has been shown; the arrival of the complete request
// therefore marks "window shown" (plus one turn of the event loop), measured
// from the moment the process is started. The server answers "no newer
// version"; once the program has shown that and ended its check, the peak
// resident memory (VmHWM in /proc/<pid>/status) is read and the process ended.
//
// Usage: startup_bench [runs]   (default 10, after one unmeasured warm-up run)

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr int kRequestTimeoutMs = 10000;
// The check shows its outcome for 1500 ms and then puts the window back.
constexpr int kSettleMs = 2000;
constexpr double kGoalShownMs = 150;
constexpr double kGoalMemoryMb = 60;

struct Run {
  double shownMs = 0;
  double peakMb = 0;
};

// A kB figure from /proc/<pid>/status, as megabytes.
std::optional<double> StatusMegabytes(qint64 pid, const QByteArray& field) {
  QFile status(QStringLiteral("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly)) return std::nullopt;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (!line.startsWith(field + ':')) continue;
    return line.mid(field.size() + 1).trimmed().split(' ').front().toDouble() / 1024.0;
  }
  return std::nullopt;
}

std::optional<Run> MeasureOnce() {
  QTemporaryDir home;
  QTcpServer server;
  if (!home.isValid() || !server.listen(QHostAddress::LocalHost, 0)) return std::nullopt;
  QDir(home.path()).mkpath(QStringLiteral("config/Vantreo"));
  QDir(home.path()).mkpath(QStringLiteral("data"));
  QDir(home.path()).mkpath(QStringLiteral("runtime"));
  QFile::setPermissions(home.filePath(QStringLiteral("runtime")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  QFile settings(home.filePath(QStringLiteral("config/Vantreo/Vantreo.ini")));
  if (!settings.open(QIODevice::WriteOnly)) return std::nullopt;
  settings.write("[Config]\nLanguage=English\nSiteBaseUrl=http://127.0.0.1:" + QByteArray::number(server.serverPort()) + "/\n");
  settings.close();

  QElapsedTimer clock;
  std::optional<double> requestMs;
  QEventLoop loop;
  QObject::connect(&server, &QTcpServer::newConnection, &server, [&] {
    QTcpSocket* socket = server.nextPendingConnection();
    auto request = std::make_shared<QByteArray>();
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [&, socket, request] {
      *request += socket->readAll();
      if (!request->contains("\r\n\r\n") || requestMs) return;
      requestMs = clock.nsecsElapsed() / 1e6;
      socket->write("HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\nCURRENT_VERSION=>0.74<=CURRENT_VERSION\n");
      socket->disconnectFromHost();
      loop.quit();
    });
  });

  QProcess program;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
  environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
  environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("runtime")));
  program.setProcessEnvironment(environment);
  program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  program.setStandardOutputFile(QProcess::nullDevice());
  QTimer::singleShot(kRequestTimeoutMs, &loop, &QEventLoop::quit);
  clock.start();
  program.start(QStringLiteral(VANTREO_PROGRAM), {});
  loop.exec();

  std::optional<double> peak;
  if (requestMs) {
    QEventLoop settle;
    QTimer::singleShot(kSettleMs, &settle, &QEventLoop::quit);
    settle.exec();
    peak = StatusMegabytes(program.processId(), "VmHWM");
  }
  program.kill();
  program.waitForFinished(5000);
  if (!requestMs || !peak) return std::nullopt;
  return Run{*requestMs, *peak};
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void PrintSummary(const char* name, const char* unit, const std::vector<double>& values, double goal) {
  const auto [low, high] = std::minmax_element(values.begin(), values.end());
  const double median = Median(values);
  std::printf("%-22s median %7.1f %s   min %7.1f   max %7.1f   spread %6.1f   goal < %.0f %s: %s\n", name, median,
              unit, *low, *high, *high - *low, goal, unit, median < goal ? "met" : "NOT met");
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  std::printf("program: %s\n", VANTREO_PROGRAM);
  std::printf("method: fresh process, offscreen; shown = version request received after start-up and show;\n"
              "        memory = VmHWM after the version check has ended\n");
  if (!MeasureOnce()) {
    std::fprintf(stderr, "the program did not send its version request within %d ms\n", kRequestTimeoutMs);
    return 1;
  }
  std::vector<double> shown, peak;
  for (int i = 0; i < runs; ++i) {
    const std::optional<Run> run = MeasureOnce();
    if (!run) {
      std::fprintf(stderr, "run %d failed\n", i + 1);
      return 1;
    }
    std::printf("run %2d: window shown after %6.1f ms, peak resident memory %5.1f MB\n", i + 1, run->shownMs, run->peakMb);
    shown.push_back(run->shownMs);
    peak.push_back(run->peakMb);
  }
  PrintSummary("start-up to shown", "ms", shown, kGoalShownMs);
  PrintSummary("peak resident memory", "MB", peak, kGoalMemoryMb);
  return 0;
}
