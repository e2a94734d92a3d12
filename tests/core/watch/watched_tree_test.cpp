// Which entries of a watched folder the watch takes: its video files at any
// depth, and nothing of the program's own temporary folders nor of a
// destination inside the watched folder.

#include "core/watch/watched_tree.h"

#include <gtest/gtest.h>

#include <string>

namespace vantreo {
namespace {

struct EntryCase {
  const char* path;
  bool takenWithOutputElsewhere;
  bool takenWithOutputInside;  // the destination is /in/mp4/
};

TEST(WatchedTree, TakesTheVideoFilesOfTheTreeAndNothingOfTheProgramsOwn) {
  const WatchedTree elsewhere("/in/", "/videos/out/");
  const WatchedTree inside("/in/", "/in/mp4/");
  const EntryCase cases[] = {
      {"/in/clip.mkv", true, true},
      {"/in/CLIP.MOV", true, true},
      {"/in/trip/day 1/clip.avi", true, true},
      {"/in/notes.txt", false, false},
      {"/in/clip.mkv.part", false, false},
      {"/in/.clip.mkv.3kT9xQ2a", false, false},  // a copy's own temporary name
      {"/in/mp4/clip.mp4", true, false},
      {"/in/mp4/trip/clip.mp4", true, false},
      {"/in/mp4x/clip.mp4", true, true},
      {"/in/.clip.mp4.AbC12xYz.part/clip.mp4", false, false},  // a run's own folder
      {"/in/trip/.clip.mp4.AbC12xYz.part/clip.mp4", false, false},
      {"/in/.clip.mp4.short.part/clip.mp4", true, true},  // not of that form
      {"/elsewhere/clip.mkv", false, false},
      {"/inbox/clip.mkv", false, false},
      {"/in/trip/", false, false},  // a folder is no file
      {"/in/../etc/clip.mkv", false, false},
      {"/in/./clip.mkv", false, false},
  };
  for (const EntryCase& c : cases) {
    EXPECT_EQ(elsewhere.TakesFile(c.path), c.takenWithOutputElsewhere) << c.path;
    EXPECT_EQ(inside.TakesFile(c.path), c.takenWithOutputInside) << c.path << " with the destination inside";
  }
}

TEST(WatchedTree, TakesTheFoldersOfTheTreeButTheDestinationAndTheRunsOwn) {
  const WatchedTree tree("/in/", "/in/mp4/");
  EXPECT_TRUE(tree.TakesFolder("/in/"));
  EXPECT_TRUE(tree.TakesFolder("/in/trip/"));
  EXPECT_TRUE(tree.TakesFolder("/in/.hidden/"));
  EXPECT_FALSE(tree.TakesFolder("/in/mp4/"));
  EXPECT_FALSE(tree.TakesFolder("/in/mp4/trip/"));
  EXPECT_FALSE(tree.TakesFolder("/in/.a.mp4.AbC12xYz.part/"));
  EXPECT_FALSE(tree.TakesFolder("/in/trip"));  // no final "/": no folder path
  EXPECT_FALSE(tree.TakesFolder("/"));
  // The destination as the watched folder itself: nothing is taken.
  EXPECT_FALSE(WatchedTree("/in/", "/in/").TakesFolder("/in/"));
}

TEST(WatchedTree, NamesAFileByItsPlaceInTheTree) {
  const WatchedTree tree("/in/", "/out/");
  EXPECT_EQ(tree.Relative("/in/clip.mkv"), "clip.mkv");
  EXPECT_EQ(tree.Relative("/in/trip/day 1/clip.mkv"), "trip/day 1/clip.mkv");
  EXPECT_EQ(tree.Subfolder("/in/clip.mkv"), "");
  EXPECT_EQ(tree.Subfolder("/in/trip/day 1/clip.mkv"), "trip/day 1/");
}

}  // namespace
}  // namespace vantreo
