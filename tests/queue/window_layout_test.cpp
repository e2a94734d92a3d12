// The two window layouts: which properties change, by how much, and when.

#include <gtest/gtest.h>

#include <functional>

#include "progress/window_layout.h"

namespace vantreo {
namespace {

// One checked property: read fetches it from the form, and small and large are the values expected
// in the two layouts.
struct LayoutRow {
  const char* what;
  std::function<double(const Form1Model&)> read;
  double small;
  double large;
};

// The layout values as designed, written out independently of the code.
const std::vector<LayoutRow>& LayoutTable() {
  // Built on the first call and kept, so the returned reference stays valid. Most moving rows
  // differ by the full step of 1200; cmdDonate, txtAbout and lblContact differ by half of it, 600.
  static const std::vector<LayoutRow> rows = {
      {"window height", [](const Form1Model& f) { return f.window.height; }, 4695, 5895},
      {"tabMain height", [](const Form1Model& f) { return f.tabMain.height; }, 4335, 5535},
      {"lstSource height", [](const Form1Model& f) { return f.lstSource.height; }, 300, 1500},
      {"txtDestination top", [](const Form1Model& f) { return f.txtDestination.top; }, 1200, 2400},
      {"cmdDestination top", [](const Form1Model& f) { return f.cmdDestination.top; }, 1200, 2400},
      {"chkSubtitles top", [](const Form1Model& f) { return f.chkSubtitles.top; }, 1680, 2880},
      {"lblSubtitlesTip top", [](const Form1Model& f) { return f.lblSubtitlesTip.top; }, 1680, 2880},
      {"cmdConvert top", [](const Form1Model& f) { return f.cmdConvert.top; }, 2040, 3240},
      {"cmdCancel top", [](const Form1Model& f) { return f.cmdCancel.top; }, 2040, 3240},
      {"lblStatus top", [](const Form1Model& f) { return f.lblStatus.top; }, 2760, 3960},
      {"pBar top", [](const Form1Model& f) { return f.pBar.top; }, 3240, 4440},
      {"cmdDonate top", [](const Form1Model& f) { return f.cmdDonate.top; }, 3480, 4080},
      {"txtAbout top", [](const Form1Model& f) { return f.txtAbout.top; }, 600, 1200},
      {"lblContact top", [](const Form1Model& f) { return f.lblContact.top; }, 2400, 3000},
      // Controls that never move.
      {"cmdSourceFile top", [](const Form1Model& f) { return f.cmdSourceFile.top; }, 720, 720},
      {"lstSource top", [](const Form1Model& f) { return f.lstSource.top; }, 720, 720},
      {"txtTime top", [](const Form1Model& f) { return f.txtTime.top; }, 2160, 2160},
      {"lblPercent top", [](const Form1Model& f) { return f.lblPercent.top; }, 480, 480},
      {"comboLanguage top", [](const Form1Model& f) { return f.comboLanguage.top; }, 720, 720},
      {"chkOverwrite top", [](const Form1Model& f) { return f.chkOverwrite.top; }, 1380, 1380},
      {"frameCheckVersion height", [](const Form1Model& f) { return f.frameCheckVersion.height; }, 4335, 4335},
  };
  return rows;
}

// Goes through the whole table, so a control that moves when it should not is caught as well as
// one that fails to move.
void ExpectLayout(const Form1Model& f, bool large) {
  for (const LayoutRow& row : LayoutTable())
    EXPECT_EQ(row.read(f), large ? row.large : row.small) << row.what << (large ? " (large)" : " (small)");
}

class WindowLayoutTest : public ::testing::Test {
 protected:
  // The startup, which normally sets the step, does not run here.
  void SetUp() override { p.shared.LayoutStep = 1200; }
  // Replaces the queue with count entries. Both vectors are cleared together so that there is
  // still one flag per entry, and the layout is left for FitWindowToQueue to change.
  void Queue(int count) {
    p.form.lstSource.entries.clear();
    p.form.lstSource.selected.clear();
    for (int i = 0; i < count; ++i) p.form.lstSource.Append("/clips/" + std::to_string(i) + ".avi");
  }
  Program p;
};

// Growing and shrinking must cancel out exactly. Any difference would add up each time the queue
// passes between one entry and two.
TEST_F(WindowLayoutTest, GrowsOnTheSecondEntryOnlyAndShrinksBackExactly) {
  Queue(1);
  FitWindowToQueue(p);
  ExpectLayout(p.form, false);

  Queue(2);
  FitWindowToQueue(p);
  ExpectLayout(p.form, true);

  Queue(3);
  FitWindowToQueue(p);
  // The second call finds the window already large and must not add another step, or the height
  // would become 7095.
  FitWindowToQueue(p);
  ExpectLayout(p.form, true);

  Queue(1);
  FitWindowToQueue(p);
  ExpectLayout(p.form, false);
  // Likewise, a second call on the small layout must not take off another step.
  FitWindowToQueue(p);
  ExpectLayout(p.form, false);

  Queue(2);
  FitWindowToQueue(p);
  // Goes from two entries straight to none, without stopping at one.
  Queue(0);
  FitWindowToQueue(p);
  ExpectLayout(p.form, false);
}

// Growth requires the height to equal 4695 exactly. Even half a unit more, or a window already
// taller, keeps the layout as it is despite two entries.
TEST_F(WindowLayoutTest, GrowsOnlyFromExactlyTheSmallHeight) {
  Queue(2);
  for (double height : {4694.0, 4695.5, 4000.0, 5000.0}) {
    Program fresh;
    fresh.shared.LayoutStep = 1200;
    // Copies the two queued entries and also the list's small height of 300, which must remain.
    fresh.form.lstSource = p.form.lstSource;
    fresh.form.window.height = height;
    FitWindowToQueue(fresh);
    EXPECT_EQ(fresh.form.window.height, height) << height;
    EXPECT_EQ(fresh.form.lstSource.height, 300) << height;
  }
}

// With fewer than two entries the step is taken off only when the height is above 4695. At 4695 or
// below, the controls must stay put too, or they would drift upwards.
TEST_F(WindowLayoutTest, ShrinksOnlyAboveTheSmallHeight) {
  for (double height : {4695.0, 4000.0}) {
    p.form.window.height = height;
    Queue(1);
    FitWindowToQueue(p);
    EXPECT_EQ(p.form.window.height, height) << height;
    EXPECT_EQ(p.form.txtDestination.top, 1200) << height;
  }
  // Any height above the small one takes the whole step off, whatever it was.
  p.form.window.height = 5000;
  Queue(0);
  FitWindowToQueue(p);
  // 5000 - 1200 = 3800: the result is not held at the small height.
  EXPECT_EQ(p.form.window.height, 3800);
}

}  // namespace
}  // namespace vantreo
