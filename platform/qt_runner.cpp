#include "platform/qt_runner.h"

#include <QPointer>
#include <QStringList>

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>
#include <vector>

#include "core/text/utf8.h"
#include "platform/executable_lookup.h"
#include "platform/process_reaper.h"

namespace vantreo {

namespace {

constexpr const char* kErrorSource = "Vantreo runner";
constexpr int kFileNotFoundNumber = ENOENT;
constexpr int kCannotStartNumber = ENOEXEC;
constexpr int kCrashedExitStatus = -1;

// Starting is quick on Linux (the fork and exec happen inside QProcess::start);
// the wait only collects an exec failure.
constexpr int kStartWaitMs = 5000;

std::string SearchPath() {
  const char* path = std::getenv("PATH");
  return path == nullptr ? std::string() : std::string(path);
}

}  // namespace

QtRunner::QtRunner(RunnerListener& listener, std::string programFolder)
    : listener_(listener), programFolder_(std::move(programFolder)) {}

QtRunner::~QtRunner() { EndCommand(); }

std::optional<CommandError> QtRunner::Run(const CommandLine& command) {
  EndCommand();
  const std::string searchPath = SearchPath();
  const std::optional<std::string> program = FindExecutable(command.program, programFolder_, searchPath);
  if (!program)
    return CommandError{"File not found: " + command.program, kErrorSource, kFileNotFoundNumber,
                        CommandError::NotFound{command.program, programFolder_, searchPath}};

  QStringList arguments;
  for (const std::string& argument : command.arguments) arguments << QString::fromStdString(argument);
  process_.reset(new QProcess);
  process_->setProgram(QString::fromStdString(*program));
  process_->setArguments(arguments);
  process_->setProcessChannelMode(QProcess::MergedChannels);
  process_->setStandardInputFile(QProcess::nullDevice());
  // A session of its own makes the command the leader of a process group, so
  // that stopping it reaches everything it started. It dies with the program
  // (even with one killed outright), so that no encoder ever outlives it.
  const pid_t parent = getpid();
  process_->setChildProcessModifier([parent] {
    setsid();
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The command line ignores SIGPIPE; the encoder gets the usual behaviour.
    signal(SIGPIPE, SIG_DFL);
    // The program may have died between the fork and the line above.
    if (getppid() != parent) _exit(127);
  });
  process_->start();
  if (!process_->waitForStarted(kStartWaitMs)) {
    CommandError error{"Cannot start " + *program + ": " + process_->errorString().toStdString(),
                       kErrorSource, kCannotStartNumber};
    EndCommand();
    return error;
  }

  receiver_ = std::make_unique<QObject>();
  QObject::connect(process_.get(), &QProcess::readyRead, receiver_.get(), [this] { OnReadyRead(); });
  QObject::connect(process_.get(), &QProcess::finished, receiver_.get(),
                   [this](int exitCode, QProcess::ExitStatus exitStatus) { OnFinished(exitCode, exitStatus); });
  return std::nullopt;
}

void QtRunner::WhenEnded(std::function<void()> task) {
  if (process_ && process_->state() != QProcess::NotRunning)
    whenEnded_.push_back(std::move(task));
  else
    task();
}

void QtRunner::OnReadyRead() {
  const std::string piece = ReadCompletePiece();
  if (!piece.empty()) listener_.RunOutput(piece);
}

void QtRunner::OnFinished(int exitCode, QProcess::ExitStatus exitStatus) {
  // The end of the output goes out whole, even a character cut short.
  const std::string piece = ReadCompletePiece() + std::exchange(pending_, {});
  const std::string text = std::exchange(report_, ReportBuffer()).Text();
  const int status = exitStatus == QProcess::NormalExit ? exitCode : kCrashedExitStatus;
  // Either handler may release this runner: after a call, only locals are used.
  RunnerListener& listener = listener_;
  if (!piece.empty()) {
    const QPointer<QObject> receiver(receiver_.get());
    listener.RunOutput(piece);
    if (receiver.isNull()) return;
  }
  listener.RunCompleted(text, status);
}

std::string QtRunner::ReadCompletePiece() {
  const QByteArray bytes = process_->readAll();
  report_.Append(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  pending_.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  const std::size_t complete = CompleteUtf8Length(pending_);
  std::string piece = pending_.substr(0, complete);
  pending_.erase(0, complete);
  return piece;
}

void QtRunner::EndCommand() {
  receiver_.reset();
  std::vector<std::function<void()>> tasks = std::exchange(whenEnded_, {});
  if (process_)
    ProcessReaper::EndProcess(std::unique_ptr<QProcess>(process_.release()), std::move(tasks));
  else
    for (const std::function<void()>& task : tasks) task();
  report_ = ReportBuffer();
  pending_.clear();
}

QtRunnerFactory::QtRunnerFactory(std::string programFolder) : programFolder_(std::move(programFolder)) {}

std::unique_ptr<Runner> QtRunnerFactory::CreateRunner(RunnerListener& listener) {
  return std::make_unique<QtRunner>(listener, programFolder_);
}

}  // namespace vantreo
