// Filling and emptying the source queue: the dialog's answer, drops from the
// file manager, and Delete.

#include <gtest/gtest.h>

#include "queue/source_queue.h"
#include "tests/support/fake_ports.h"

namespace vantreo {
namespace {

using Entries = std::vector<std::string>;
using namespace std::string_literals;

// These tests skip the startup sequence, so the fixture supplies what it would otherwise provide:
// the ports and the layout step.
class SourceQueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ports.Attach(p);
    // Growing adds this step to the small window height: 4695 + 1200 = 5895, the two heights the
    // tests below look for.
    p.shared.LayoutStep = 1200;
  }
  // Entries put straight into the list, without a layout change.
  void Queue(const Entries& entries) {
    for (const std::string& entry : entries) p.form.lstSource.Append(entry);
  }
  // Each index must be below the number of queued entries, because selected holds one flag per
  // entry and [] does not check its range.
  void Select(std::initializer_list<int> indexes) {
    for (int i : indexes) p.form.lstSource.selected[i] = true;
  }
  const Entries& entries() const { return p.form.lstSource.entries; }
  double height() const { return p.form.window.height; }

  Program p;
  testing::FakePorts ports;
};

// TakeToken returns the text before the first separator and cuts that text and the separator from
// the buffer. With "a\0b\0c" it returns "a" and leaves "b\0c"; with no separator it returns
// everything and leaves the buffer empty.
TEST(TakeTokenTest, SplitsAtTheFirstSeparator) {
  struct Case {
    const char* name;
    // Rows containing NUL need the s suffix. A plain literal converted to std::string would stop
    // at its first NUL.
    std::string buffer, token, rest;
  } cases[] = {
      {"middle", "a\0b\0c"s, "a", "b\0c"s},
      {"leading separator", "\0x"s, "", "x"},
      {"trailing separator", "abc\0"s, "abc", ""},
      {"no separator", "abc", "abc", ""},
      {"empty", "", "", ""},
  };
  for (Case& c : cases) {
    // TakeToken changes its argument, so it works on a copy and the row keeps its input.
    std::string buffer = c.buffer;
    EXPECT_EQ(TakeToken(buffer, '\0'), c.token) << c.name;
    EXPECT_EQ(buffer, c.rest) << c.name;
  }
  std::string buffer = "a|b|c";
  EXPECT_EQ(TakeToken(buffer, '|'), "a");
  EXPECT_EQ(buffer, "b|c");
}

// An answer without a NUL is one full path. Otherwise the first token is the folder, and each
// later name is joined to it with "/". An entry is skipped only when exactly the same text is
// already queued.
TEST_F(SourceQueueTest, DialogAnswersBecomeEntries) {
  struct Case {
    const char* name;
    Entries queued;
    std::string answer;
    Entries expected;
  } cases[] = {
      {"one file", {}, "/home/ann/clip one.avi", {"/home/ann/clip one.avi"}},
      {"three files keep the dialog's order", {}, "/clips\0b.avi\0a.avi\0c.avi"s,
       {"/clips/b.avi", "/clips/a.avi", "/clips/c.avi"}},
      // The folder of the root already ends with "/", so its entries carry two.
      {"root folder", {}, "/\0a.avi\0b.avi"s, {"//a.avi", "//b.avi"}},
      {"queued file skipped", {"/clips/a.avi"}, "/clips\0a.avi\0b.avi"s, {"/clips/a.avi", "/clips/b.avi"}},
      {"other letter case is another file", {"/clips/a.avi"}, "/clips\0A.avi"s + "\0"s + "a.AVI",
       {"/clips/a.avi", "/clips/A.avi", "/clips/a.AVI"}},
      {"single queued file skipped", {"/clips/a.avi"}, "/clips/a.avi", {"/clips/a.avi"}},
      {"cancelled", {"/x.avi"}, "", {"/x.avi"}},
  };
  for (const Case& c : cases) {
    // A new Program per row starts with an empty list; the fakes are shared and attached to it in
    // turn.
    Program fresh;
    ports.Attach(fresh);
    for (const std::string& entry : c.queued) fresh.form.lstSource.Append(entry);
    ports.desktop.sourceAnswers = {c.answer};
    AddSourcesByDialog(fresh);
    EXPECT_EQ(fresh.form.lstSource.entries, c.expected) << c.name;
    // The selection flags must stay as many as the entries, since both are addressed by the same
    // index.
    EXPECT_EQ(fresh.form.lstSource.selected.size(), c.expected.size()) << c.name;
  }
}

