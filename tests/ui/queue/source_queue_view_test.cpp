// Filling and emptying the source queue from the window: the open dialog's
// answer, drops from the file manager, and Delete.

#include <functional>
#include <string>
#include <vector>

#include "queue_window.h"

namespace vantreo::test {
namespace {

using SourceQueueWindow = QueueWindow;

// One run of the open dialog: what the queue holds before, what the dialog answers, and what both
// the rows and the controller's queue must hold afterwards.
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
  for (const DialogCase& c : DialogCases()) {
    SCOPED_TRACE(c.name);
    // A new window for each case, so that no entry or unused answer reaches the next one.
    FakeWindow fake;
    fake.controller.AddDroppedSources(c.queued);
    fake.desktop.sourceAnswers = {c.answer};
    fake.controller.AddSourcesByDialog();
    EXPECT_EQ(Paths(fake.controller.state().queue), c.expected);
    EXPECT_EQ(fake.controller.queue().Entries(), c.expected);
    EXPECT_EQ(Selections(fake.controller.state().queue), std::vector<bool>(c.expected.size(), false));
    // Without this the cancelled case would pass even if the dialog never opened, since its queue
    // is expected to stay the same.
    EXPECT_TRUE(fake.desktop.sourceAnswers.empty()) << "the dialog was not opened";
  }
}

// The dialog hands over a list of whole paths, so no length of the answer is
// too long for it.
TEST_F(SourceQueueWindow, LongAnswersAreTakenWhole) {
  // 5,005 bytes in one path: the slash, 5,000 letters and the extension.
  const std::string longPath = "/" + std::string(5000, 'a') + ".avi";
  std::string widePath = "/";
  // Each of these letters takes two bytes in UTF-8, so the path has 4,101 characters but 8,201
  // bytes, and a limit counted in either unit would show.
  for (int i = 0; i < 4100; ++i) widePath += "é";
  Entries many;
  // The running number keeps the 500 names different; equal ones would be skipped as duplicates.
  // With the two long paths they make the 502 rows checked below.
  for (int i = 0; i < 500; ++i) many.push_back("/clips/" + std::string(20, 'x') + std::to_string(i) + ".avi");
  desktop.sourceAnswers = {{longPath, widePath}, many};
  controller.AddSourcesByDialog();
  EXPECT_EQ(entries(), (Entries{longPath, widePath}));
  controller.AddSourcesByDialog();
  EXPECT_EQ(list().rows.size(), 502u);
  ExpectListShowsTheQueue();
}

TEST_F(SourceQueueWindow, CancelledDialogChangesNothing) {
  Put({"/a.avi", "/b.avi"});
  ASSERT_EQ(height(), 5895);
  // Putting the two files in reported changes of its own. They are taken here so that the check at
  // the end sees only what the cancelled dialog caused.
  TakeDrawn();
  controller.AddSourcesByDialog();  // no answer: cancelled
  EXPECT_EQ(entries(), (Entries{"/a.avi", "/b.avi"}));
  EXPECT_EQ(height(), 5895);
  EXPECT_EQ(layout().lstSource.height, 1500);
  EXPECT_TRUE(TakeDrawn().Empty()) << "nothing to draw again";
}

// One queued file already takes the taller list, so that its row shows whole.
TEST_F(SourceQueueWindow, DialogGrowsTheWindowFromTheFirstEntry) {
  // Each call of the dialog uses up one answer, from the front. Only the first call takes the
  // queue from empty to filled, so the height changes once, from 4695 to 5895.
  desktop.sourceAnswers = {{"/clips/a.avi"}, {"/clips/b.avi"}, {"/clips/c.avi"}};
  EXPECT_EQ(height(), 4695);
  controller.AddSourcesByDialog();
  EXPECT_EQ(height(), 5895);
  controller.AddSourcesByDialog();
  EXPECT_EQ(height(), 5895);
  controller.AddSourcesByDialog();
  EXPECT_EQ(height(), 5895);
  EXPECT_EQ(layout().txtDestination.top, 2400);
  EXPECT_EQ(entries(), (Entries{"/clips/a.avi", "/clips/b.avi", "/clips/c.avi"}));
}

TEST(FileDrags, OnlyFileListsAreOfferedADrop) {
  EXPECT_EQ(AcceptFileDrag(DragData{true, {"/a.avi"}}), DropEffect::Copy);
  EXPECT_EQ(AcceptFileDrag(DragData{false, {}}), DropEffect::None);
  // The flag alone decides: a path in the data does not make a drag a list of files.
  EXPECT_EQ(AcceptFileDrag(DragData{false, {"/looks/like/a/path"}}), DropEffect::None);
}

TEST_F(SourceQueueWindow, DropAddsNewPathsInOrderAndFolders) {
  Put({"/clips/b.avi"});
  // A copy, because looks() refers to the controller's live state: a reference would follow any
  // change and the comparison at the end could not fail.
  const std::string destination = looks().destination;
  // b.avi is queued already and is skipped without disturbing the order of the others. The folder
  // goes in as a single entry; its contents are not listed.
  controller.AddDroppedSources({"/clips/c.avi", "/clips/b.avi", "/clips/Holiday", "/clips/a.avi"});
  EXPECT_EQ(entries(), (Entries{"/clips/b.avi", "/clips/c.avi", "/clips/Holiday", "/clips/a.avi"}));
  ExpectListShowsTheQueue();
  EXPECT_EQ(height(), 5895);
  EXPECT_EQ(layout().lstSource.height, 1500);
  EXPECT_EQ(looks().destination, destination) << "a drop on the list leaves the destination";
}

// Adding an entry must not touch the flags of the rows before it, and the new row starts
// unselected; otherwise the next Delete would remove files the user never picked.
TEST_F(SourceQueueWindow, ANewEntryIsNotSelectedAndTheOthersKeepTheirSelection) {
  Put({"/a.avi", "/b.avi"});
  Select({1});
  controller.AddDroppedSources({"/c.avi"});
  EXPECT_EQ(Selections(list()), (std::vector<bool>{false, true, false}));
}

// Removing a row shifts the later ones up, which is where neighbours get lost: with 1, 2 and 3
// selected, taking out b puts c in row 1, and a walk going on to row 2 would miss it. The adjacent
// and all cases cover this.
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
    FakeWindow fake;
    fake.controller.AddDroppedSources({"a", "b", "c", "d", "e"});
    // SelectSources takes one flag for each row, not a list of indexes.
    std::vector<bool> selected(5, false);
    for (int i : c.selected) selected[static_cast<std::size_t>(i)] = true;
    fake.controller.SelectSources(selected);
    fake.controller.RemoveSelectedSources();
    EXPECT_EQ(Paths(fake.controller.state().queue), c.expected);
    EXPECT_EQ(fake.controller.queue().Entries(), c.expected);
    // The entries left were not selected before and must not inherit the flag of a removed row
    // whose place they take.
    EXPECT_EQ(Selections(fake.controller.state().queue), std::vector<bool>(c.expected.size(), false));
  }
}

