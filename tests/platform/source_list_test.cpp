// The queue's table on the offscreen platform, driven by real Qt events:
// files dropped from a file manager, Delete, reordering by dragging a row,
// the open dialog, and the window growing and shrinking with the queue.

#include <QApplication>
#include <QChildEvent>
#include <QDir>
#include <QDrag>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QMimeData>
#include <QPointer>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <array>
#include <fstream>
#include <gtest/gtest.h>

#include "dialog_answers.h"
#include "platform/widgets/geometry.h"
#include "platform/qt_program.h"
#include "platform/widgets/source_list.h"
#include "ui/main_window/main_window_layout.h"
#include "ui/queue/queue_columns.h"

namespace vantreo {
namespace {

using Entries = std::vector<std::string>;

// Remembers the drag objects a widget creates. A child is announced while it
// is still being built, so its kind is only known afterwards.
class DragWatcher : public QObject {
 public:
  // Only children added after this point are seen, so build the watcher before the gesture under
  // test. Qt removes the filter by itself when the watcher is destroyed.
  explicit DragWatcher(QObject* watched) { watched->installEventFilter(this); }
  // Sorts out the kinds late, when construction is over. A child deleted meanwhile reads as null,
  // fails the cast and is left out, so ask while the drags still exist.
  std::vector<QDrag*> Drags() const {
    std::vector<QDrag*> drags;
    for (const QPointer<QObject>& child : children_)
      if (auto* drag = qobject_cast<QDrag*>(child.data())) drags.push_back(drag);
    return drags;
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    // The cast rests on the event type: ChildAdded comes as a QChildEvent. Returning false lets
    // every event go on to the widget, whose behaviour stays unchanged.
    if (event->type() == QEvent::ChildAdded) children_.emplace_back(static_cast<QChildEvent*>(event)->child());
    return false;
  }

 private:
  std::vector<QPointer<QObject>> children_;
};

class SourceListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    qp.window().BuildControls();
    qp.window().show();
    list = qobject_cast<QTableView*>(qp.window().Widget("lstSource"));
    ASSERT_NE(list, nullptr);
  }
  const QueueLooks& Rows() { return qp.controller().state().queue; }

  // Creates an empty file and returns its full path. A name such as "clips/a.avi" needs its folder
  // to exist already, because opening the file does not create it.
  std::string MakeFile(const QString& name) {
    const QString path = folder.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    return path.toStdString();
  }

