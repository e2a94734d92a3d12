// The two file dialogs on the offscreen platform, answered by a simulated user:
// the answers reach the window logic as full paths and a folder.

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "dialog_answers.h"
#include "platform/qt_program.h"

namespace vantreo {
namespace {

using test::AnswerFileDialog;
using Paths = std::vector<std::string>;

// Runs the program's real open and folder dialogs and checks what the desktop port hands back.
// Each test first arms AnswerFileDialog, which only starts a polling timer, and then makes the
// blocking Ask call; the timer fires inside the dialog's modal loop and plays the user. The order
// matters, because an Ask call made first would wait with nobody to answer it. One arming answers
// one dialog, so a test that asks twice arms twice.
class DesktopDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    // Made before the loop below, since opening other/d.avi for writing creates the file but not
    // its folder.
    ASSERT_TRUE(QDir(folder.path()).mkdir("other"));
    for (const char* name : {"a.avi", "b clip.avi", "c.avi", "other/d.avi"}) {
      QFile file(folder.filePath(name));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    qp.window().BuildControls();
    qp.window().show();
  }
  Desktop& desktop() { return qp.desktop(); }
  std::string Path(const char* name) const { return folder.filePath(name).toStdString(); }

  // Declared before qp, so it is destroyed after it and the files outlive the program that was
  // shown them.
  QTemporaryDir folder;
  QtProgram qp;
};

TEST_F(DesktopDialogsTest, PickedSourcesComeAsFullPathsInTheOrderPicked) {
  AnswerFileDialog([this](QFileDialog& dialog) {
    dialog.setDirectory(folder.path());
    // Several names are typed each in quotes, and bare names are looked up in the dialog's
    // directory, hence setDirectory first. c before a shows that the answer is not sorted.
    dialog.findChild<QLineEdit*>()->setText("\"c.avi\" \"a.avi\"");
    // QFileDialog makes accept protected, so it is called by name through the meta-object.
    QMetaObject::invokeMethod(&dialog, "accept");
  });
  EXPECT_EQ(desktop().AskSourceFiles(folder.path().toStdString(), {}), (Paths{Path("c.avi"), Path("a.avi")}));
}

TEST_F(DesktopDialogsTest, SourcesFromTwoFoldersKeepTheirOwnPaths) {
  AnswerFileDialog([this](QFileDialog& dialog) {
    dialog.setDirectory(folder.path());
    dialog.findChild<QLineEdit*>()->setText(QStringLiteral("\"%1\" \"%2\"")
                                                .arg(folder.filePath("other/d.avi"), folder.filePath("b clip.avi")));
    QMetaObject::invokeMethod(&dialog, "accept");
  });
  EXPECT_EQ(desktop().AskSourceFiles(folder.path().toStdString(), {}), (Paths{Path("other/d.avi"), Path("b clip.avi")}));
}

TEST_F(DesktopDialogsTest, OneSourceComesAsItsPathAndCancelAsNothing) {
  AnswerFileDialog([this](QFileDialog& dialog) {
    dialog.setDirectory(folder.path());
    // Without quotes the whole text is one name, space included.
    dialog.findChild<QLineEdit*>()->setText("b clip.avi");
    QMetaObject::invokeMethod(&dialog, "accept");
  });
  EXPECT_EQ(desktop().AskSourceFiles(folder.path().toStdString(), {}), Paths{Path("b clip.avi")});

  AnswerFileDialog([](QFileDialog& dialog) { dialog.reject(); });
  EXPECT_EQ(desktop().AskSourceFiles(folder.path().toStdString(), {}), Paths{});
}

TEST_F(DesktopDialogsTest, TheOpenDialogOpensInTheFolderGivenWithTheFiltersGiven) {
  QString opened;
  QStringList filters;
  QString selected;
  // The dialog's state is copied out here and compared after the call has returned.
  AnswerFileDialog([&](QFileDialog& dialog) {
    opened = dialog.directory().absolutePath();
    filters = dialog.nameFilters();
    selected = dialog.selectedNameFilter();
    dialog.reject();
  });
  const std::vector<FileFilter> given = {{"Video files", {"*.avi", "*.AVI"}}, {"All files", {"*"}}};
  EXPECT_EQ(desktop().AskSourceFiles(Path("other"), given), Paths{});
  EXPECT_EQ(opened, folder.filePath("other"));
  // Each filter becomes its label with the patterns in brackets, joined by spaces.
  EXPECT_EQ(filters, (QStringList{"Video files (*.avi *.AVI)", "All files (*)"}));
  EXPECT_EQ(selected, "Video files (*.avi *.AVI)");
}

TEST_F(DesktopDialogsTest, FolderChooserOpensInTheDestinationAndAnswersTheFolder) {
  QString opened;
  AnswerFileDialog([&opened](QFileDialog& dialog) {
    opened = dialog.directory().absolutePath();
    // Nothing is typed or picked, so accepting answers the folder the dialog opened in, without
    // the trailing slash passed in.
    QMetaObject::invokeMethod(&dialog, "accept");
  });
  const std::optional<std::string> answer = desktop().AskFolder(folder.path().toStdString() + "/");
  EXPECT_EQ(opened, folder.path());
  EXPECT_EQ(answer, folder.path().toStdString());

  AnswerFileDialog([](QFileDialog& dialog) { dialog.reject(); });
  // Cancelling gives no value at all, unlike the empty list from AskSourceFiles.
  EXPECT_EQ(desktop().AskFolder(folder.path().toStdString()), std::nullopt);
}

}  // namespace
}  // namespace vantreo
