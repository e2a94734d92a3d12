#pragma once
// The version check's TCP client on plain POSIX sockets, watched by the event
// loop, so that the program needs no network library at start. Its events go
// to the main window's event table as "Winsock1" events; once closed, nothing
// more is delivered.

#include <QSocketNotifier>
#include <functional>
#include <memory>
#include <string>

#include "core/version_check/version_check.h"
#include "ui/events.h"

namespace vantreo {

class PosixVersionSocket : public VersionSocket {
 public:
  using DispatchFn = std::function<void(Event, EventArgs&)>;
  explicit PosixVersionSocket(DispatchFn dispatch);
  ~PosixVersionSocket() override;
  PosixVersionSocket(const PosixVersionSocket&) = delete;
  PosixVersionSocket& operator=(const PosixVersionSocket&) = delete;

  bool IsClosed() override;
  void Close() override;
  // Looks the host up on a thread of its own (a name lookup may take long),
  // then connects without blocking; the outcome arrives as an event.
  void Connect(const std::string& host, int port) override;
  void Send(const std::string& bytes) override;

  struct Lookup;  // shared with the lookup's thread

 private:
  void LookedUp();
  void Writable();
  void Readable();
  void Flush();
  void Fail();
  void Deliver(Event event, std::string text = {});

  DispatchFn dispatch_;
  bool open_ = false;
  int fd_ = -1;
  bool connected_ = false;
  std::string unsent_;
  std::shared_ptr<Lookup> lookup_;
  std::unique_ptr<QSocketNotifier> lookupNotifier_;
  std::unique_ptr<QSocketNotifier> readNotifier_;
  std::unique_ptr<QSocketNotifier> writeNotifier_;
};

}  // namespace vantreo
