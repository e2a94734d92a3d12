// The two file dialogs on the offscreen platform, answered by a simulated user:
// the answers reach the logic in the form it reads.

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "platform/qt_program.h"

namespace vantreo {
namespace {

using namespace std::string_literals;

// Waits for the file dialog to open, then lets answer act on it. After ten
// seconds without one, whatever modal window is open is closed, so that the
// test never hangs.
void AnswerDialog(std::function<void(QFileDialog&)> answer) {
  // The dialog call blocks until the dialog closes, so this must be set up before it. The dialog's
  // own event loop then delivers the ticks. The timer has no parent and deletes itself once it is
  // done.
  auto* timer = new QTimer;
  // Shared, because the lambda still reads the clock after AnswerDialog has returned.
  auto started = std::make_shared<QElapsedTimer>();
  started->start();
  QObject::connect(timer, &QTimer::timeout, timer, [timer, started, answer] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog && dialog->isVisible()) {
      answer(*dialog);
    } else if (started->elapsed() < 10000) {
      // Leaves the timer running for the next tick; the other paths fall through and end it.
      return;
    } else if (QWidget* modal = QApplication::activeModalWidget()) {
      modal->close();
    }
    // The timer is still emitting its signal here, so it may only be deleted later.
    timer->deleteLater();
  });
  timer->start(20);
}

class DesktopDialogsTest : public ::testing::Test {
 protected:
  // The named files are created because the dialog is asked to open existing ones.
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    for (const char* name : {"a.avi", "b clip.avi", "c.avi"}) {
      QFile file(folder.filePath(name));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    qp.program().shared.LayoutStep = 1200;
    qp.window().Sync();
    qp.window().show();
  }
  Desktop& desktop() { return *qp.program().ports.desktop; }

  QTemporaryDir folder;
  QtProgram qp;
};

TEST_F(DesktopDialogsTest, SeveralSourcesComeAsFolderAndNulPrefixedNames) {
  AnswerDialog([this](QFileDialog& dialog) {
    dialog.setDirectory(folder.path());
    // Quoted names separated by a space are how the dialog's name field takes several files.
    dialog.findChild<QLineEdit*>()->setText("\"c.avi\" \"a.avi\"");
    // QFileDialog declares accept as protected, so it is invoked by name.
    QMetaObject::invokeMethod(&dialog, "accept");
  });
  const std::string answer = desktop().AskSourceFiles();
  // The names come in the order typed, "c.avi" first, and are not sorted. No NUL follows the last
  // one.
  EXPECT_EQ(answer, folder.path().toStdString() + "\0c.avi\0a.avi"s);
}

// A single file comes as a full path without any NUL, even with a space in its name. Cancelling
// gives an empty string, which AddSourcesByDialog takes as nothing to add.
TEST_F(DesktopDialogsTest, OneSourceComesAsItsPathAndCancelAsNothing) {
  AnswerDialog([this](QFileDialog& dialog) {
    dialog.setDirectory(folder.path());
    dialog.findChild<QLineEdit*>()->setText("b clip.avi");
    QMetaObject::invokeMethod(&dialog, "accept");
  });
  EXPECT_EQ(desktop().AskSourceFiles(), folder.filePath("b clip.avi").toStdString());

  AnswerDialog([](QFileDialog& dialog) { dialog.reject(); });
  EXPECT_EQ(desktop().AskSourceFiles(), "");
}

// The dialog is accepted without choosing a file. The answer then carries the name "*.*" inside
// the folder, so the caller can get the folder by cutting off the last part.
TEST_F(DesktopDialogsTest, FolderChooserOpensInTheDestinationAndAnswersAnyName) {
  QString opened;
  AnswerDialog([&opened](QFileDialog& dialog) {
    opened = dialog.directory().absolutePath();
    QMetaObject::invokeMethod(&dialog, "accept");
  });
  // The destination is passed with its closing "/", while the dialog reports the opened folder
  // without one.
  const std::optional<DestinationAnswer> answer = desktop().AskDestination(folder.path().toStdString() + "/");
  EXPECT_EQ(opened, folder.path());
  // The answer is dereferenced below, so an empty one must end the test here.
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->fileName, folder.path().toStdString() + "/*.*");
  EXPECT_EQ(answer->fileTitle, "*.*");

  AnswerDialog([](QFileDialog& dialog) { dialog.reject(); });
  EXPECT_FALSE(desktop().AskDestination(folder.path().toStdString()).has_value());
}

}  // namespace
}  // namespace vantreo
