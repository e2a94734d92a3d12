#include "platform/processes/child_process.h"

#include <fcntl.h>
#include <linux/close_range.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace vantreo {
namespace {

constexpr std::size_t kReadSize = 64 * 1024;
// A read while it runs stops after this much, so that a flood of output never
// holds the event loop; the rest waits for the next turn.
constexpr std::size_t kReadLimitWhileRunning = 4 * kReadSize;
// Once it has ended, its pipe holds at most what a pipe can (1 MiB unless
// the system allows more); this much is taken.
constexpr std::size_t kReadLimitAtEnd = 16 * kReadSize;
constexpr int kCrashedExitStatus = -1;

// Runs in the forked child, so only calls that are safe after a fork in a
// program with threads: no allocation, no locks.
[[noreturn]] void BecomeProgram(char* const* argv, int input, int output, int status, pid_t parent) {
  // A session of its own makes the command the leader of a process group, so
  // that stopping it reaches everything it started. It dies with the program
  // (even with one killed outright), so that no encoder ever outlives it.
  setsid();
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // The program may have died between the fork and the line above.
  if (getppid() != parent) _exit(127);
  // The command line ignores SIGPIPE and the window blocks the termination
  // signals it waits for; the encoder gets the usual behaviour of both.
  signal(SIGPIPE, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  dup2(input, STDIN_FILENO);
  dup2(output, STDOUT_FILENO);
  dup2(output, STDERR_FILENO);
  // Descriptors of the program that lack the close-on-exec flag stay behind.
  close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
  execv(argv[0], argv);
  const int error = errno;
  [[maybe_unused]] const ssize_t written = write(status, &error, sizeof error);
  _exit(127);
}

// A notifier may be dropped from inside its own signal, so it goes later.
void DropNotifier(QSocketNotifier*& notifier) {
  if (notifier == nullptr) return;
  notifier->setEnabled(false);
  notifier->deleteLater();
  notifier = nullptr;
}

void CloseDescriptor(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

int ExitStatusOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : kCrashedExitStatus; }

int WaitBlocking(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

}  // namespace

std::variant<std::unique_ptr<ChildProcess>, ChildProcess::StartError> ChildProcess::Start(
    const std::string& program, const std::vector<std::string>& arguments) {
  // Everything the child needs is made before the fork.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  const auto failure = [](int number) { return StartError{std::strerror(number), number}; };
  int output[2];
  if (pipe2(output, O_CLOEXEC) != 0) return failure(errno);
  int status[2];
  if (pipe2(status, O_CLOEXEC) != 0) {
    const int error = errno;
    close(output[0]);
    close(output[1]);
    return failure(error);
  }
  int input = open("/dev/null", O_RDONLY | O_CLOEXEC);
  const pid_t parent = getpid();
  const pid_t pid = input < 0 ? -1 : fork();
  if (pid == 0) BecomeProgram(argv.data(), input, output[1], status[1], parent);
  const int forkError = errno;
  CloseDescriptor(input);
  close(output[1]);
  close(status[1]);
  if (pid < 0) {
    close(output[0]);
    close(status[0]);
    return failure(forkError);
  }

  // The status pipe closes on a successful exec; an exec failure sends errno.
  int execError = 0;
  ssize_t got = 0;
  do {
    got = read(status[0], &execError, sizeof execError);
  } while (got < 0 && errno == EINTR);
  close(status[0]);
  const int pidfd = got == sizeof execError ? -1 : static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  if (pidfd < 0) {
    const int error = got == sizeof execError ? execError : errno;
    kill(pid, SIGKILL);
    WaitBlocking(pid);
    close(output[0]);
    return failure(error);
  }
  fcntl(output[0], F_SETFL, O_NONBLOCK);
  return std::unique_ptr<ChildProcess>(new ChildProcess(pid, output[0], pidfd));
}

ChildProcess::ChildProcess(pid_t pid, int output, int pidfd) : pid_(pid), output_(output), pidfd_(pidfd) {
  outputNotifier_ = new QSocketNotifier(output_, QSocketNotifier::Read, this);
  connect(outputNotifier_, &QSocketNotifier::activated, this, [this] {
    if (ReadOutput(kReadLimitWhileRunning)) emit OutputReady();
  });
  // A process descriptor turns readable when the process ends.
  endNotifier_ = new QSocketNotifier(pidfd_, QSocketNotifier::Read, this);
  connect(endNotifier_, &QSocketNotifier::activated, this, [this] {
    if (Reap(0)) emit Ended();
  });
}

ChildProcess::~ChildProcess() {
  CloseOutput();
  if (running_) {
    kill(-pid_, SIGKILL);
    kill(pid_, SIGKILL);
    WaitBlocking(pid_);
  }
  CloseDescriptor(pidfd_);
}

bool ChildProcess::ReadOutput(std::size_t limit) {
  bool any = false;
  char chunk[kReadSize];
  for (std::size_t taken = 0; output_ >= 0 && taken < limit;) {
    const ssize_t got = read(output_, chunk, sizeof chunk);
    if (got > 0) {
      buffered_.append(chunk, static_cast<std::size_t>(got));
      taken += static_cast<std::size_t>(got);
      any = true;
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else {
      // At the end (everyone holding the pipe has closed it) or on an error
      // it is read no more; while it is merely empty, the notifier waits.
      if (got == 0 || errno != EAGAIN) CloseOutput();
      break;
    }
  }
  return any;
}

std::string ChildProcess::TakeOutput() { return std::exchange(buffered_, {}); }

void ChildProcess::CloseOutput() {
  DropNotifier(outputNotifier_);
  CloseDescriptor(output_);
}

bool ChildProcess::Reap(int waitMs) {
  if (!running_) return false;
  pollfd ended{pidfd_, POLLIN, 0};
  if (poll(&ended, 1, waitMs) <= 0) return false;
  int status = 0;
  pid_t reaped = 0;
  do {
    reaped = waitpid(pid_, &status, WNOHANG);
  } while (reaped < 0 && errno == EINTR);
  if (reaped == 0) return false;
  running_ = false;
  exitStatus_ = reaped == pid_ ? ExitStatusOf(status) : kCrashedExitStatus;
  if (reaped == pid_ && WIFSIGNALED(status)) signal_ = WTERMSIG(status);
  // What it wrote is in the pipe by now; what others of its group write
  // later belongs to no command.
  ReadOutput(kReadLimitAtEnd);
  CloseOutput();
  DropNotifier(endNotifier_);
  CloseDescriptor(pidfd_);
  return true;
}

void ChildProcess::WaitForEnd(int milliseconds) { Reap(milliseconds); }

}  // namespace vantreo
