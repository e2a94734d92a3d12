/*
 * Runs a program as a child process and gathers its output, its errors and the way it ended.
 * Pipes, an optional terminal and the argument lists are made first; after the fork the child
 * redirects its streams and executes the program, while the parent closes the writing ends. One
 * loop then reads both streams, calls the caller's hook, enforces the time limit and reaps the
 * child. EnvironmentWith builds a list in the form the child's environment takes.
 */
#include "child_process.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>

extern char** environ;

namespace vantreo::test {
namespace {

constexpr int kPollMs = 20;
// Once the child has ended, what it left in the pipes is read for at most this long.
constexpr int kDrainMs = 5000;

// Reads what is there; false at the end of the stream (a terminal whose other
// side has closed reports EIO).
bool ReadSome(int fd, std::string& into) {
  char buffer[4096];
  const ssize_t count = read(fd, buffer, sizeof buffer);
  if (count > 0) {
    into.append(buffer, static_cast<std::size_t>(count));
    return true;
  }
  // An interrupted or empty read is not the end of the stream; the caller's next poll tries again.
  if (count < 0 && (errno == EINTR || errno == EAGAIN)) return true;
  return false;
}

// The pointers lead into texts, which must therefore outlive them unchanged; exec needs the
// closing null to find the end.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

ChildResult RunChild(const std::string& program, const ChildOptions& options) {
  ChildResult result;
  // Everything the child needs is made before the fork.
  std::vector<std::string> argumentTexts = {program};
  argumentTexts.insert(argumentTexts.end(), options.arguments.begin(), options.arguments.end());
  std::vector<std::string> environmentTexts = options.environment;
  std::vector<char*> argv = Pointers(argumentTexts);
  std::vector<char*> envp = Pointers(environmentTexts);

  int outPipe[2], errPipe[2] = {-1, -1};
  int terminal = -1, terminalSide = -1;
  // Close-on-exec keeps these descriptors out of the executed program. Only the copies dup2 makes
  // on 0, 1 and 2 survive, as dup2 clears the flag.
  if (pipe2(outPipe, O_CLOEXEC) != 0) return result;
  if (options.errorOnTerminal) {
    if (openpty(&terminal, &terminalSide, nullptr, nullptr, nullptr) != 0) return result;
    termios mode{};
    tcgetattr(terminalSide, &mode);
    // Raw mode passes the bytes on as written; otherwise the terminal would turn each "\n" into
    // "\r\n".
    cfmakeraw(&mode);
    tcsetattr(terminalSide, TCSANOW, &mode);
    if (options.terminalColumns > 0) {
      winsize size{};
      size.ws_row = 24;
      size.ws_col = options.terminalColumns;
      ioctl(terminalSide, TIOCSWINSZ, &size);
    }
    fcntl(terminal, F_SETFD, FD_CLOEXEC);
    fcntl(terminalSide, F_SETFD, FD_CLOEXEC);
  } else if (pipe2(errPipe, O_CLOEXEC) != 0) {
    return result;
  }
  const int nothing = open("/dev/null", O_RDONLY | O_CLOEXEC);
  const int errorWriter = options.errorOnTerminal ? terminalSide : errPipe[1];

  const pid_t pid = fork();
  if (pid == 0) {
    if (options.errorOnTerminal) {
      // Only a session leader can take a controlling terminal, so setsid must come before
      // TIOCSCTTY.
      setsid();
      ioctl(terminalSide, TIOCSCTTY, 0);
    }
    dup2(nothing, STDIN_FILENO);
    dup2(outPipe[1], STDOUT_FILENO);
    dup2(errorWriter, STDERR_FILENO);
    if (!options.workingFolder.empty() && chdir(options.workingFolder.c_str()) != 0) _exit(126);
    if (options.user) {
      // The user changes last, because giving up root also gives up the right to change groups. A
      // failure here or in chdir shows up as exit status 126, a failed exec as 127.
      if (setgroups(0, nullptr) != 0 || setgid(static_cast<gid_t>(*options.user)) != 0 ||
          setuid(*options.user) != 0)
        _exit(126);
    }
    execvpe(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  close(nothing);
  // While the parent holds a writing end open, its reader would never see the end of the stream.
  close(outPipe[1]);
  close(errorWriter);
  const int errorReader = options.errorOnTerminal ? terminal : errPipe[0];
  if (pid < 0) {
    close(outPipe[0]);
    close(errorReader);
    return result;
  }
  result.started = true;

  const auto start = std::chrono::steady_clock::now();
  bool outOpen = true, errOpen = true, ended = false;
  int status = 0;
  std::chrono::steady_clock::time_point endedAt;
  while (outOpen || errOpen || !ended) {
    // poll skips a descriptor of -1, so a finished stream is no longer watched. The short timeout
    // lets the steps below run even when the child is silent.
    pollfd fds[2] = {{outOpen ? outPipe[0] : -1, POLLIN, 0}, {errOpen ? errorReader : -1, POLLIN, 0}};
    poll(fds, 2, kPollMs);
    // A hang-up also leads to a read, since bytes may still be waiting and only read reveals the
    // end.
    if (outOpen && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) outOpen = ReadSome(outPipe[0], result.output);
    if (errOpen && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) errOpen = ReadSome(errorReader, result.errors);
    const auto now = std::chrono::steady_clock::now();
    if (!ended) {
      if (waitpid(pid, &status, WNOHANG) == pid) {
        ended = true;
        endedAt = now;
      } else {
        if (options.whileRunning) options.whileRunning(pid, result.errors);
        if (now - start > std::chrono::milliseconds(options.timeoutMs)) {
          result.timedOut = true;
          // The loop goes on after the kill: a later round reaps the child, and signal then holds
          // SIGKILL.
          kill(pid, SIGKILL);
        }
      }
    } else if (now - endedAt > std::chrono::milliseconds(kDrainMs)) {
      break;
    }
  }
  close(outPipe[0]);
  close(errorReader);
  if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

std::vector<std::string> EnvironmentWith(const std::vector<std::string>& without,
                                         const std::vector<std::string>& added) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    const std::string name = text.substr(0, text.find('='));
    bool dropped = false;
    for (const std::string& drop : without) dropped = dropped || name == drop;
    // An inherited entry gives way to an added one of the same name: adding "LANG=C" drops the old
    // LANG, so no name from added appears twice through inheritance.
    for (const std::string& add : added) dropped = dropped || name == add.substr(0, add.find('='));
    if (!dropped) environment.push_back(text);
  }
  environment.insert(environment.end(), added.begin(), added.end());
  return environment;
}

}  // namespace vantreo::test
