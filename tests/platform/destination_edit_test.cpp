// The destination box on the offscreen platform: a dropped file sets its
// folder, dropped text is refused, and the button and a double click open the
// chooser.

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

#include "dialog_answers.h"
#include "platform/qt_program.h"

namespace vantreo {
namespace {

class DestinationEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    qp.controller().EditDestination("/home/ann/Videos/");
    qp.window().BuildControls();
    qp.window().show();
    edit = qobject_cast<QLineEdit*>(qp.window().Widget("txtDestination"));
    ASSERT_NE(edit, nullptr);
  }
  const std::string& Destination() { return qp.controller().state().destination; }

  // Enter, move and drop; true when all three were accepted.
  bool Drag(const QMimeData& mime) {
    const QPoint at(4, 4);
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(at, actions, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit, &enter);
    QDragMoveEvent move(at, actions, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit, &move);
    QDropEvent drop(at, actions, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit, &drop);
    // The files are handed on once the drop has ended.
    QCoreApplication::sendPostedEvents();
    return enter.isAccepted() && move.isAccepted() && drop.isAccepted();
  }

  QTemporaryDir folder;
  // Declared after folder, so the program is destroyed first and the temporary folder is removed
  // only afterwards.
  QtProgram qp;
  QLineEdit* edit = nullptr;
};

TEST_F(DestinationEditTest, DroppedFileGivesItsFolder) {
  ASSERT_TRUE(QDir(folder.path()).mkpath("Clips/Out"));
  QFile file(folder.filePath("Clips/a.avi"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  const QString clips = folder.filePath("Clips/");

  QMimeData files;
  files.setUrls({QUrl::fromLocalFile(folder.filePath("Clips/a.avi")), QUrl::fromLocalFile(folder.path())});
  EXPECT_TRUE(Drag(files));
  EXPECT_EQ(edit->text(), clips);
  EXPECT_EQ(Destination(), clips.toStdString());

  // A folder, even named with a trailing "/", gives the folder that holds it.
  // Typed over first, so that the drop has something to change.
  edit->setText("/x/");
  ASSERT_EQ(Destination(), "/x/");
  QMimeData dropped;
  dropped.setUrls({QUrl::fromLocalFile(folder.filePath("Clips/Out/"))});
  EXPECT_TRUE(Drag(dropped));
  EXPECT_EQ(edit->text(), clips);
  EXPECT_EQ(Destination(), clips.toStdString());
}

TEST_F(DestinationEditTest, DroppedTextIsRefused) {
  QMimeData text;
  text.setText("/somewhere/else/");
  EXPECT_FALSE(Drag(text));
  EXPECT_EQ(edit->text(), "/home/ann/Videos/");
  EXPECT_EQ(Destination(), "/home/ann/Videos/");
}

TEST_F(DestinationEditTest, ButtonAndDoubleClickOpenTheChooser) {
  ASSERT_TRUE(QDir(folder.path()).mkpath("Start"));
  ASSERT_TRUE(QDir(folder.path()).mkpath("Out"));
  edit->setText(folder.filePath("Start/"));
  ASSERT_EQ(Destination(), folder.filePath("Start/").toStdString());

  QStringList opened;
  test::AnswerFileDialog([&](QFileDialog& dialog) {
    opened << dialog.directory().absolutePath();
    dialog.setDirectory(folder.filePath("Out"));
    QMetaObject::invokeMethod(&dialog, "accept");
  });
  QTest::mouseClick(qp.window().Widget("cmdDestination"), Qt::LeftButton);
  EXPECT_EQ(edit->text(), folder.filePath("Out/"));

  // A cancelled chooser changes nothing.
  test::AnswerFileDialog([&](QFileDialog& dialog) {
    opened << dialog.directory().absolutePath();
    dialog.reject();
  });
  QTest::mouseDClick(edit, Qt::LeftButton);
  EXPECT_EQ(edit->text(), folder.filePath("Out/"));
  EXPECT_EQ(opened, (QStringList{folder.filePath("Start"), folder.filePath("Out")}));
}

TEST_F(DestinationEditTest, TypingStillEditsTheDestination) {
  edit->setFocus();
  edit->selectAll();
  QTest::keyClicks(edit, "/data/");
  EXPECT_EQ(Destination(), "/data/");
}

}  // namespace
}  // namespace vantreo