TEST_F(SourceQueueWindow, DeleteLeavesAnEmptyListAsItIs) {
  controller.RemoveSelectedSources();
  EXPECT_TRUE(list().rows.empty());
  EXPECT_EQ(height(), 4695);
  EXPECT_TRUE(TakeDrawn().Empty());
}

TEST_F(SourceQueueWindow, RemovingTheLastEntryShrinksTheWindow) {
  desktop.sourceAnswers = {{"/c/a", "/c/b", "/c/c"}, {"/c/d", "/c/e"}};
  controller.AddSourcesByDialog();
  ASSERT_EQ(height(), 5895);
  // Takes a and c out of three, so that b has to move up from the middle.
  Select({0, 2});
  controller.RemoveSelectedSources();
  EXPECT_EQ(entries(), Entries{"/c/b"});
  EXPECT_EQ(height(), 5895) << "one file keeps the taller list";
  EXPECT_EQ(layout().cmdDonate.top, 4080);
  EXPECT_EQ(layout().lstSource.height, 1500);

  controller.AddSourcesByDialog();
  ASSERT_EQ(height(), 5895);
  // The rows are now b, d and e; the three flags cover the whole list and empty it in one call.
  Select({0, 1, 2});
  controller.RemoveSelectedSources();
  EXPECT_TRUE(list().rows.empty());
  EXPECT_EQ(height(), 4695);
  EXPECT_EQ(layout().lstSource.height, 300);
  EXPECT_EQ(layout().txtDestination.top, 1200);
}

// The window changes its layout exactly when the queue goes from empty to a
// file or back, never again while it stays on one side.
TEST_F(SourceQueueWindow, TheLayoutChangesOnlyWhenTheQueueEmptiesOrFills) {
  // The steps share one window and build on each other, so their order matters: each count is what
  // the earlier steps left plus this edit.
  const struct {
    const char* name;
    std::function<void()> edit;
    std::size_t entries;
    bool relaid;
  } steps[] = {
      {"first entry", [this] { Put({"/c/a"}); }, 1, true},
      {"second entry", [this] { Put({"/c/b"}); }, 2, false},
      {"third entry", [this] { Put({"/c/c"}); }, 3, false},
      {"a duplicate only", [this] { Put({"/c/c"}); }, 3, false},
      {"down to two", [this] { Select({2}); controller.RemoveSelectedSources(); }, 2, false},
      {"down to one", [this] { Select({0}); controller.RemoveSelectedSources(); }, 1, false},
      {"down to none", [this] { Select({0}); controller.RemoveSelectedSources(); }, 0, true},
      {"two at once", [this] { Put({"/c/d", "/c/e"}); }, 2, true},
      {"all at once", [this] { Select({0, 1}); controller.RemoveSelectedSources(); }, 0, true},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    // Drops what the step before reported, so that a Layout change seen below belongs to this
    // step.
    TakeDrawn();
    step.edit();
    EXPECT_EQ(list().rows.size(), step.entries);
    EXPECT_EQ(TakeDrawn().Has(WindowPart::Layout), step.relaid);
    EXPECT_EQ(height(), step.entries >= 1 ? 5895 : 4695);
  }
}

// The current index must name an existing row or be -1. Removing rows 1 and 2 leaves index 2 past
// the end, so it falls back to 0, the last row left; when that goes too, it becomes -1.
TEST_F(SourceQueueWindow, TheCurrentEntryStaysInsideTheList) {
  Put({"a", "b", "c"});
  controller.SetCurrentSource(2);
  Select({1, 2});
  controller.RemoveSelectedSources();
  EXPECT_EQ(entries(), Entries{"a"});
  EXPECT_EQ(list().current, 0);
  Select({0});
  controller.RemoveSelectedSources();
  EXPECT_EQ(list().current, -1);
}

}  // namespace
}  // namespace vantreo::test
