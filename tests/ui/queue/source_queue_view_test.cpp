// Filling and emptying the source queue from the window: the open dialog's
// answer, drops from the file manager, and Delete.

#include <string>
#include <vector>

#include "queue_window.h"

namespace vantreo::test {
namespace {

using SourceQueueWindow = QueueWindow;

struct DialogCase {
  const char* name;
  Entries queued;
  Entries answer;  // the full paths the dialog returns; none: cancelled
  Entries expected;
};

const std::vector<DialogCase>& DialogCases() {
  static const std::vector<DialogCase> cases = {
      {"one file", {}, {"/home/ann/clip one.avi"}, {"/home/ann/clip one.avi"}},
      {"three files keep the dialog's order", {}, {"/clips/b.avi", "/clips/a.avi", "/clips/c.avi"},
       {"/clips/b.avi", "/clips/a.avi", "/clips/c.avi"}},
      {"files of two folders keep their own paths", {}, {"/clips/a.avi", "/home/ann/Videos/b.avi"},
       {"/clips/a.avi", "/home/ann/Videos/b.avi"}},
      {"files of the root folder", {}, {"/a.avi", "/b.avi"}, {"/a.avi", "/b.avi"}},
      {"queued file skipped", {"/clips/a.avi"}, {"/clips/a.avi", "/clips/b.avi"}, {"/clips/a.avi", "/clips/b.avi"}},
      {"other letter case is another file", {"/clips/a.avi"}, {"/clips/A.avi", "/clips/a.AVI"},
       {"/clips/a.avi", "/clips/A.avi", "/clips/a.AVI"}},
      {"single queued file skipped", {"/clips/a.avi"}, {"/clips/a.avi"}, {"/clips/a.avi"}},
      {"the same file twice in one answer", {}, {"/clips/a.avi", "/clips/a.avi"}, {"/clips/a.avi"}},
      {"characters beyond ASCII", {}, {"/home/ann/Vidéos/été à Paris.avi"}, {"/home/ann/Vidéos/été à Paris.avi"}},
      {"cancelled", {"/x.avi"}, {}, {"/x.avi"}},
  };
  return cases;
}

TEST(SourceQueueDialog, AnswersBecomeEntries) {
  // The button and a double click on the list both open the dialog.
  for (const auto& trigger :
       {std::pair{"cmdSourceFile", Event::Click}, std::pair{"lstSource", Event::DblClick}}) {
    for (const DialogCase& c : DialogCases()) {
      SCOPED_TRACE(std::string(trigger.first) + ": " + c.name);
      FakeSession fake;
      Form1Events events(fake.session);
      fake.session.queue.Add(c.queued);
      ShowQueue(fake.session.form.lstSource, fake.session.queue);
      fake.desktop.sourceAnswers = {c.answer};
      events.Dispatch(trigger.first, trigger.second);
      EXPECT_EQ(fake.session.form.lstSource.entries, c.expected);
      EXPECT_EQ(fake.session.queue.Entries(), c.expected);
      EXPECT_EQ(fake.session.form.lstSource.selected, std::vector<bool>(c.expected.size(), false));
      EXPECT_TRUE(fake.desktop.sourceAnswers.empty()) << "the dialog was not opened";
    }
  }
}

// The dialog hands over a list of whole paths, so no length of the answer is
// too long for it.
TEST_F(SourceQueueWindow, LongAnswersAreTakenWhole) {
  const std::string longPath = "/" + std::string(5000, 'a') + ".avi";
  std::string widePath = "/";
  for (int i = 0; i < 4100; ++i) widePath += "é";
  Entries many;
  for (int i = 0; i < 500; ++i) many.push_back("/clips/" + std::string(20, 'x') + std::to_string(i) + ".avi");
  desktop.sourceAnswers = {{longPath, widePath}, many};
  events.Dispatch("cmdSourceFile", Event::Click);
  EXPECT_EQ(entries(), (Entries{longPath, widePath}));
  events.Dispatch("cmdSourceFile", Event::Click);
  EXPECT_EQ(list().Count(), 502);
  ExpectListShowsTheQueue();
}

TEST_F(SourceQueueWindow, CancelledDialogStillRecomputesTheLayout) {
  Put({"/a.avi", "/b.avi"});
  ASSERT_EQ(height(), 4695);
  events.Dispatch("cmdSourceFile", Event::Click);  // no answer: cancelled
  EXPECT_EQ(entries(), (Entries{"/a.avi", "/b.avi"}));
  EXPECT_EQ(height(), 5895);
  EXPECT_EQ(list().height, 1500);
}

TEST_F(SourceQueueWindow, DialogGrowsTheWindowFromTheSecondEntry) {
  desktop.sourceAnswers = {{"/clips/a.avi"}, {"/clips/b.avi"}, {"/clips/c.avi"}};
  events.Dispatch("cmdSourceFile", Event::Click);
  EXPECT_EQ(height(), 4695);
  events.Dispatch("cmdSourceFile", Event::Click);
  EXPECT_EQ(height(), 5895);
  events.Dispatch("lstSource", Event::DblClick);
  EXPECT_EQ(height(), 5895);
  EXPECT_EQ(session.form.txtDestination.top, 2400);
  EXPECT_EQ(entries(), (Entries{"/clips/a.avi", "/clips/b.avi", "/clips/c.avi"}));
}

TEST_F(SourceQueueWindow, OnlyFileListsAreOfferedADrop) {
  for (const char* control : {"lstSource", "txtDestination"}) {
    SCOPED_TRACE(control);
    EXPECT_EQ(DragOver(control, DragData{true, {"/a.avi"}}), DropEffect::Copy);
    EXPECT_EQ(DragOver(control, DragData{false, {}}), DropEffect::None);
    EXPECT_EQ(DragOver(control, DragData{false, {"/looks/like/a/path"}}), DropEffect::None);
  }
  EXPECT_TRUE(entries().empty()) << "a drag over changes nothing";
}

TEST_F(SourceQueueWindow, DropAddsNewPathsInOrderAndFolders) {
  Put({"/clips/b.avi"});
  const std::string destination = session.form.txtDestination.caption;
  EXPECT_EQ(Drop("lstSource", DragData{true, {"/clips/c.avi", "/clips/b.avi", "/clips/Holiday", "/clips/a.avi"}}),
            DropEffect::Copy);
  EXPECT_EQ(entries(), (Entries{"/clips/b.avi", "/clips/c.avi", "/clips/Holiday", "/clips/a.avi"}));
  ExpectListShowsTheQueue();
  EXPECT_EQ(height(), 5895);
  EXPECT_EQ(list().height, 1500);
  EXPECT_EQ(session.form.txtDestination.caption, destination) << "a drop on the list leaves the destination";
}

TEST_F(SourceQueueWindow, ANewEntryIsNotSelectedAndTheOthersKeepTheirSelection) {
  Put({"/a.avi", "/b.avi"});
  Select({1});
  Drop("lstSource", DragData{true, {"/c.avi"}});
  EXPECT_EQ(list().selected, (std::vector<bool>{false, true, false}));
}

TEST_F(SourceQueueWindow, DropWithoutFileListIsRefused) {
  Put({"/a.avi", "/b.avi"});
  const std::vector<std::string> before = WindowLines(session.form);
  EXPECT_EQ(Drop("lstSource", DragData{false, {}}), DropEffect::None);
  EXPECT_EQ(Drop("lstSource", DragData{false, {"/c.avi"}}), DropEffect::None);
  EXPECT_EQ(entries(), (Entries{"/a.avi", "/b.avi"}));
  EXPECT_EQ(session.queue.Entries(), (Entries{"/a.avi", "/b.avi"}));
  EXPECT_EQ(WindowLines(session.form), before) << "a refused drop leaves the layout alone";
  EXPECT_EQ(height(), 4695);
}

TEST(SourceQueueDelete, RemovesEverySelectedEntryInOrder) {
  struct Case {
    const char* name;
    std::vector<int> selected;
    Entries expected;
  } cases[] = {
      {"one", {2}, {"a", "b", "d", "e"}},
      {"scattered", {0, 2, 4}, {"b", "d"}},
      {"adjacent", {1, 2, 3}, {"a", "e"}},
      {"first and last", {0, 4}, {"b", "c", "d"}},
      {"all", {0, 1, 2, 3, 4}, {}},
      {"none", {}, {"a", "b", "c", "d", "e"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeSession fake;
    Form1Events events(fake.session);
    fake.session.queue.Add({"a", "b", "c", "d", "e"});
    ShowQueue(fake.session.form.lstSource, fake.session.queue);
    for (int i : c.selected) fake.session.form.lstSource.selected[i] = true;
    EventArgs args;
    args.key = Key::Delete;
    events.Dispatch("lstSource", Event::KeyUp, args);
    EXPECT_EQ(fake.session.form.lstSource.entries, c.expected);
    EXPECT_EQ(fake.session.queue.Entries(), c.expected);
    EXPECT_EQ(fake.session.form.lstSource.selected, std::vector<bool>(c.expected.size(), false));
  }
}

TEST_F(SourceQueueWindow, OnlyDeleteRemoves) {
  Put({"a", "b"});
  Select({0, 1});
  PressKey(Key::Other);
  // Delete released in another control, and a click on the list.
  EventArgs elsewhere;
  elsewhere.key = Key::Delete;
  events.Dispatch("txtDestination", Event::KeyUp, elsewhere);
  events.Dispatch("lstSource", Event::Click);
  EXPECT_EQ(entries(), (Entries{"a", "b"}));
  EXPECT_EQ(session.queue.Entries(), (Entries{"a", "b"}));

  FakeSession empty;
  Form1Events emptyEvents(empty.session);
  EventArgs args;
  args.key = Key::Delete;
  emptyEvents.Dispatch("lstSource", Event::KeyUp, args);
  EXPECT_EQ(empty.session.form.lstSource.Count(), 0);
  EXPECT_EQ(empty.session.form.window.height, 4695);
}

TEST_F(SourceQueueWindow, RemovingDownToOneEntryShrinksTheWindow) {
  desktop.sourceAnswers = {{"/c/a", "/c/b", "/c/c"}, {"/c/d", "/c/e"}};
  events.Dispatch("cmdSourceFile", Event::Click);
  ASSERT_EQ(height(), 5895);
  Select({0, 2});
  PressKey(Key::Delete);
  EXPECT_EQ(entries(), Entries{"/c/b"});
  EXPECT_EQ(height(), 4695);
  EXPECT_EQ(session.form.cmdDonate.top, 3480);
  EXPECT_EQ(list().height, 300);

  events.Dispatch("cmdSourceFile", Event::Click);
  ASSERT_EQ(height(), 5895);
  Select({0, 1, 2});
  PressKey(Key::Delete);
  EXPECT_EQ(list().Count(), 0);
  EXPECT_EQ(height(), 4695);
  EXPECT_EQ(list().height, 300);
  EXPECT_EQ(session.form.txtDestination.top, 1200);
}

TEST_F(SourceQueueWindow, TheCurrentEntryStaysInsideTheList) {
  Put({"a", "b", "c"});
  list().listIndex = 2;
  Select({1, 2});
  PressKey(Key::Delete);
  EXPECT_EQ(entries(), Entries{"a"});
  EXPECT_EQ(list().listIndex, 0);
  Select({0});
  PressKey(Key::Delete);
  EXPECT_EQ(list().listIndex, -1);
}

}  // namespace
}  // namespace vantreo::test
