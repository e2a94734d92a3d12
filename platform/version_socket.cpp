/*
 * Runs one TCP connection as a chain of event-loop callbacks: Connect starts a detached lookup
 * thread, LookedUp opens the socket once that thread signals, Writable reports the finished
 * connection and Readable hands on what arrives. Connect, LookedUp and Writable each set up the
 * notifier that drives the next stage. Failures go through Fail, which drops the socket's
 * notifiers and dispatches an Error event, but leaves open_ and the descriptor for Close to clear.
 */
#include "platform/version_socket.h"

#include <netdb.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <thread>

namespace vantreo {

// A name lookup under way. The thread that runs it shares this with the
// socket; whoever lets go last frees it, so a socket closed during a lookup
// leaves the thread nothing dangling. The thread touches nothing else: it
// reports through the event file descriptor, which the event loop watches.
struct PosixVersionSocket::Lookup {
  std::mutex mutex;
  addrinfo* addresses = nullptr;
  int eventFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);

  // Also frees the address list of a lookup that ended after Close, when nobody read it.
  ~Lookup() {
    if (addresses) freeaddrinfo(addresses);
    if (eventFd >= 0) close(eventFd);
  }
};

namespace {

constexpr std::size_t kReadBytes = 64 * 1024;

}  // namespace

PosixVersionSocket::PosixVersionSocket(DispatchFn dispatch) : dispatch_(std::move(dispatch)) {}

PosixVersionSocket::~PosixVersionSocket() { Close(); }

// Stays false after a failure until Close is called, since Fail leaves open_ set.
bool PosixVersionSocket::IsClosed() { return !open_ && fd_ < 0 && !lookup_; }

void PosixVersionSocket::Close() {
  open_ = false;
  connected_ = false;
  unsent_.clear();
  // The notifiers go before the descriptors they watch are closed.
  lookupNotifier_.reset();
  readNotifier_.reset();
  writeNotifier_.reset();
  lookup_.reset();
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

void PosixVersionSocket::Connect(const std::string& host, int port) {
  Close();
  open_ = true;
  lookup_ = std::make_shared<Lookup>();
  if (lookup_->eventFd < 0) return Fail();
  lookupNotifier_ = std::make_unique<QSocketNotifier>(lookup_->eventFd, QSocketNotifier::Read);
  QObject::connect(lookupNotifier_.get(), &QSocketNotifier::activated, lookupNotifier_.get(), [this] { LookedUp(); });
  std::thread([lookup = lookup_, host, service = std::to_string(port)] {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* addresses = nullptr;
    // A failed lookup still signals below, with a null list, so LookedUp runs and reports the
    // error.
    if (getaddrinfo(host.c_str(), service.c_str(), &hints, &addresses) != 0) addresses = nullptr;
    {
      const std::lock_guard<std::mutex> hold(lookup->mutex);
      lookup->addresses = addresses;
    }
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(lookup->eventFd, &one, sizeof one);
  }).detach();
}

void PosixVersionSocket::LookedUp() {
  lookupNotifier_.reset();
  // Declared before the lock, so the mutex is released before the last reference can free it.
  const std::shared_ptr<Lookup> lookup = std::move(lookup_);
  const std::lock_guard<std::mutex> hold(lookup->mutex);
  const addrinfo* address = lookup->addresses;
  if (!address) return Fail();
  fd_ = socket(address->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd_ < 0) return Fail();
  // A connection still in progress is normal here; its outcome shows when the socket becomes
  // writable.
  if (connect(fd_, address->ai_addr, address->ai_addrlen) != 0 && errno != EINPROGRESS) return Fail();
  writeNotifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Write);
  QObject::connect(writeNotifier_.get(), &QSocketNotifier::activated, writeNotifier_.get(), [this] { Writable(); });
}

void PosixVersionSocket::Writable() {
  if (!connected_) {
    int error = 0;
    socklen_t length = sizeof error;
    // A failed connection makes the socket writable too; SO_ERROR tells the two apart.
    if (getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) return Fail();
    connected_ = true;
    // An idle connected socket is writable nearly all the time and would fire without end; Flush
    // enables this again while bytes wait.
    writeNotifier_->setEnabled(false);
    readNotifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    QObject::connect(readNotifier_.get(), &QSocketNotifier::activated, readNotifier_.get(), [this] { Readable(); });
    return Deliver(Event::Connect);
  }
  Flush();
}

// Bytes given before the connection stands are dropped, not queued.
void PosixVersionSocket::Send(const std::string& bytes) {
  if (!open_ || !connected_) return;
  unsent_ += bytes;
  Flush();
}

void PosixVersionSocket::Flush() {
  while (!unsent_.empty()) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error; otherwise SIGPIPE could end
    // the program.
    const ssize_t sent = send(fd_, unsent_.data(), unsent_.size(), MSG_NOSIGNAL);
    if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    if (sent < 0) return Fail();
    // The socket may take only part: of 10 bytes with 4 taken, 6 stay for the next round.
    unsent_.erase(0, static_cast<std::size_t>(sent));
  }
  // The rest goes when the socket takes more.
  if (writeNotifier_) writeNotifier_->setEnabled(!unsent_.empty());
}

void PosixVersionSocket::Readable() {
  std::string block(kReadBytes, '\0');
  const ssize_t received = recv(fd_, block.data(), block.size(), 0);
  if (received < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
  // The site closed the connection without a word: no reply.
  if (received <= 0) return Fail();
  block.resize(static_cast<std::size_t>(received));
  Deliver(Event::DataArrival, std::move(block));
}

void PosixVersionSocket::Fail() {
  readNotifier_.reset();
  writeNotifier_.reset();
  Deliver(Event::Error);
}

void PosixVersionSocket::Deliver(Event event, std::string text) {
  if (!open_) return;
  EventArgs args;
  args.text = std::move(text);
  dispatch_(event, args);
}

}  // namespace vantreo
