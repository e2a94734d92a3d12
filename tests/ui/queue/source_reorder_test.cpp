// Reordering the queue by dragging an entry inside the list.

#include <string>
#include <vector>

#include "queue_window.h"

namespace vantreo::test {
namespace {

// Five entries a to e, 16 pixels high each, the first one at the top.
class SourceReorder : public QueueWindow {
 protected:
  void SetUp() override {
    Put({"a", "b", "c", "d", "e"});
    list().itemHeightPx = 16;
    list().topIndex = 0;
  }
  void DragOverList(double y) {
    EventArgs args;
    args.y = y;
    events.Dispatch("lstSource", Event::DragOver, args);
  }
  void DropOnList(int dragged, double y) {
    EventArgs args;
    args.y = y;
    args.draggedIndex = dragged;
    events.Dispatch("lstSource", Event::DragDrop, args);
  }
};

TEST_F(SourceReorder, TheDroppedEntryMovesToTheEntryUnderThePointer) {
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
    FakeSession fresh;
    Form1Events freshEvents(fresh.session);
    fresh.session.queue.Add({"a", "b", "c", "d", "e"});
    ShowQueue(fresh.session.form.lstSource, fresh.session.queue);
    fresh.session.form.lstSource.itemHeightPx = 16;
    fresh.session.form.lstSource.topIndex = c.topIndex;
    EventArgs args;
    args.y = c.y;
    args.draggedIndex = c.dragged;
    freshEvents.Dispatch("lstSource", Event::DragDrop, args);
    EXPECT_EQ(fresh.session.form.lstSource.entries, c.expected);
    EXPECT_EQ(fresh.session.queue.Entries(), c.expected) << "the batch takes the new order";
  }
}

TEST_F(SourceReorder, TheEntryHeightComesFromTheList) {
  list().itemHeightPx = 20;
  DropOnList(0, 45);  // 45 / 20 = entry 2
  EXPECT_EQ(entries(), (Entries{"b", "c", "a", "d", "e"}));
}

TEST_F(SourceReorder, SelectionTravelsWithItsEntryAndTheMovedOneIsCurrent) {
  Select({0, 3});
  DropOnList(0, 40);
  EXPECT_EQ(entries(), (Entries{"b", "c", "a", "d", "e"}));
  EXPECT_EQ(list().selected, (std::vector<bool>{false, false, true, true, false}));
  EXPECT_EQ(list().listIndex, 2);
}

TEST_F(SourceReorder, DragOverMakesTheEntryUnderThePointerCurrent) {
  DragOverList(50);
  EXPECT_EQ(list().listIndex, 3);
  DragOverList(900);
  EXPECT_EQ(list().listIndex, 4);
  list().topIndex = 1;
  DragOverList(0);
  EXPECT_EQ(list().listIndex, 1);
  EXPECT_EQ(entries(), (Entries{"a", "b", "c", "d", "e"}));
  EXPECT_EQ(session.queue.Entries(), (Entries{"a", "b", "c", "d", "e"}));
}

TEST_F(SourceReorder, NothingHappensWithoutAValidDraggedEntry) {
  list().listIndex = 1;
  for (int dragged : {-1, 5, 99}) DropOnList(dragged, 20);
  EXPECT_EQ(entries(), (Entries{"a", "b", "c", "d", "e"}));
  EXPECT_EQ(session.queue.Entries(), (Entries{"a", "b", "c", "d", "e"}));
  EXPECT_EQ(list().listIndex, 1);

  FakeSession empty;
  Form1Events emptyEvents(empty.session);
  EventArgs over;
  over.y = 10;
  emptyEvents.Dispatch("lstSource", Event::DragOver, over);
  EventArgs drop;
  drop.y = 10;
  drop.draggedIndex = 0;
  emptyEvents.Dispatch("lstSource", Event::DragDrop, drop);
  EXPECT_EQ(empty.session.form.lstSource.listIndex, -1);
  EXPECT_EQ(empty.session.form.lstSource.Count(), 0);
}

TEST_F(SourceReorder, ReorderingLeavesTheLayout) {
  const double before = height();
  DropOnList(4, 0);
  EXPECT_EQ(height(), before);
}

}  // namespace
}  // namespace vantreo::test
