// The two window layouts: which properties change, by how much, and when.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ui/main_window/window_layout.h"
#include "ui_harness.h"

namespace vantreo::test {
namespace {

// Drives FitWindowToQueue with queues of different lengths and compares the window with a table of
// both layouts. The window height acts as the state: growing starts from exactly 4695, shrinking
// from anything above it, and each moves by a fixed step. That step is 1200 for the window and the
// controls below the list, and 600 for the contents of the about page. Because positions are
// shifted and not set, the tests also repeat calls and start from odd heights.
struct LayoutRow {
  const char* what;
  std::function<double(const MainWindowModel&)> read;
  double small;
  double large;
};

// The layout values as designed, written out independently of the code.
const std::vector<LayoutRow>& LayoutTable() {
  // Built on the first call and kept for the whole run, so the returned reference stays valid.
  static const std::vector<LayoutRow> rows = {
      {"window height", [](const MainWindowModel& f) { return f.window.height; }, 4695, 5895},
      {"tabMain height", [](const MainWindowModel& f) { return f.tabMain.height; }, 4335, 5535},
      {"lstSource height", [](const MainWindowModel& f) { return f.lstSource.height; }, 300, 1500},
      {"txtDestination top", [](const MainWindowModel& f) { return f.txtDestination.top; }, 1200, 2400},
      {"cmdDestination top", [](const MainWindowModel& f) { return f.cmdDestination.top; }, 1200, 2400},
      {"chkSubtitles top", [](const MainWindowModel& f) { return f.chkSubtitles.top; }, 1680, 2880},
      {"lblSubtitlesTip top", [](const MainWindowModel& f) { return f.lblSubtitlesTip.top; }, 1680, 2880},
      {"cmdConvert top", [](const MainWindowModel& f) { return f.cmdConvert.top; }, 2040, 3240},
      {"cmdCancel top", [](const MainWindowModel& f) { return f.cmdCancel.top; }, 2040, 3240},
      {"lblStatus top", [](const MainWindowModel& f) { return f.lblStatus.top; }, 2760, 3960},
      {"pBar top", [](const MainWindowModel& f) { return f.pBar.top; }, 3240, 4440},
      {"cmdDonate top", [](const MainWindowModel& f) { return f.cmdDonate.top; }, 3480, 4080},
      {"txtAbout top", [](const MainWindowModel& f) { return f.txtAbout.top; }, 600, 1200},
      {"lblContact top", [](const MainWindowModel& f) { return f.lblContact.top; }, 2400, 3000},
      // Controls that never move.
      {"cmdSourceFile top", [](const MainWindowModel& f) { return f.cmdSourceFile.top; }, 720, 720},
      {"lstSource top", [](const MainWindowModel& f) { return f.lstSource.top; }, 720, 720},
      {"txtTime top", [](const MainWindowModel& f) { return f.txtTime.top; }, 2160, 2160},
      {"lblPercent top", [](const MainWindowModel& f) { return f.lblPercent.top; }, 480, 480},
      {"lblTimeE top", [](const MainWindowModel& f) { return f.lblTimeE.top; }, 960, 960},
      {"comboLanguage top", [](const MainWindowModel& f) { return f.comboLanguage.top; }, 720, 720},
      {"chkOverwrite top", [](const MainWindowModel& f) { return f.chkOverwrite.top; }, 1380, 1380},
      {"chkShowVuzuDevod top", [](const MainWindowModel& f) { return f.chkShowVuzuDevod.top; }, 1740, 1740},
      {"frameCheckVersion height", [](const MainWindowModel& f) { return f.frameCheckVersion.height; }, 4335, 4335},
      {"window width", [](const MainWindowModel& f) { return f.window.width; }, 10935, 10935},
  };
  return rows;
}

void ExpectLayout(const MainWindowModel& f, bool large) {
  for (const LayoutRow& row : LayoutTable())
    EXPECT_EQ(row.read(f), large ? row.large : row.small) << row.what << (large ? " (large)" : " (small)");
}

// Keeps one selection flag per entry, so the two lists of the list box stay the same length.
void Queue(MainWindowModel& f, int count) {
  f.lstSource.entries.clear();
  f.lstSource.selected.clear();
  for (int i = 0; i < count; ++i) {
    f.lstSource.entries.push_back("/clips/" + std::to_string(i) + ".avi");
    f.lstSource.selected.push_back(false);
  }
}

// Goes through one window's life without resetting it, so an error in any step would carry over
// into the later checks. Two entries take the height from 4695 to 5895, and dropping back to one
// or none takes it to 4695 again.
TEST(WindowLayout, GrowsOnTheSecondEntryOnlyAndShrinksBackExactly) {
  MainWindowModel f;
  ExpectLayout(f, false);

  Queue(f, 1);
  FitWindowToQueue(f);
  ExpectLayout(f, false);

  Queue(f, 2);
  FitWindowToQueue(f);
  ExpectLayout(f, true);

  Queue(f, 3);
  FitWindowToQueue(f);
  // The second call finds 5895 instead of 4695 and so must not add another 1200.
  FitWindowToQueue(f);
  ExpectLayout(f, true);

  Queue(f, 1);
  FitWindowToQueue(f);
  ExpectLayout(f, false);
  // At 4695 the window is no longer above the small height, so a repeated call takes nothing off.
  FitWindowToQueue(f);
  ExpectLayout(f, false);

  Queue(f, 2);
  FitWindowToQueue(f);
  Queue(f, 0);
  FitWindowToQueue(f);
  ExpectLayout(f, false);
}

// The comparison is exact: even 4695.5, half a twip too high, keeps the window and its controls as
// they are despite two entries. This is also what stops a window that has already grown from
// growing again.
TEST(WindowLayout, GrowsOnlyFromExactlyTheSmallHeight) {
  for (double height : {4694.0, 4695.5, 4000.0, 5000.0}) {
    SCOPED_TRACE(height);
    MainWindowModel f;
    Queue(f, 2);
    // Only the window height is changed; the controls keep their small positions, which makes any
    // shift visible.
    f.window.height = height;
    FitWindowToQueue(f);
    EXPECT_EQ(f.window.height, height);
    EXPECT_EQ(f.lstSource.height, 300);
    EXPECT_EQ(f.txtDestination.top, 1200);
  }
}

// At or below 4695 a short queue changes nothing, so the controls are never pushed up from their
// small positions.
TEST(WindowLayout, ShrinksOnlyAboveTheSmallHeight) {
  for (double height : {4695.0, 4000.0}) {
    SCOPED_TRACE(height);
    MainWindowModel f;
    f.window.height = height;
    Queue(f, 1);
    FitWindowToQueue(f);
    EXPECT_EQ(f.window.height, height);
    EXPECT_EQ(f.txtDestination.top, 1200);
  }
  // Any height above the small one takes the whole step off, whatever it was.
  MainWindowModel f;
  // 5000 - 1200 gives 3800, below the small height, and the destination box goes from 1200 to 0.
  // The result is not clamped to the small layout.
  f.window.height = 5000;
  Queue(f, 0);
  FitWindowToQueue(f);
  EXPECT_EQ(f.window.height, 3800);
  EXPECT_EQ(f.txtDestination.top, 0);
}

}  // namespace
}  // namespace vantreo::test