// The two entries go in without a layout change, so the height is still 4695 when the dialog is
// cancelled. Reaching 5895 shows that the layout is recomputed even though nothing was added.
TEST_F(SourceQueueTest, CancelledDialogStillRecomputesTheLayout) {
  Queue({"/a.avi", "/b.avi"});
  ports.desktop.sourceAnswers = {""};
  AddSourcesByDialog(p);
  EXPECT_EQ(entries(), (Entries{"/a.avi", "/b.avi"}));
  EXPECT_EQ(height(), 5895);
}

TEST_F(SourceQueueTest, DialogGrowsTheWindowFromTheSecondEntry) {
  // Each call to AddSourcesByDialog takes the next answer, so the queue holds one, two and then
  // three entries.
  ports.desktop.sourceAnswers = {"/clips/a.avi", "/clips/b.avi", "/clips/c.avi"};
  AddSourcesByDialog(p);
  EXPECT_EQ(height(), 4695);
  AddSourcesByDialog(p);
  EXPECT_EQ(height(), 5895);
  AddSourcesByDialog(p);
  EXPECT_EQ(height(), 5895);
  EXPECT_EQ(p.form.txtDestination.top, 2400);
}

// The dialog's buffer holds 4096 characters including the two closing NULs;
// characters are code points, not bytes.
TEST_F(SourceQueueTest, AnswerTooLongForTheBufferAddsNothing) {
  // 4096 less the two NULs leaves 4094 characters. "/" plus 4093 letters fits; one letter more
  // does not. The last row needs 6 + 1 + 2000 + 1 + 2100 = 4108, and then not even the first name
  // is queued.
  struct Case {
    const char* name;
    std::string answer;
    bool added;
  } cases[] = {
      {"fits exactly", "/" + std::string(4093, 'a'), true},
      {"one too many", "/" + std::string(4094, 'a'), false},
      {"several names too long", "/clips\0"s + std::string(2000, 'a') + "\0"s + std::string(2100, 'b'), false},
  };
  for (const Case& c : cases) {
    Program fresh;
    ports.Attach(fresh);
    ports.desktop.sourceAnswers = {c.answer};
    AddSourcesByDialog(fresh);
    EXPECT_EQ(fresh.form.lstSource.Count(), c.added ? 1 : 0) << c.name;
  }
  std::string wide = "/";
  // This letter takes two bytes in UTF-8, so 1 + 2 * 4093 gives 8187 bytes. A limit counted in
  // bytes would reject the answer.
  for (int i = 0; i < 4093; ++i) wide += "é";
  ports.desktop.sourceAnswers = {wide};
  AddSourcesByDialog(p);
  EXPECT_EQ(entries(), Entries{wide}) << "8187 bytes but 4094 characters";
}

TEST_F(SourceQueueTest, OnlyFileListsAreOfferedADrop) {
  // The arbitrary start value shows that the function writes effect itself.
  int effect = 7;
  AcceptFileDrag(DragData{true, {"/a.avi"}}, effect);
  EXPECT_EQ(effect, kDropCopy);
  AcceptFileDrag(DragData{false, {}}, effect);
  EXPECT_EQ(effect, kDropNone);
}

// The already queued path is skipped and the other three follow it in drop order. The folder
// becomes an entry of its own and is not expanded into its files.
TEST_F(SourceQueueTest, DropAddsNewPathsInOrderAndFolders) {
  Queue({"/clips/b.avi"});
  int effect = 0;
  AddDroppedSources(p, DragData{true, {"/clips/c.avi", "/clips/b.avi", "/clips/Holiday", "/clips/a.avi"}}, effect);
  EXPECT_EQ(effect, kDropCopy);
  EXPECT_EQ(entries(), (Entries{"/clips/b.avi", "/clips/c.avi", "/clips/Holiday", "/clips/a.avi"}));
  EXPECT_EQ(height(), 5895);
  EXPECT_EQ(p.form.lstSource.height, 1500);
}

