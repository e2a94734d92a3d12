/*
 * Forwards the TCP socket's signals to a single dispatch function. The flag open_ is the gate:
 * Connect raises it, Close lowers it, and events or sends outside that span are dropped.
 */
#include "platform/qt_socket.h"

namespace vantreo {

QtSocket::QtSocket(DispatchFn dispatch) : dispatch_(std::move(dispatch)) {
  QObject::connect(&socket_, &QTcpSocket::connected, &socket_, [this] { Deliver(Event::Connect); });
  QObject::connect(&socket_, &QTcpSocket::readyRead, &socket_, [this] {
    if (open_) Deliver(Event::DataArrival, socket_.readAll().toStdString());
  });
  QObject::connect(&socket_, &QTcpSocket::errorOccurred, &socket_, [this](QAbstractSocket::SocketError) {
    Deliver(Event::Error);
  });
}

// After a connection error open_ is still set, so this stays false until Close is called.
bool QtSocket::IsClosed() { return !open_ && socket_.state() == QAbstractSocket::UnconnectedState; }

void QtSocket::Close() {
  // Lowered before the abort, so that signals emitted by it stop in Deliver.
  open_ = false;
  socket_.abort();
}

void QtSocket::Connect(const std::string& host, int port) {
  open_ = true;
  socket_.connectToHost(QString::fromStdString(host), static_cast<quint16>(port));
}

void QtSocket::Send(const std::string& bytes) {
  if (open_) socket_.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

void QtSocket::Deliver(Event event, std::string text) {
  if (!open_) return;
  EventArgs args;
  args.text = std::move(text);
  dispatch_(event, args);
}

}  // namespace vantreo