  // Sends a whole drag (enter, move, drop) to the list's viewport; returns
  // whether the enter, the move and the drop were accepted.
  std::array<bool, 3> Drag(QWidget* target, const QMimeData& mime, QPoint at) {
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(at, actions, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at, actions, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(at, actions, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    dropEnded = QueueEntries();
    // The files are handed on once the drop has ended.
    QCoreApplication::sendPostedEvents();
    return {enter.isAccepted(), move.isAccepted(), drop.isAccepted()};
  }

  // Paths go through QString, which cannot hold bytes that are no UTF-8; a test of such a name has
  // to write the URL list itself.
  void DropFiles(const std::vector<std::string>& paths) {
    QMimeData mime;
    QList<QUrl> urls;
    for (const std::string& path : paths) urls << QUrl::fromLocalFile(QString::fromStdString(path));
    mime.setUrls(urls);
    // The point is near the top even when the list has entries, so the order checks also show that
    // files are appended rather than inserted at the pointer.
    const auto accepted = Drag(list->viewport(), mime, QPoint(5, 5));
    EXPECT_TRUE(accepted[0] && accepted[1] && accepted[2]);
  }

  // The path each row of the table names, as its tooltip shows it whole.
  std::string WidgetEntry(int row) const {
    return list->model()->index(row, 0).data(Qt::ToolTipRole).toString().toStdString();
  }
  Entries WidgetEntries() const {
    Entries entries;
    for (int row = 0; row < list->model()->rowCount(); ++row) entries.push_back(WidgetEntry(row));
    return entries;
  }
  Entries StateEntries() {
    Entries entries;
    for (const QueueRow& row : Rows().rows) entries.push_back(row.path);
    return entries;
  }
  std::vector<bool> Selected() {
    std::vector<bool> selected;
    for (const QueueRow& row : Rows().rows) selected.push_back(row.selected);
    return selected;
  }
  const Entries& QueueEntries() { return qp.controller().queue().Entries(); }
  QPoint RowCentre(int row) const {
    return list->visualRect(list->model()->index(row, static_cast<int>(QueueColumn::Name))).center();
  }

  int Px(double twips) { return qp.window().scale().Pixels(twips); }
  // The window's height follows the rows its state shows: small while the
  // queue is empty, taller from the first file on.
  void ExpectSmallWindow() {
    EXPECT_EQ(FitWindowToQueue(Rows().rows.size()).outerHeight, 4695);
    EXPECT_EQ(qp.window().height(), Px(4695 - 360));
    EXPECT_EQ(list->height(), Px(300));
  }
  void ExpectLargeWindow() {
    EXPECT_EQ(FitWindowToQueue(Rows().rows.size()).outerHeight, 5895);
    EXPECT_EQ(qp.window().height(), Px(5895 - 360));
    EXPECT_EQ(list->height(), Px(1500));
  }

  QTemporaryDir folder;
  QtProgram qp;
  Entries dropEnded;  // the queue as the last drop ended
  QTableView* list = nullptr;
};

TEST_F(SourceListTest, DroppedFilesAreQueuedInOrderWithoutDuplicates) {
  const std::string a = MakeFile("a.avi"), b = MakeFile("b clip.avi"), c = MakeFile("c.avi");
  ASSERT_TRUE(QDir(folder.path()).mkdir("Holiday"));
  const std::string holiday = folder.filePath("Holiday").toStdString();
  const std::string d = MakeFile("Holiday/d.avi");

  ExpectSmallWindow();
  DropFiles({b});
  EXPECT_EQ(StateEntries(), Entries{b});
  ExpectLargeWindow();

  // A folder stands for the videos under it; a file manager may name it
  // with a trailing "/".
  DropFiles({c, b, holiday + "/", a, c});
  const Entries expected{b, c, d, a};
  EXPECT_EQ(QueueEntries(), expected);
  EXPECT_EQ(StateEntries(), expected);
  EXPECT_EQ(WidgetEntries(), expected);
  ExpectLargeWindow();
}

// The file manager waits for the drop's end; what the files bring (a folder
// with a file left out is told in a modal box) must not hold it there, so
// they are taken once the drop has ended.
TEST_F(SourceListTest, ADropEndsBeforeItsFilesAreTaken) {
  ASSERT_TRUE(QDir(folder.path()).mkdir("Trip"));
  const std::string clip = MakeFile("Trip/clip.avi");
  MakeFile("Trip/notes.txt");

  DropFiles({folder.filePath("Trip").toStdString()});
  EXPECT_EQ(dropEnded, Entries{});
  EXPECT_EQ(QueueEntries(), Entries{clip});
}

// A name that is no UTF-8 arrives percent-encoded in the URL list; the queue
// keeps its bytes (not the look-alike beside it, named with the real
// replacement characters) and the list shows them as replacement characters.
TEST_F(SourceListTest, ADroppedNameThatIsNoUtf8KeepsItsBytes) {
  const std::string base = folder.path().toStdString();
  const std::string chosen = base + "/bad\xFF\xFE.avi";
  const std::string lookAlike = base + "/bad\uFFFD\uFFFD.avi";
  std::ofstream(chosen) << "chosen";
  std::ofstream(lookAlike) << "look-alike";

  QMimeData mime;
  const QByteArray encodedFolder = QUrl::fromLocalFile(folder.path()).toEncoded();
  mime.setData(QStringLiteral("text/uri-list"), encodedFolder + "/bad%FF%FE.avi\r\n");
  const auto accepted = Drag(list->viewport(), mime, QPoint(5, 5));
  EXPECT_TRUE(accepted[0] && accepted[1] && accepted[2]);

  EXPECT_EQ(QueueEntries(), Entries{chosen});
  EXPECT_EQ(StateEntries(), Entries{chosen});
  EXPECT_EQ(WidgetEntries(), Entries{lookAlike});
}

TEST_F(SourceListTest, TextAndRemoteDropsAreRefused) {
  QMimeData text;
  text.setText("/home/ann/a.avi");
  EXPECT_EQ(Drag(list->viewport(), text, QPoint(5, 5)), (std::array<bool, 3>{false, false, false}));

  QMimeData remote;
  remote.setUrls({QUrl("http://example.org/a.avi")});
  EXPECT_EQ(Drag(list->viewport(), remote, QPoint(5, 5)), (std::array<bool, 3>{false, false, false}));
  EXPECT_EQ(list->model()->rowCount(), 0);
  EXPECT_EQ(QueueEntries(), Entries{});
}

TEST_F(SourceListTest, DeleteRemovesTheSelectedEntriesAndShrinksTheWindow) {
  const std::string a = MakeFile("a.avi"), b = MakeFile("b.avi"), c = MakeFile("c.avi"), d = MakeFile("d.avi");
  DropFiles({a, b, c, d});
  ExpectLargeWindow();

  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, RowCentre(0));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, RowCentre(2));
  EXPECT_EQ(Selected(), (std::vector<bool>{true, false, true, false}));

