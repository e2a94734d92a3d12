/*
 * Drives one TCP connection from a host name to received bytes through event loop callbacks. A
 * detached thread resolves the name and signals an eventfd; the addresses found are then tried in
 * staggered, overlapping attempts, and the first descriptor to connect becomes fd_. From then on a
 * read notifier delivers incoming blocks, while unsent_ holds whatever the socket has not yet
 * accepted. Only the lookup's address list is shared between threads, so it alone needs a lock.
 * Connect begins with Close, which drops whatever an earlier connection left behind.
 */
#include "platform/network/version_socket.h"

#include <netdb.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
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

  ~Lookup() {
    if (addresses) freeaddrinfo(addresses);
    if (eventFd >= 0) close(eventFd);
  }
};

// One address of the name, copied out of the lookup's list.
struct PosixVersionSocket::Address {
  sockaddr_storage storage{};
  socklen_t length = 0;
  int family = AF_UNSPEC;
};

// A connection under way to one address.
struct PosixVersionSocket::Attempt {
  int fd = -1;
  std::unique_ptr<QSocketNotifier> writable;
};

namespace {

constexpr std::size_t kReadBytes = 64 * 1024;

}  // namespace

PosixVersionSocket::PosixVersionSocket() {
  attemptDelay_.setSingleShot(true);
  attemptDelay_.setInterval(kAttemptDelayMs);
  QObject::connect(&attemptDelay_, &QTimer::timeout, &attemptDelay_, [this] { StartNextAttempt(); });
}

PosixVersionSocket::~PosixVersionSocket() { Close(); }

// A failure alone does not make the socket closed: Fail leaves open_ and fd_ as they are, so this
// stays false until Close is called.
bool PosixVersionSocket::IsClosed() { return !open_ && fd_ < 0 && !lookup_; }

void PosixVersionSocket::Close() {
  open_ = false;
  connected_ = false;
  unsent_.clear();
  // Each notifier goes before the descriptor it watches is closed: lookup_ may hold the last share
  // of the eventfd, and fd_ is closed at the very end.
  lookupNotifier_.reset();
  EndAttempts();
  addresses_.clear();
  nextAddress_ = 0;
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
    // A failed lookup is passed on as an empty list; LookedUp then copies nothing and
    // StartNextAttempt ends in Fail.
    if (getaddrinfo(host.c_str(), service.c_str(), &hints, &addresses) != 0) addresses = nullptr;
    {
      const std::lock_guard<std::mutex> hold(lookup->mutex);
      lookup->addresses = addresses;
    }
    // An eventfd takes eight-byte counts, and a count above zero makes it readable. The write
    // comes after the list is stored, so LookedUp finds the result in place.
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(lookup->eventFd, &one, sizeof one);
  }).detach();
}

void PosixVersionSocket::LookedUp() {
  lookupNotifier_.reset();
  const std::shared_ptr<Lookup> lookup = std::move(lookup_);
  {
    const std::lock_guard<std::mutex> hold(lookup->mutex);
    for (const addrinfo* address = lookup->addresses; address; address = address->ai_next) {
      // A longer address would overrun the fixed storage in the copy below.
      if (address->ai_addrlen > sizeof(sockaddr_storage)) continue;
      Address copy;
      std::memcpy(&copy.storage, address->ai_addr, address->ai_addrlen);
      copy.length = address->ai_addrlen;
      copy.family = address->ai_family;
      addresses_.push_back(copy);
    }
  }
  StartNextAttempt();
}

// Passes over addresses that fail at once and stops at the first attempt under way. With addresses
// A, B and C, where B fails at once, the first call starts A and the timer; 250 ms later the next
// call skips B, starts C and leaves the timer off, since no address remains.
void PosixVersionSocket::StartNextAttempt() {
  while (nextAddress_ < addresses_.size()) {
    const Address& address = addresses_[nextAddress_++];
    const int fd = socket(address.family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) continue;
    // A non-blocking connect normally reports EINPROGRESS; one that succeeds at once takes the
    // same path, as its socket is already writable.
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address.storage), address.length) != 0 &&
        errno != EINPROGRESS) {
      close(fd);
      continue;
    }
    // Writable once connected or failed.
    Attempt attempt{fd, std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Write)};
    QObject::connect(attempt.writable.get(), &QSocketNotifier::activated, attempt.writable.get(),
                     [this, fd] { AttemptWritable(fd); });
    attempts_.push_back(std::move(attempt));
    if (nextAddress_ < addresses_.size()) attemptDelay_.start();
    return;
  }
  // With no address left, earlier attempts may still succeed. The last of them to fail comes back
  // here and finds attempts_ empty.
  if (attempts_.empty()) Fail();
}

