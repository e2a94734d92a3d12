#include "platform/qt_runner.h"

#include <QPointer>
#include <QStringList>

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>
#include <vector>

#include "convert/command_split.h"
#include "platform/executable_lookup.h"

namespace vantreo {

namespace {

constexpr const char* kErrorSource = "Vantreo runner";
constexpr int kFileNotFoundNumber = ENOENT;
constexpr int kCannotStartNumber = ENOEXEC;
constexpr int kCrashedExitStatus = -1;

// Starting is quick on Linux (the fork and exec happen inside QProcess::start);
// the wait only collects an exec failure.
constexpr int kStartWaitMs = 5000;
// Time the command gets to end on SIGTERM before its group gets SIGKILL.
constexpr int kTerminateGraceMs = 1000;
constexpr int kKillWaitMs = 2000;

// Length of the longest front part of bytes that does not end inside a UTF-8
// sequence: a lead byte near the end whose continuation bytes have not all
// arrived yet is left out.
std::size_t CompleteUtf8Length(const std::string& bytes) {
  const std::size_t size = bytes.size();
  for (std::size_t back = 1; back <= 4 && back <= size; ++back) {
    const auto byte = static_cast<unsigned char>(bytes[size - back]);
    if ((byte & 0xC0) == 0x80) continue;
    std::size_t length = 1;
    if ((byte & 0xE0) == 0xC0) {
      length = 2;
    } else if ((byte & 0xF0) == 0xE0) {
      length = 3;
    } else if ((byte & 0xF8) == 0xF0) {
      length = 4;
    }
    return back < length ? size - back : size;
  }
  return size;
}

std::string SearchPath() {
  const char* path = std::getenv("PATH");
  return path == nullptr ? std::string() : std::string(path);
}

}  // namespace

QtRunner::QtRunner(RunnerEvents& events, std::string programFolder)
    : m_events(events), m_programFolder(std::move(programFolder)) {}

QtRunner::~QtRunner() { EndCommand(); }

std::optional<CommandError> QtRunner::RunCommand(const std::string& commandLine) {
  EndCommand();
  const std::vector<std::string> words = SplitCommandLine(commandLine);
  const std::string name = words.empty() ? std::string() : words.front();
  const std::optional<std::string> program = FindExecutable(name, m_programFolder, SearchPath());
  if (!program) return CommandError{"File not found: " + name, kErrorSource, kFileNotFoundNumber};

  QStringList arguments;
  for (std::size_t i = 1; i < words.size(); ++i) arguments << QString::fromStdString(words[i]);
  m_process.reset(new QProcess);
  m_process->setProgram(QString::fromStdString(*program));
  m_process->setArguments(arguments);
  m_process->setProcessChannelMode(QProcess::MergedChannels);
  m_process->setStandardInputFile(QProcess::nullDevice());
  // A session of its own makes the command the leader of a process group, so
  // that stopping it reaches everything it started.
  m_process->setChildProcessModifier([] { setsid(); });
  m_process->start();
  if (!m_process->waitForStarted(kStartWaitMs)) {
    CommandError error{"Cannot start " + *program + ": " + m_process->errorString().toStdString(),
                       kErrorSource, kCannotStartNumber};
    EndCommand();
    return error;
  }

  m_receiver = std::make_unique<QObject>();
  QObject::connect(m_process.get(), &QProcess::readyRead, m_receiver.get(), [this] { OnReadyRead(); });
  QObject::connect(m_process.get(), &QProcess::finished, m_receiver.get(),
                   [this](int exitCode, QProcess::ExitStatus exitStatus) { OnFinished(exitCode, exitStatus); });
  return std::nullopt;
}

void QtRunner::StopCommand() { EndCommand(); }

void QtRunner::OnReadyRead() {
  const std::string piece = ReadCompletePiece();
  if (!piece.empty()) m_events.S_Output(piece);
}

void QtRunner::OnFinished(int exitCode, QProcess::ExitStatus exitStatus) {
  // The end of the output goes out whole, even a character cut short.
  const std::string piece = ReadCompletePiece() + std::exchange(m_pending, {});
  const std::string text = std::exchange(m_text, {});
  const int status = exitStatus == QProcess::NormalExit ? exitCode : kCrashedExitStatus;
  // Either handler may stop or release this runner: after a call, only locals are used.
  RunnerEvents& events = m_events;
  if (!piece.empty()) {
    const QPointer<QObject> receiver(m_receiver.get());
    events.S_Output(piece);
    if (receiver.isNull()) return;
  }
  events.S_Completed(text, status);
}

std::string QtRunner::ReadCompletePiece() {
  const QByteArray bytes = m_process->readAll();
  m_text.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  m_pending.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  const std::size_t complete = CompleteUtf8Length(m_pending);
  std::string piece = m_pending.substr(0, complete);
  m_pending.erase(0, complete);
  return piece;
}

void QtRunner::EndCommand() {
  m_receiver.reset();
  if (m_process && m_process->state() != QProcess::NotRunning) {
    // The command leads its own process group, whose id is its process id. A
    // zero id would name the program's own group, so it never reaches kill().
    const auto group = static_cast<pid_t>(m_process->processId());
    if (group > 0) {
      kill(-group, SIGTERM);
      m_process->waitForFinished(kTerminateGraceMs);
      // Members that ignored SIGTERM, or outlived the leader, are killed now.
      kill(-group, SIGKILL);
    }
    if (m_process->state() != QProcess::NotRunning) m_process->waitForFinished(kKillWaitMs);
  }
  m_process.reset();
  m_text.clear();
  m_pending.clear();
}

QtRunnerFactory::QtRunnerFactory(std::string programFolder) : m_programFolder(std::move(programFolder)) {}

std::unique_ptr<Runner> QtRunnerFactory::CreateRunner(RunnerEvents& events) {
  return std::make_unique<QtRunner>(events, m_programFolder);
}

}  // namespace vantreo
