#pragma once
// One started program, byte for byte: its arguments reach it exactly as the
// bytes given (no text conversion, never a shell), its standard output and
// error come merged through one pipe, its standard input is /dev/null. It
// leads a session (and process group) of its own and dies with this program.
// Its end is noticed by the event loop, which reaps it.

#include <QObject>
#include <QSocketNotifier>

#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vantreo {

class ChildProcess : public QObject {
  Q_OBJECT
 public:
  // Why the program could not start: the text of errno, and errno.
  struct StartError {
    std::string description;
    int number = 0;
  };
  // Starts program (a path) with the arguments and returns once it runs (or
  // has failed to: a failed exec is a StartError too).
  static std::variant<std::unique_ptr<ChildProcess>, StartError> Start(const std::string& program,
                                                                       const std::vector<std::string>& arguments);

  // A process still running is killed with its group and waited for.
  ~ChildProcess() override;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Its process id, which names its process group too; 0 once reaped.
  pid_t Group() const { return running_ ? pid_ : 0; }
  bool Running() const { return running_; }
  // The exit status once it has ended; -1 when it crashed or was killed.
  int ExitStatus() const { return exitStatus_; }
  // The signal that ended it, once it has ended by one.
  std::optional<int> Signal() const { return signal_; }

  // What it wrote that has not been taken yet, as read at its last
  // OutputReady (once it has ended: all the rest of what it wrote).
  std::string TakeOutput();
  // Nobody reads it any more: what it writes from now on is dropped.
  void CloseOutput();
  // Waits up to the time for it to end (for the program's own end only).
  void WaitForEnd(int milliseconds);

 signals:
  void OutputReady();
  // Once, after it has ended and been reaped.
  void Ended();

 private:
  ChildProcess(pid_t pid, int output, int pidfd);
  // Reads what is waiting in the pipe, up to limit bytes; true when there
  // was something.
  bool ReadOutput(std::size_t limit);
  // Reaps the process once it has ended, waiting up to waitMs for that; true
  // when it was reaped now.
  bool Reap(int waitMs);

  pid_t pid_;
  int output_;
  int pidfd_;
  bool running_ = true;
  int exitStatus_ = -1;
  std::optional<int> signal_;
  std::string buffered_;
  // Children of this object; each goes once its descriptor closes.
  QSocketNotifier* outputNotifier_ = nullptr;
  QSocketNotifier* endNotifier_ = nullptr;
};

}  // namespace vantreo