void PosixVersionSocket::AttemptWritable(int fd) {
  const auto attempt =
      std::find_if(attempts_.begin(), attempts_.end(), [fd](const Attempt& each) { return each.fd == fd; });
  if (attempt == attempts_.end()) return;
  // Being writable does not tell success from failure; SO_ERROR holds the outcome of the connect,
  // 0 when it was made.
  int error = 0;
  socklen_t length = sizeof error;
  if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0) return Connected(fd);
  // This address failed: the next one need not wait.
  attempt->writable.reset();
  close(fd);
  attempts_.erase(attempt);
  // Stopped so that a delay begun for the failed attempt does not cut short the wait of the one
  // started next, which sets the timer again if addresses remain.
  attemptDelay_.stop();
  StartNextAttempt();
}

// Closes the losing attempts but not the winner, whose descriptor passes to fd_; EndAttempts would
// close that one too.
void PosixVersionSocket::Connected(int fd) {
  for (Attempt& attempt : attempts_) {
    attempt.writable.reset();
    if (attempt.fd != fd) close(attempt.fd);
  }
  attempts_.clear();
  attemptDelay_.stop();
  fd_ = fd;
  connected_ = true;
  readNotifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
  QObject::connect(readNotifier_.get(), &QSocketNotifier::activated, readNotifier_.get(), [this] { Readable(); });
  // Only while a request waits for room in the socket.
  writeNotifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Write);
  writeNotifier_->setEnabled(false);
  QObject::connect(writeNotifier_.get(), &QSocketNotifier::activated, writeNotifier_.get(), [this] { Flush(); });
  // Comes last because Send drops its bytes until connected_ is set, and Flush needs the write
  // notifier to wait for room.
  if (open_ && check_) check_->Connected();
}

void PosixVersionSocket::EndAttempts() {
  for (Attempt& attempt : attempts_) {
    attempt.writable.reset();
    close(attempt.fd);
  }
  attempts_.clear();
  attemptDelay_.stop();
}

void PosixVersionSocket::Send(const std::string& bytes) {
  if (!open_ || !connected_) return;
  unsent_ += bytes;
  Flush();
}

// If 100 bytes wait and the socket takes 60, the loop offers the other 40; on EAGAIN they stay in
// unsent_ and the enabled notifier calls this again.
void PosixVersionSocket::Flush() {
  while (!unsent_.empty()) {
    // Without MSG_NOSIGNAL, writing to a connection the peer has closed would raise SIGPIPE
    // instead of returning an error.
    const ssize_t sent = send(fd_, unsent_.data(), unsent_.size(), MSG_NOSIGNAL);
    if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    if (sent < 0) return Fail();
    unsent_.erase(0, static_cast<std::size_t>(sent));
  }
  // The rest goes when the socket takes more.
  if (writeNotifier_) writeNotifier_->setEnabled(!unsent_.empty());
}

// Takes one block of at most 65536 bytes per activation; the notifier fires again while more is
// waiting.
void PosixVersionSocket::Readable() {
  std::string block(kReadBytes, '\0');
  const ssize_t received = recv(fd_, block.data(), block.size(), 0);
  if (received < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
  // The site closed the connection without a word: no reply.
  if (received <= 0) return Fail();
  block.resize(static_cast<std::size_t>(received));
  if (open_ && check_) check_->DataArrived(block);
}

void PosixVersionSocket::Fail() {
  readNotifier_.reset();
  writeNotifier_.reset();
  if (open_ && check_) check_->Failed();
}

}  // namespace vantreo
