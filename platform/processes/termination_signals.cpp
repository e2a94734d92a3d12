#include "platform/processes/termination_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace vantreo {
namespace {

constexpr std::array<int, 3> kSignals = {SIGTERM, SIGINT, SIGHUP};

// The signal handler only writes the signal's number into a pipe; the event
// loop reads it. Both ends are non-blocking: a handler never waits, and a
// full pipe just drops a repeated signal.
int g_pipe[2] = {-1, -1};

// The status to end with at once, or -1 to hand the signal on.
volatile sig_atomic_t g_exitAtOnce = -1;

extern "C" void OnSignal(int number) {
  if (g_exitAtOnce >= 0) _exit(g_exitAtOnce);
  const int saved = errno;
  const unsigned char byte = static_cast<unsigned char>(number);
  [[maybe_unused]] const ssize_t written = write(g_pipe[1], &byte, 1);
  errno = saved;
}

}  // namespace

TerminationSignals::TerminationSignals(std::function<void(int)> handler) : handler_(std::move(handler)) {
  if (pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  notifier_ = std::make_unique<QSocketNotifier>(g_pipe[0], QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, this, &TerminationSignals::Deliver);
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int number : kSignals) sigaction(number, &action, nullptr);
}

TerminationSignals::~TerminationSignals() {
  for (int number : kSignals) signal(number, SIG_DFL);
  notifier_.reset();
  for (int& end : g_pipe) {
    if (end >= 0) close(end);
    end = -1;
  }
}

SignalsEndAtOnce::SignalsEndAtOnce(TerminationSignals&, int exitStatus) {
  g_exitAtOnce = exitStatus;
  // A signal that came before is still in the pipe: it ends the process now too.
  unsigned char byte = 0;
  if (g_pipe[0] >= 0 && read(g_pipe[0], &byte, 1) == 1) _exit(exitStatus);
}

SignalsEndAtOnce::~SignalsEndAtOnce() { g_exitAtOnce = -1; }

void TerminationSignals::Deliver() {
  unsigned char byte = 0;
  while (read(g_pipe[0], &byte, 1) == 1) handler_(byte);
}

}  // namespace vantreo
