// The order the page keys step through the main window's pages in.

#include <gtest/gtest.h>

#include "ui/main_window/page_order.h"

namespace vantreo::test {
namespace {

TEST(PageOrder, StepsGoRoundAtBothEnds) {
  constexpr int convert = kConvertPage;
  constexpr int options = kOptionsPage;
  constexpr int about = kAboutPage;
  const struct {
    int page, step, expected;
  } cases[] = {
      {convert, 1, options}, {options, 1, about}, {about, 1, convert},
      {convert, -1, about},  {about, -1, options}, {options, -1, convert},
      {options, 3, options}, {options, -4, convert},
  };
  for (const auto& c : cases) EXPECT_EQ(NeighbourPage(c.page, c.step), c.expected) << c.page << " " << c.step;
}

}  // namespace
}  // namespace vantreo::test
