// Reordering the queue by dragging an entry inside the list.

#include <string>
#include <vector>

#include "queue_window.h"

namespace vantreo::test {
namespace {

// Five entries a to e, 16 pixels high each, the first one at the top.
class SourceReorder : public QueueWindow {
 protected:
  // Later tests set the geometry again when they need another row height or a scrolled list.
  void SetUp() override {
    Put({"a", "b", "c", "d", "e"});
    controller.SetListGeometry(16, 0);
  }
  void DragOverList(double y) { controller.HoverSource(y); }
  // Here y is the pointer's height in pixels from the top of the visible list, not a row number.
  void DropOnList(int dragged, double y) { controller.MoveSource(dragged, y); }
};

TEST_F(SourceReorder, TheDroppedEntryMovesToTheEntryUnderThePointer) {
  struct Case {
    const char* name;
    int dragged;
    double y;
    int topRow;
    Entries expected;
  } cases[] = {
      {"down", 0, 40, 0, {"b", "c", "a", "d", "e"}},
      {"up", 4, 3, 0, {"e", "a", "b", "c", "d"}},
      {"onto itself", 2, 33, 0, {"a", "b", "c", "d", "e"}},
      {"below the last entry", 1, 500, 0, {"a", "c", "d", "e", "b"}},
      {"above the list", 3, -20, 0, {"d", "a", "b", "c", "e"}},
      {"scrolled list", 0, 17, 2, {"b", "c", "d", "a", "e"}},
      // The pointer height is rounded to a whole pixel first, a tie to the even one.
      {"tie rounds to even", 0, 31.5, 0, {"b", "c", "a", "d", "e"}},
      {"tie rounds down to even", 0, 30.5, 0, {"b", "a", "c", "d", "e"}},
      {"just above an entry", 0, 15.4, 0, {"a", "b", "c", "d", "e"}},
      {"just reaching an entry", 0, 15.5, 0, {"b", "a", "c", "d", "e"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The fixture's own window would carry the order of one case into the next.
    FakeWindow fresh;
    fresh.controller.AddDroppedSources({"a", "b", "c", "d", "e"});
    fresh.controller.SetListGeometry(16, c.topRow);
    fresh.controller.MoveSource(c.dragged, c.y);
    EXPECT_EQ(Paths(fresh.controller.state().queue), c.expected);
    EXPECT_EQ(fresh.controller.queue().Entries(), c.expected) << "the batch takes the new order";
  }
}

TEST_F(SourceReorder, TheEntryHeightComesFromTheList) {
  controller.SetListGeometry(20, 0);
  DropOnList(0, 45);  // 45 / 20 = entry 2
  EXPECT_EQ(entries(), (Entries{"b", "c", "a", "d", "e"}));
}

TEST_F(SourceReorder, SelectionTravelsWithItsEntryAndTheMovedOneIsCurrent) {
  Select({0, 3});
  DropOnList(0, 40);
  EXPECT_EQ(entries(), (Entries{"b", "c", "a", "d", "e"}));
  // The flags follow a and d, not rows 0 and 3: a arrives in row 2, while d keeps row 3 because
  // the move happened entirely above it.
  EXPECT_EQ(Selections(list()), (std::vector<bool>{false, false, true, true, false}));
  EXPECT_EQ(list().current, 2);
}

// Hovering only marks where a drop would land, by the same reckoning as the drop: 50 / 16 is row
// 3, 900 is held at the last row, and y 0 in a list scrolled by one is row 1. The order stays
// until the drop.
TEST_F(SourceReorder, DragOverMakesTheEntryUnderThePointerCurrent) {
  DragOverList(50);
  EXPECT_EQ(list().current, 3);
  DragOverList(900);
  EXPECT_EQ(list().current, 4);
  controller.SetListGeometry(16, 1);
  DragOverList(0);
  EXPECT_EQ(list().current, 1);
  EXPECT_EQ(entries(), (Entries{"a", "b", "c", "d", "e"}));
  EXPECT_EQ(controller.queue().Entries(), (Entries{"a", "b", "c", "d", "e"}));
}

TEST_F(SourceReorder, NothingHappensWithoutAValidDraggedEntry) {
  controller.SetCurrentSource(1);
  for (int dragged : {-1, 5, 99}) DropOnList(dragged, 20);
  EXPECT_EQ(entries(), (Entries{"a", "b", "c", "d", "e"}));
  EXPECT_EQ(controller.queue().Entries(), (Entries{"a", "b", "c", "d", "e"}));
  EXPECT_EQ(list().current, 1);

  // An empty list has no row to hold the pointer's position to, so the current index has to stay
  // -1 rather than become 0.
  FakeWindow empty;
  empty.controller.HoverSource(10);
  empty.controller.MoveSource(0, 10);
  EXPECT_EQ(empty.controller.state().queue.current, -1);
  EXPECT_TRUE(empty.controller.state().queue.rows.empty());
}

TEST_F(SourceReorder, ReorderingLeavesTheLayout) {
  const double before = height();
  // Filling the list in SetUp reported a Layout change, which would fail the last check if it were
  // still waiting.
  TakeDrawn();
  DropOnList(4, 0);
  EXPECT_EQ(height(), before);
  // Kept in a variable because taking the parts clears them, and two checks need the same set.
  const WindowParts drawn = TakeDrawn();
  EXPECT_TRUE(drawn.Has(WindowPart::Queue)) << "the list shows the new order";
  EXPECT_FALSE(drawn.Has(WindowPart::Layout));
}

}  // namespace
}  // namespace vantreo::test
