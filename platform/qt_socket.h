#pragma once
// The version check's TCP client socket. Its events go to the main window's
// event table as "Winsock1" events; once closed, nothing more is delivered.

#include <QTcpSocket>
#include <functional>

#include "core/version_check/version_check.h"
#include "ui/events.h"

namespace vantreo {

class QtSocket : public VersionSocket {
 public:
  using DispatchFn = std::function<void(Event, EventArgs&)>;
  explicit QtSocket(DispatchFn dispatch);

  bool IsClosed() override;
  void Close() override;
  void Connect(const std::string& host, int port) override;
  void Send(const std::string& bytes) override;

 private:
  void Deliver(Event event, std::string text = {});

  QTcpSocket socket_;
  DispatchFn dispatch_;
  bool open_ = false;
};

}  // namespace vantreo
