// The source queue: adding without duplicates, removing by index, and moving
// an entry the way a drag inside the list does.

#include "core/queue/source_queue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vantreo {
namespace {

using Entries = std::vector<std::string>;

// Fills a queue through Add, the same way the tests then extend it, so every check starts from a
// queue built by the public calls. Add skips duplicates, so the entries given here must be
// distinct wherever a test addresses them by index.
SourceQueue QueueOf(const Entries& entries) {
  SourceQueue queue;
  queue.Add(entries);
  return queue;
}

TEST(SourceQueue, AddsNewPathsInTheOrderGiven) {
  // The count is what Add returns: the number of paths it really took, not the length of the
  // queue. In "queued file skipped" one of two paths is new, so it is 1 while the queue holds 2.
  struct Case {
    const char* name;
    Entries queued;
    Entries added;
    Entries expected;
    std::size_t count;
  } cases[] = {
      {"one file", {}, {"/home/ann/clip one.avi"}, {"/home/ann/clip one.avi"}, 1},
      {"three files keep their order", {}, {"/clips/b.avi", "/clips/a.avi", "/clips/c.avi"},
       {"/clips/b.avi", "/clips/a.avi", "/clips/c.avi"}, 3},
      {"queued file skipped", {"/clips/a.avi"}, {"/clips/a.avi", "/clips/b.avi"}, {"/clips/a.avi", "/clips/b.avi"}, 1},
      {"other letter case is another file", {"/clips/a.avi"}, {"/clips/A.avi", "/clips/a.AVI"},
       {"/clips/a.avi", "/clips/A.avi", "/clips/a.AVI"}, 2},
      {"single queued file skipped", {"/clips/a.avi"}, {"/clips/a.avi"}, {"/clips/a.avi"}, 0},
      {"a path twice in one answer is added once", {}, {"/c/x.avi", "/c/y.avi", "/c/x.avi"}, {"/c/x.avi", "/c/y.avi"}, 2},
      {"a dropped folder is queued like a file", {"/clips/b.avi"},
       {"/clips/c.avi", "/clips/b.avi", "/clips/Holiday", "/clips/a.avi"},
       {"/clips/b.avi", "/clips/c.avi", "/clips/Holiday", "/clips/a.avi"}, 3},
      {"paths that differ only in their form are different", {"/clips/a.avi"}, {"/clips//a.avi", "/clips/./a.avi"},
       {"/clips/a.avi", "/clips//a.avi", "/clips/./a.avi"}, 2},
      {"nothing added", {"/x.avi"}, {}, {"/x.avi"}, 0},
  };
  for (const Case& c : cases) {
    SourceQueue queue = QueueOf(c.queued);
    // This call changes the queue, so it must run once and before the two checks below, which look
    // at its outcome.
    EXPECT_EQ(queue.Add(c.added), c.count) << c.name;
    EXPECT_EQ(queue.Entries(), c.expected) << c.name;
    EXPECT_EQ(queue.Count(), c.expected.size()) << c.name;
  }
}

// The match is on the exact text: another letter case, a trailing blank or a missing extension
// makes it a different path, just as Add sees it.
TEST(SourceQueue, IsQueuedComparesExactly) {
  const SourceQueue queue = QueueOf({"/clips/a.avi", "/clips/été.avi"});
  EXPECT_TRUE(queue.IsQueued("/clips/a.avi"));
  EXPECT_TRUE(queue.IsQueued("/clips/été.avi"));
  EXPECT_FALSE(queue.IsQueued("/clips/A.avi"));
  EXPECT_FALSE(queue.IsQueued("/clips/ÉTÉ.avi"));
  EXPECT_FALSE(queue.IsQueued("/clips/a.avi "));
  EXPECT_FALSE(queue.IsQueued("/clips/a"));
  EXPECT_FALSE(queue.IsQueued(""));
}

TEST(SourceQueue, RemovesTheEntriesAtTheIndicesAndKeepsTheOrder) {
  // All indices refer to the queue as it was before the call. Erasing 0, 2 and 4 one after another
  // would shift the rest and leave b, c, e instead of b, d. A repeated index counts once, so {1,
  // 1} takes b and leaves c alone.
  struct Case {
    const char* name;
    std::vector<std::size_t> indices;
    Entries expected;
  } cases[] = {
      {"one", {2}, {"a", "b", "d", "e"}},
      {"scattered", {0, 2, 4}, {"b", "d"}},
      {"adjacent", {1, 2, 3}, {"a", "e"}},
      {"all", {0, 1, 2, 3, 4}, {}},
      {"none", {}, {"a", "b", "c", "d", "e"}},
      {"in any order", {4, 0, 2}, {"b", "d"}},
      {"an index twice", {1, 1}, {"a", "c", "d", "e"}},
      {"beyond the end ignored", {5, 99, 3}, {"a", "b", "c", "e"}},
  };
  for (const Case& c : cases) {
    SourceQueue queue = QueueOf({"a", "b", "c", "d", "e"});
    queue.Remove(c.indices);
    EXPECT_EQ(queue.Entries(), c.expected) << c.name;
  }
  // With no entries even index 0 lies beyond the end and is ignored.
  SourceQueue empty;
  empty.Remove({0});
  EXPECT_EQ(empty.Count(), 0u);
}

TEST(SourceQueue, ARemovedPathCanBeAddedAgain) {
  SourceQueue queue = QueueOf({"/a.avi", "/b.avi"});
  queue.Remove({0});
  // Removal must also free the path for the duplicate check. The path comes back at the end, not
  // at its former place.
  EXPECT_EQ(queue.Add({"/a.avi"}), 1u);
  EXPECT_EQ(queue.Entries(), (Entries{"/b.avi", "/a.avi"}));
}

TEST(SourceQueue, MoveTakesAnEntryToAnotherPlace) {
  // The target is the index the entry has after the move. From 0 to 2, a is taken out, leaving b,
  // c, d, e, and put in at 2: b, c, a, d, e. With five entries, 5 is already out of range; such a
  // move does nothing and is not clamped to the last place.
  struct Case {
    const char* name;
    std::size_t from;
    std::size_t to;
    Entries expected;
  } cases[] = {
      {"down", 0, 2, {"b", "c", "a", "d", "e"}},
      {"up", 4, 0, {"e", "a", "b", "c", "d"}},
      {"onto itself", 2, 2, {"a", "b", "c", "d", "e"}},
      {"to the last place", 1, 4, {"a", "c", "d", "e", "b"}},
      {"three places down", 0, 3, {"b", "c", "d", "a", "e"}},
      {"neighbours swap", 3, 2, {"a", "b", "d", "c", "e"}},
      {"from beyond the end", 5, 0, {"a", "b", "c", "d", "e"}},
      {"to beyond the end", 0, 5, {"a", "b", "c", "d", "e"}},
      {"far beyond", 99, 99, {"a", "b", "c", "d", "e"}},
  };
  for (const Case& c : cases) {
    SourceQueue queue = QueueOf({"a", "b", "c", "d", "e"});
    queue.Move(c.from, c.to);
    EXPECT_EQ(queue.Entries(), c.expected) << c.name;
  }
  SourceQueue empty;
  empty.Move(0, 0);
  EXPECT_EQ(empty.Count(), 0u);
}

// What runs parallel to the queue (the list's selection) moves with it.
TEST(MoveElement, MovesAParallelSequenceLikeTheQueue) {
  SourceQueue queue = QueueOf({"a", "b", "c", "d", "e"});
  // a and d are selected. After the move a stands at 2 and d still at 3, so the flags there must
  // be the set ones. The elements of vector<bool> are proxies rather than real bool references,
  // and MoveElement has to cope with them.
  std::vector<bool> selected = {true, false, false, true, false};
  queue.Move(0, 2);
  MoveElement(selected, 0, 2);
  EXPECT_EQ(queue.Entries(), (Entries{"b", "c", "a", "d", "e"}));
  EXPECT_EQ(selected, (std::vector<bool>{false, false, true, true, false}));

  // Running to 5 inclusive covers all 36 pairs, with the first index past the end on either side,
  // so both functions must also agree on which moves they ignore.
  for (std::size_t from = 0; from < 6; ++from) {
    for (std::size_t to = 0; to < 6; ++to) {
      // Both sequences start afresh for each pair, so a mismatch comes from that one move and not
      // from earlier ones.
      SourceQueue moved = QueueOf({"a", "b", "c", "d", "e"});
      Entries parallel = {"a", "b", "c", "d", "e"};
      moved.Move(from, to);
      MoveElement(parallel, from, to);
      EXPECT_EQ(parallel, moved.Entries()) << from << " to " << to;
    }
  }
}

}  // namespace
}  // namespace vantreo
