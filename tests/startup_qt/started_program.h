#pragma once
// A real program for the tests of this folder: the Qt ports, with the build's
// program folder (language file, timer library), started against a site
// address on 127.0.0.1 whose port refuses connections. Message boxes that
// appear are recorded and closed so that a fault cannot block the test.

#include <QApplication>
#include <QMessageBox>
#include <QTcpServer>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "platform/qt_program.h"

namespace vantreo::test {

class BuildFolderSystem : public QtSystem {
 public:
  std::string ProgramFolder() override { return VANTREO_BIN_DIR; }
};

// Answers every modal message box with its default button, noting its text.
class MessageBoxWatcher {
 public:
  MessageBoxWatcher() {
    timer_.setInterval(20);
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || !box->isVisible()) return;
      texts.push_back(box->text().toStdString());
      box->reject();
    });
    timer_.start();
  }
  std::vector<std::string> texts;

 private:
  QTimer timer_;
};

// "http://127.0.0.1:<port>/" for a port on which nothing listens.
inline QByteArray RefusingSiteAddress() {
  QTcpServer server;
  server.listen(QHostAddress::LocalHost, 0);
  const quint16 port = server.serverPort();
  server.close();
  return "http://127.0.0.1:" + QByteArray::number(port) + "/";
}

struct StartedProgram {
  StartedProgram() {
    qt.program().ports.system = &system;
    qt.Start();
  }
  MessageBoxWatcher watcher;  // before the program: the startup may show boxes
  QtProgram qt;
  BuildFolderSystem system;
};

}  // namespace vantreo::test