  // A letter no name starts with: typing a name's first letter selects it.
  QTest::keyClick(list, Qt::Key_Z);
  EXPECT_EQ(list->model()->rowCount(), 4) << "only Delete removes";
  EXPECT_EQ(Selected(), (std::vector<bool>{true, false, true, false}));

  QTest::keyClick(list, Qt::Key_Delete);
  EXPECT_EQ(QueueEntries(), (Entries{b, d}));
  EXPECT_EQ(StateEntries(), (Entries{b, d}));
  EXPECT_EQ(WidgetEntries(), (Entries{b, d}));
  ExpectLargeWindow();

  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, RowCentre(1));
  QTest::keyClick(list, Qt::Key_Delete, Qt::ShiftModifier);
  EXPECT_EQ(WidgetEntries(), Entries{b});
  ExpectLargeWindow();

  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, RowCentre(0));
  QTest::keyClick(list, Qt::Key_Delete);
  EXPECT_EQ(WidgetEntries(), Entries{});
  ExpectSmallWindow();
  EXPECT_EQ(qp.window().Widget("txtDestination")->y(), qp.window().Widget("cmdDestination")->y());
}

TEST_F(SourceListTest, PressWithoutMovingSelectsAndStartsNoDrag) {
  DropFiles({MakeFile("a.avi"), MakeFile("b.avi"), MakeFile("c.avi")});
  DragWatcher watcher(list);
  const QPoint at = RowCentre(1);
  QTest::mousePress(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  // A move shorter than the drag distance is no drag.
  const QPoint near = at + QPoint(QApplication::startDragDistance() / 2, 0);
  QMouseEvent move(QEvent::MouseMove, near, list->viewport()->mapToGlobal(near), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(list->viewport(), &move);
  QTest::mouseRelease(list->viewport(), Qt::LeftButton, Qt::NoModifier, near);
  EXPECT_TRUE(watcher.Drags().empty());
  EXPECT_EQ(Selected(), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(Rows().current, 1);
}

TEST_F(SourceListTest, DraggingAnEntryMovesItWhereItIsDropped) {
  const std::string a = MakeFile("a.avi"), b = MakeFile("b.avi"), c = MakeFile("c.avi"), d = MakeFile("d.avi");
  DropFiles({a, b, c, d});
  DragWatcher watcher(list);

  const QPoint at = RowCentre(0);
  QTest::mousePress(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  const QPoint away = at + QPoint(0, QApplication::startDragDistance() + 2);
  QMouseEvent move(QEvent::MouseMove, away, list->viewport()->mapToGlobal(away), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(list->viewport(), &move);
  QTest::mouseRelease(list->viewport(), Qt::LeftButton, Qt::NoModifier, away);

  // The offscreen platform ends a drag at once; what the drag carried is
  // dropped by hand onto the third entry.
  const std::vector<QDrag*> drags = watcher.Drags();
  ASSERT_EQ(drags.size(), 1u);
  const QMimeData* carried = drags[0]->mimeData();
  ASSERT_NE(carried, nullptr);
  QMimeData mime;
  for (const QString& format : carried->formats()) mime.setData(format, carried->data(format));

  const auto accepted = Drag(list->viewport(), mime, RowCentre(2));
  EXPECT_TRUE(accepted[0] && accepted[1] && accepted[2]);
  EXPECT_EQ(Rows().rowHeightPx, list->rowHeight(0));
  EXPECT_EQ(QueueEntries(), (Entries{b, c, a, d}));
  EXPECT_EQ(StateEntries(), (Entries{b, c, a, d}));
  EXPECT_EQ(WidgetEntries(), (Entries{b, c, a, d}));
  EXPECT_EQ(list->currentIndex().row(), 2);
}

TEST_F(SourceListTest, AnotherListsEntryIsNoFileList) {
  DropFiles({MakeFile("a.avi"), MakeFile("b.avi")});
  QMimeData foreign;
  foreign.setData(SourceList::kEntryMimeType, "1 2 0");
  EXPECT_EQ(Drag(list->viewport(), foreign, RowCentre(1)), (std::array<bool, 3>{false, false, false}));
  EXPECT_EQ(WidgetEntry(0), folder.filePath("a.avi").toStdString());
}

TEST_F(SourceListTest, ButtonAndDoubleClickAskForFiles) {
  ASSERT_TRUE(QDir(folder.path()).mkdir("clips"));
  ASSERT_TRUE(QDir(folder.path()).mkdir("more"));
  const std::string a = MakeFile("clips/a.avi"), b = MakeFile("more/b.avi"), c = MakeFile("clips/c.avi");

  // Two files of two folders picked at once, then one more.
  test::AnswerFileDialog([&](QFileDialog& dialog) {
    dialog.setDirectory(folder.filePath("clips"));
    // Quotes separate several names in one field. Full paths let b come from a folder other than
    // the one the dialog shows.
    dialog.findChild<QLineEdit*>()->setText(
        QString::fromStdString("\"" + a + "\" \"" + b + "\""));
    // accept is protected in QFileDialog, so it is invoked by name through the meta-object.
    QMetaObject::invokeMethod(&dialog, "accept");
  });
  QTest::mouseClick(qp.window().Widget("cmdSourceFile"), Qt::LeftButton);
  test::AnswerFileDialog([&](QFileDialog& dialog) {
    dialog.setDirectory(folder.filePath("clips"));
    // A bare name is resolved against the directory set just before, which gives c's full path in
    // the queue.
    dialog.findChild<QLineEdit*>()->setText("c.avi");
    QMetaObject::invokeMethod(&dialog, "accept");
  });
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  EXPECT_EQ(QueueEntries(), (Entries{a, b, c}));
  EXPECT_EQ(WidgetEntries(), (Entries{a, b, c}));
  ExpectLargeWindow();
}

// A status as long as a failure's reason is cut short in its column: the
// name, the folder and the columns after them stay in sight, as the table
// never scrolls sideways.
TEST(SourceListColumns, ALongStatusLeavesTheOtherColumnsInSight) {
  const std::array<QString, kQueueColumnCount> headers = {"Status", "File", "Folder", "Length", "Output size"};
  const std::array<QString, kQueueColumnCount> cells = {
      "Failed: This file is not a video that can be read, or no video was added.", "clip.mkv", "/home/you/Videos",
      "00:00:03", "64 kB"};
  QStandardItemModel model(1, static_cast<int>(kQueueColumnCount));
  for (int column = 0; column < static_cast<int>(kQueueColumnCount); ++column) {
    model.setHorizontalHeaderItem(column, new QStandardItem(headers[column]));
    model.setItem(0, column, new QStandardItem(cells[column]));
  }
  SourceList list(nullptr, SourceList::Handlers{[](const std::vector<std::string>&) {}, [](int, int) {},
                                                [](double) {}, [](int, double) {}});
  list.setModel(&model);
  list.FitColumns();
  // The queue's width at 96 DPI.
  list.resize(497, 100);
  list.show();
  QApplication::processEvents();

  const QHeaderView* header = list.horizontalHeader();
  const auto right = [header](QueueColumn column) {
    const int section = static_cast<int>(column);
    return header->sectionViewportPosition(section) + header->sectionSize(section);
  };
  EXPECT_LE(right(QueueColumn::OutputSize), list.viewport()->width());
  const int name = static_cast<int>(QueueColumn::Name);
  EXPECT_GT(header->sectionSize(name), list.fontMetrics().horizontalAdvance(cells[name]));
  EXPECT_GE(header->sectionSize(static_cast<int>(QueueColumn::Folder)), header->sectionSize(name));
  EXPECT_LT(header->sectionSize(static_cast<int>(QueueColumn::Status)),
            list.fontMetrics().horizontalAdvance(cells[static_cast<int>(QueueColumn::Status)]));
}

}  // namespace
}  // namespace vantreo
