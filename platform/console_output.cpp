#include "platform/console_output.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

namespace vantreo {
namespace {

// How often the final delivery looks at the streams.
constexpr std::chrono::milliseconds kDeliveryCheck{20};

// A description of its own for a pipe or a terminal, opened non-blocking:
// made non-blocking, the description the program was given would stop
// waiting for every other process that shares it (the shell on the
// terminal, the other commands of a pipeline); -1 where none can be had.
int OwnNonBlockingDescription(int descriptor) {
  struct stat status {};
  if (fstat(descriptor, &status) != 0 || !(S_ISFIFO(status.st_mode) || isatty(descriptor) == 1)) return -1;
  const std::string path = "/proc/self/fd/" + std::to_string(descriptor);
  return open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
}

// Both descriptors lead to the same pipe, terminal or file.
bool SamePlace(int a, int b) {
  struct stat first {}, second {};
  return fstat(a, &first) == 0 && fstat(b, &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

}  // namespace

OutputStream::OutputStream(int descriptor) : descriptor_(descriptor), writing_(descriptor) {
  // A stream the program was started without is never written: its number
  // may come to name a file the program opens.
  struct stat status {};
  broken_ = fstat(descriptor, &status) != 0;
  if (broken_) {
    writing_ = -1;
    return;
  }
  if (const int own = OwnNonBlockingDescription(descriptor); own >= 0) {
    writing_ = own;
    ownDescription_ = true;
  } else if (const int flags = fcntl(descriptor, F_GETFL); flags >= 0) {
    // A socket, or a pipe opened by another user: the shared description is
    // non-blocking while the program runs. A file never waits either way.
    if (fcntl(descriptor, F_SETFL, flags | O_NONBLOCK) == 0) sharedFlags_ = flags;
  }
  writable_ = std::make_unique<QSocketNotifier>(writing_, QSocketNotifier::Write);
  writable_->setEnabled(false);
  QObject::connect(writable_.get(), &QSocketNotifier::activated, writable_.get(), [this] { WriteWaiting(); });
}

OutputStream::~OutputStream() {
  writable_.reset();
  if (ownDescription_) close(writing_);
  if (sharedFlags_) fcntl(descriptor_, F_SETFL, *sharedFlags_);
}

void OutputStream::Write(std::string_view text) {
  if (broken_) return;
  const bool waiting = !queue_.Empty();
  queue_.Push(text);
  // Behind text that waits, the descriptor says when it takes more.
  if (!waiting) WriteWaiting();
}

void OutputStream::WriteDroppable(std::string_view text) {
  if (!broken_ && queue_.PushDroppable(text)) WriteWaiting();
}

void OutputStream::WriteWaiting() {
  if (broken_) return;
  while (!queue_.Empty()) {
    const std::string_view pending = queue_.Pending();
    const ssize_t count = write(writing_, pending.data(), pending.size());
    if (count > 0) {
      queue_.Consume(static_cast<std::size_t>(count));
      lastTaken_ = Clock::now();
    } else if (count < 0 && errno == EINTR) {
      continue;
    } else if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      break;
    } else {
      broken_ = true;
      queue_.Clear();
    }
  }
  writable_->setEnabled(!queue_.Empty());
}

StandardStreams::StandardStreams() : output_(std::make_unique<OutputStream>(STDOUT_FILENO)) {
  if (!SamePlace(STDOUT_FILENO, STDERR_FILENO)) error_ = std::make_unique<OutputStream>(STDERR_FILENO);
  deliveryCheck_.setInterval(kDeliveryCheck);
  QObject::connect(&deliveryCheck_, &QTimer::timeout, &deliveryCheck_, [this] { CheckDelivery(); });
}

void StandardStreams::WhenDelivered(std::function<void()> done) {
  delivered_ = std::move(done);
  deliveryStart_ = OutputStream::Clock::now();
  deliveryCheck_.start();
  CheckDelivery();
}

void StandardStreams::CheckDelivery() {
  const OutputStream::Clock::time_point now = OutputStream::Clock::now();
  bool delivered = true;
  OutputStream::Clock::time_point lastTaken = deliveryStart_;
  for (const OutputStream* stream : {output_.get(), error_.get()}) {
    if (!stream || stream->Delivered()) continue;
    delivered = false;
    lastTaken = std::max(lastTaken, stream->LastTaken());
  }
  if (!delivered && now - lastTaken < kStalledReader && now - deliveryStart_ < kLongestDelivery) return;
  deliveryCheck_.stop();
  if (std::function<void()> done = std::exchange(delivered_, nullptr)) done();
}

bool StandardError::IsTerminal() {
  const char* term = std::getenv("TERM");
  return isatty(STDERR_FILENO) == 1 && !(term && std::strcmp(term, "dumb") == 0);
}

std::size_t StandardError::Columns() {
  winsize size{};
  if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_col;
}

bool StandardOutput::IsTerminal() { return isatty(STDOUT_FILENO) == 1; }

}  // namespace vantreo
