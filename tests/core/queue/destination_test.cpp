// The destination folder as the folder chooser and a drop give it, and as the
// user types it.

#include "core/queue/destination.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vantreo {
namespace {

// Pins how a destination folder is derived from three kinds of input. A chosen folder gets a
// closing slash unless it has one, typed text only loses the whitespace around it, and a drop
// yields the parent folder of its first path. Each test runs a table through one function and
// labels a failing row with its input or name.
TEST(DestinationFromFolder, EndsTheFolderWithASlash) {
  const struct {
    const char* folder;
    const char* destination;
  } cases[] = {
      {"/srv/Out", "/srv/Out/"},
      {"/srv/Out/", "/srv/Out/"},
      {"/srv/Été", "/srv/Été/"},
      {"/", "/"},
      {"/srv/my videos ", "/srv/my videos /"},  // nothing is trimmed
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DestinationFromFolder(c.folder), c.destination) << c.folder;
  }
}

// Typed text gets no slash added, so "/srv/my videos" stays without one, unlike a chosen folder.
// Tabs, line breaks, form feeds and vertical tabs are trimmed like spaces.
TEST(TypedDestination, LosesTheSpacesAroundIt) {
  const struct {
    const char* typed;
    const char* destination;
  } cases[] = {
      {"/srv/Out/", "/srv/Out/"},
      {" /srv/Out/ ", "/srv/Out/"},
      {"   out/   ", "out/"},
      {"/srv/my videos", "/srv/my videos"},  // spaces inside stay
      {"  /srv/my  videos /", "/srv/my  videos /"},
      {"\t/srv/Out\n", "/srv/Out"},
      {"\r\n /srv/Été \f\v", "/srv/Été"},
      {"", ""},
      {" ", ""},
      {"      ", ""},
      {" \t \n ", ""},
      {"/", "/"},
      {" / ", "/"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TypedDestination(c.typed), c.destination) << "\"" << c.typed << "\"";
  }
}

TEST(DestinationFromDrop, TakesTheFolderOfTheFirstPath) {
  const struct {
    const char* name;
    std::vector<std::string> paths;
    // Empty when nothing was dropped, which keeps that case apart from a destination of "/".
    std::optional<std::string> destination;
  } cases[] = {
      {"three files", {"/data/Clips/a.avi", "/other/b.avi", "/third/c.avi"}, "/data/Clips/"},
      {"a folder gives its parent", {"/data/Clips/Out"}, "/data/Clips/"},
      {"the root", {"/"}, "/"},
      {"a file in the root", {"/a.avi"}, "/"},
      {"letters beyond ASCII", {"/home/ann/Vidéos/été.avi"}, "/home/ann/Vidéos/"},
      {"no paths", {}, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DestinationFromDrop(c.paths), c.destination) << c.name;
  }
}

}  // namespace
}  // namespace vantreo
