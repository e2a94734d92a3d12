#pragma once
// The version check's TCP client on plain POSIX sockets, watched by the event
// loop, so that the program needs no network library at start. Its events
// call the version check directly; once closed, nothing more is delivered.

#include <QSocketNotifier>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/version_check/version_check.h"

namespace vantreo {

class PosixVersionSocket : public VersionSocket {
 public:
  PosixVersionSocket();
  ~PosixVersionSocket() override;
  PosixVersionSocket(const PosixVersionSocket&) = delete;
  PosixVersionSocket& operator=(const PosixVersionSocket&) = delete;

  // The check the socket's events go to.
  void Attach(VersionCheck& check) { check_ = &check; }

  bool IsClosed() override;
  void Close() override;
  // Looks the host up on a thread of its own (a name lookup may take long),
  // then connects without blocking to the addresses of the name in the order
  // the lookup gives them: the next one as soon as one fails, or when one has
  // not answered within kAttemptDelayMs (the earlier attempts go on). The
  // first connection made wins; only when every address has failed is that
  // an error. The outcome arrives as an event; the check's time-out covers
  // all of it.
  void Connect(const std::string& host, int port) override;
  void Send(const std::string& bytes) override;

  // How long an attempt that neither connects nor fails holds back the next
  // address: long enough for a near site to answer, short enough that an
  // address whose packets are dropped leaves time for the others.
  static constexpr int kAttemptDelayMs = 250;

  struct Lookup;  // shared with the lookup's thread
  struct Address;
  struct Attempt;

 private:
  void LookedUp();
  void StartNextAttempt();
  void AttemptWritable(int fd);
  void Connected(int fd);
  void EndAttempts();
  void Readable();
  void Flush();
  void Fail();

  VersionCheck* check_ = nullptr;
  bool open_ = false;
  int fd_ = -1;
  bool connected_ = false;
  std::string unsent_;
  std::shared_ptr<Lookup> lookup_;
  std::unique_ptr<QSocketNotifier> lookupNotifier_;
  std::vector<Address> addresses_;
  std::size_t nextAddress_ = 0;
  std::vector<Attempt> attempts_;
  QTimer attemptDelay_;
  std::unique_ptr<QSocketNotifier> readNotifier_;
  std::unique_ptr<QSocketNotifier> writeNotifier_;
};

}  // namespace vantreo
