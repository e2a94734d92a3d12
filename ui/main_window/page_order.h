#pragma once
// The order of the main window's pages for the keys that step through them.

#include "ui/main_window/main_window_state.h"

namespace vantreo {

// The page step pages after page (before it when step is negative), going
// round from the last page to the first and back.
constexpr int NeighbourPage(int page, int step) {
  constexpr int count = kPageCount;
  return ((page + step) % count + count) % count;
}

}  // namespace vantreo
