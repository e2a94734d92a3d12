// Reordering the queue by dragging an entry inside the list.

#include <gtest/gtest.h>

#include "queue/source_queue.h"

namespace vantreo {
namespace {

using Entries = std::vector<std::string>;

// Five entries of 16 pixels each, unscrolled, so entry i starts at pixel 16 * i. No ports are
// attached; the drag functions work on the list alone.
class SourceReorderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* entry : {"a", "b", "c", "d", "e"}) p.form.lstSource.Append(entry);
    p.form.lstSource.itemHeightPx = 16;
    p.form.lstSource.topIndex = 0;
  }
  ListBox& list() { return p.form.lstSource; }
  Program p;
};

// The target is topIndex plus the rounded y divided by 16, capped at the last entry; the dragged
// entry is taken out and put back at that index. For example, 40 / 16 gives 2, and 17 / 16 gives
// 1, which with topIndex 2 makes 3. 31.5 rounds to 32 and hits entry 2, while 15.4 rounds to 15
// and stays on entry 0.
TEST_F(SourceReorderTest, DroppedEntryMovesToTheEntryUnderThePointer) {
  struct Case {
    const char* name;
    int dragged;
    double y;
    int topIndex;
    Entries expected;
  } cases[] = {
      {"down", 0, 40, 0, {"b", "c", "a", "d", "e"}},
      {"up", 4, 3, 0, {"e", "a", "b", "c", "d"}},
      {"onto itself", 2, 33, 0, {"a", "b", "c", "d", "e"}},
      {"below the last entry", 1, 500, 0, {"a", "c", "d", "e", "b"}},
      {"scrolled list", 0, 17, 2, {"b", "c", "d", "a", "e"}},
      // The pointer height is rounded to a whole pixel first, a tie to the even one.
      {"tie rounds to even", 0, 31.5, 0, {"b", "c", "a", "d", "e"}},
      {"just above an entry", 0, 15.4, 0, {"a", "b", "c", "d", "e"}},
  };
  for (const Case& c : cases) {
    Program fresh;
    fresh.form.lstSource = p.form.lstSource;
    fresh.form.lstSource.topIndex = c.topIndex;
    SourceDragDrop(fresh, c.dragged, c.y);
    EXPECT_EQ(fresh.form.lstSource.entries, c.expected) << c.name;
  }
}

// The flag of "a" moves with it from 0 to 2, while "d" keeps both its place and its flag.
TEST_F(SourceReorderTest, SelectionTravelsWithItsEntryAndTheMovedOneIsCurrent) {
  list().selected[0] = true;
  list().selected[3] = true;
  SourceDragDrop(p, 0, 40);
  EXPECT_EQ(list().entries, (Entries{"b", "c", "a", "d", "e"}));
  EXPECT_EQ(list().selected, (std::vector<bool>{false, false, true, true, false}));
  EXPECT_EQ(list().listIndex, 2);
}

// 50 / 16 gives entry 3, 900 is capped at 4, and with topIndex 1 the top pixel means entry 1.
// Dragging over changes only the current entry, not the order.
TEST_F(SourceReorderTest, DragOverMakesTheEntryUnderThePointerCurrent) {
  SourceDragOver(p, 50);
  EXPECT_EQ(list().listIndex, 3);
  SourceDragOver(p, 900);
  EXPECT_EQ(list().listIndex, 4);
  list().topIndex = 1;
  SourceDragOver(p, 0);
  EXPECT_EQ(list().listIndex, 1);
  EXPECT_EQ(list().entries, (Entries{"a", "b", "c", "d", "e"}));
}

TEST_F(SourceReorderTest, NothingHappensWithoutAValidDraggedEntry) {
  // Valid indexes are 0 to 4, so -1 and 5 are the nearest ones outside.
  for (int dragged : {-1, 5, 99}) SourceDragDrop(p, dragged, 20);
  EXPECT_EQ(list().entries, (Entries{"a", "b", "c", "d", "e"}));
  Program empty;
  SourceDragOver(empty, 10);
  SourceDragDrop(empty, 0, 10);
  EXPECT_EQ(empty.form.lstSource.listIndex, -1);
}

}  // namespace
}  // namespace vantreo
