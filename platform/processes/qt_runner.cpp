/*
 * Finds a command's program, starts it and passes its output to a listener piece by piece, then
 * the text gathered in report_ together with how the process ended. Run ties the process's signals
 * to OnReadyRead and OnFinished through receiver_, and both read by way of ReadCompletePiece,
 * which feeds report_ and pending_. EndCommand cuts those ties before it hands the process to
 * ProcessReaper, so an old command cannot report into a new one.
 */
#include "platform/processes/qt_runner.h"

#include <QPointer>

#include <string.h>

#include <cerrno>
#include <cstdlib>
#include <utility>
#include <variant>
#include <vector>

#include "core/text/utf8.h"
#include "platform/processes/executable_lookup.h"
#include "platform/processes/process_reaper.h"

namespace vantreo {

namespace {

constexpr const char* kErrorSource = "Vantreo runner";
constexpr int kFileNotFoundNumber = ENOENT;

// An unset PATH counts as an empty one, since a std::string must not be built from a null pointer.
std::string SearchPath() {
  const char* path = std::getenv("PATH");
  return path == nullptr ? std::string() : std::string(path);
}

// "SIGKILL"; a signal without a name (a real-time one) by the system's
// description, untranslated like the encoder's own words.
std::string SignalName(int number) {
  if (const char* abbreviation = sigabbrev_np(number)) return std::string("SIG") + abbreviation;
  const char* description = sigdescr_np(number);
  return description ? description : "signal " + std::to_string(number);
}

RunEnd EndOf(const ChildProcess& process) {
  RunEnd end{process.ExitStatus(), std::nullopt};
  // A process ended by signal 9 gives the number 9 and the name "SIGKILL"; without a signal the
  // field stays empty.
  if (const std::optional<int> signal = process.Signal()) end.signal = EndingSignal{*signal, SignalName(*signal)};
  return end;
}

}  // namespace

// The listener is held by reference and must stay valid as long as a command can still report.
QtRunner::QtRunner(RunnerListener& listener, std::string programFolder)
    : listener_(listener), programFolder_(std::move(programFolder)) {}

QtRunner::~QtRunner() { EndCommand(); }

std::optional<CommandError> QtRunner::Run(const CommandLine& command) {
  // Comes before the lookup, so the earlier command is ended even when the new program is not
  // found.
  EndCommand();
  const std::string searchPath = SearchPath();
  const std::optional<std::string> program = FindExecutable(command.program, programFolder_, searchPath);
  if (!program)
    return CommandError{"File not found: " + command.program, kErrorSource, kFileNotFoundNumber,
                        CommandError::NotFound{command.program, programFolder_, searchPath}};

  std::variant<std::unique_ptr<ChildProcess>, ChildProcess::StartError> started =
      ChildProcess::Start(*program, command.arguments);
  // On this path process_ stays null, so a later WhenEnded runs its task at once.
  if (const auto* error = std::get_if<ChildProcess::StartError>(&started))
    return CommandError{"Cannot start " + *program + ": " + error->description, kErrorSource, error->number};
  process_.reset(std::get<std::unique_ptr<ChildProcess>>(started).release());

  receiver_ = std::make_unique<QObject>();
  QObject::connect(process_.get(), &ChildProcess::OutputReady, receiver_.get(), [this] { OnReadyRead(); });
  QObject::connect(process_.get(), &ChildProcess::Ended, receiver_.get(), [this] { OnFinished(); });
  return std::nullopt;
}

void QtRunner::WhenEnded(std::function<void()> task) {
  if (process_ && process_->Running())
    whenEnded_.push_back(std::move(task));
  else
    task();
}

void QtRunner::OnReadyRead() {
  // A read that brings only the start of a character gives an empty piece, and the listener is not
  // called for it.
  const std::string piece = ReadCompletePiece();
  if (!piece.empty()) listener_.RunOutput(piece);
}

void QtRunner::OnFinished() {
  // The end of the output goes out whole, even a character cut short.
  const std::string piece = ReadCompletePiece() + std::exchange(pending_, {});
  // Text and end are taken before any handler runs: one that calls Run or releases this runner
  // clears report_ and gives process_ away.
  const std::string text = std::exchange(report_, ReportBuffer()).Text();
  const RunEnd end = EndOf(*process_);
  // Either handler may release this runner: after a call, only locals are used.
  RunnerListener& listener = listener_;
  if (!piece.empty()) {
    // Turns null when EndCommand drops receiver_, whether the runner was released or given a new
    // command; the old completion is then not reported.
    const QPointer<QObject> receiver(receiver_.get());
    listener.RunOutput(piece);
    if (receiver.isNull()) return;
  }
  listener.RunCompleted(text, end);
}

std::string QtRunner::ReadCompletePiece() {
  const std::string bytes = process_->TakeOutput();
  report_.Append(bytes);
  pending_ += bytes;
  // When a read stops after the first byte of "é" (C3 A9), C3 stays in pending_ and goes out with
  // A9 after the next read.
  const std::size_t complete = CompleteUtf8Length(pending_);
  std::string piece = pending_.substr(0, complete);
  pending_.erase(0, complete);
  return piece;
}

void QtRunner::EndCommand() {
  receiver_.reset();
  std::vector<std::function<void()>> tasks = std::exchange(whenEnded_, {});
  if (process_)
    ProcessReaper::EndProcess(std::unique_ptr<ChildProcess>(process_.release()), std::move(tasks));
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
