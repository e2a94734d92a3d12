#pragma once
// A real program for the start-up tests: the real QtProgram with its Qt
// ports, run from the test's own program folder (language file, timer
// library), started against a site address on 127.0.0.1 whose port refuses
// connections. Message boxes that appear are recorded and answered so that a
// fault cannot block the test.

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTcpServer>
#include <QTimer>
#include <string>
#include <vector>

#include "platform/qt_program.h"
#include "program_folder.h"

namespace vantreo::test {

// Answers every modal message box with No, else OK, noting its text and the
// texts of its buttons.
class MessageBoxWatcher {
 public:
  MessageBoxWatcher() {
    timer_.setInterval(20);
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || !box->isVisible()) return;
      texts.push_back(box->text().toStdString());
      QStringList buttons;
      for (QMessageBox::StandardButton which : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Ok})
        if (QAbstractButton* button = box->button(which)) buttons << button->text();
      buttonTexts.push_back(buttons);
      if (QAbstractButton* no = box->button(QMessageBox::No))
        no->click();
      else if (QAbstractButton* ok = box->button(QMessageBox::Ok))
        ok->click();
      else
        box->reject();
    });
    timer_.start();
  }
  std::vector<std::string> texts;
  std::vector<QStringList> buttonTexts;  // Yes, No and OK as far as the box has them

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
    qt.Start();
    // Read before any event is handled: the version check ends from the event loop.
    versionPanelShownAtStart = qt.window().Widget("frameCheckVersion")->isVisible();
  }
  MessageBoxWatcher watcher;  // before the program: the start-up may show boxes
  std::string programFolder = PrepareProgramFolder();
  QtProgram qt;
  bool versionPanelShownAtStart = false;
};

}  // namespace vantreo::test