// Two queued entries at the small height would grow the window if the layout were recomputed. A
// refused drop returns before that, unlike a cancelled dialog.
TEST_F(SourceQueueTest, DropWithoutFileListIsRefused) {
  Queue({"/a.avi", "/b.avi"});
  int effect = 1;
  AddDroppedSources(p, DragData{false, {}}, effect);
  EXPECT_EQ(effect, kDropNone);
  EXPECT_EQ(entries(), (Entries{"/a.avi", "/b.avi"}));
  EXPECT_EQ(height(), 4695) << "a refused drop leaves the layout alone";
}

// The indexes refer to the list before anything is removed. The adjacent and scattered rows catch
// a loop that goes forward and misses entries as later ones move down.
TEST_F(SourceQueueTest, DeleteRemovesEverySelectedEntryInOrder) {
  struct Case {
    const char* name;
    std::initializer_list<int> selected;
    Entries expected;
  } cases[] = {
      {"one", {2}, {"a", "b", "d", "e"}},
      {"scattered", {0, 2, 4}, {"b", "d"}},
      {"adjacent", {1, 2, 3}, {"a", "e"}},
      {"all", {0, 1, 2, 3, 4}, {}},
      {"none", {}, {"a", "b", "c", "d", "e"}},
  };
  for (const Case& c : cases) {
    Program fresh;
    fresh.shared.LayoutStep = 1200;
    for (const char* entry : {"a", "b", "c", "d", "e"}) fresh.form.lstSource.Append(entry);
    for (int i : c.selected) fresh.form.lstSource.selected[i] = true;
    RemoveSelectedSources(fresh, kDeleteKeyCode);
    EXPECT_EQ(fresh.form.lstSource.entries, c.expected) << c.name;
    // What is left must not inherit a flag from a removed neighbour, or a second Delete would take
    // it too.
    for (bool selected : fresh.form.lstSource.selected) EXPECT_FALSE(selected) << c.name;
  }
}

// The entries are selected, so only the key code can be what keeps them.
TEST_F(SourceQueueTest, OnlyDeleteRemoves) {
  Queue({"a", "b"});
  Select({0, 1});
  for (int key : {8, 45, 68, 0}) RemoveSelectedSources(p, key);
  EXPECT_EQ(entries(), (Entries{"a", "b"}));
  Program empty;
  RemoveSelectedSources(empty, kDeleteKeyCode);
  EXPECT_EQ(empty.form.lstSource.Count(), 0);
}

TEST_F(SourceQueueTest, RemovingDownToOneEntryShrinksTheWindowOnce) {
  ports.desktop.sourceAnswers = {"/c\0a\0b\0c"s};
  AddSourcesByDialog(p);
  // The test stops here if the window did not grow, because the shrinking below would then prove
  // nothing.
  ASSERT_EQ(height(), 5895);
  Select({0, 2});
  RemoveSelectedSources(p, kDeleteKeyCode);
  EXPECT_EQ(entries(), Entries{"/c/b"});
  EXPECT_EQ(height(), 4695);
  // This button moves by half a step, 600, so it returns from 4080 to 3480.
  EXPECT_EQ(p.form.cmdDonate.top, 3480);

  // Two new names join the one left, and the window grows again. Emptying the list takes off one
  // step, not one per removed entry, so the height ends at 4695 and not lower.
  ports.desktop.sourceAnswers = {"/c\0d\0e"s};
  AddSourcesByDialog(p);
  Select({0, 1, 2});
  RemoveSelectedSources(p, kDeleteKeyCode);
  EXPECT_EQ(p.form.lstSource.Count(), 0);
  EXPECT_EQ(height(), 4695);
  EXPECT_EQ(p.form.lstSource.height, 300);
}

}  // namespace
}  // namespace vantreo
