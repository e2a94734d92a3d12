// The two window layouts: which boxes change, by how much, and when.

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ui/main_window/main_window_layout.h"

namespace vantreo::test {
namespace {

struct LayoutRow {
  const char* what;
  std::function<double(const MainWindowLayout&)> read;
  double small;
  double large;
};

// The layout values as designed, written out independently of the code.
// cmdCancel has no row of its own: it lies in cmdConvert's box.
const std::vector<LayoutRow>& LayoutTable() {
  using L = const MainWindowLayout&;
  static const std::vector<LayoutRow> rows = {
      {"window height", [](L l) { return l.outerHeight; }, 4695, 5895},
      {"tabMain height", [](L l) { return l.tabMain.height; }, 4335, 5535},
      {"lstSource height", [](L l) { return l.lstSource.height; }, 300, 1500},
      {"txtDestination top", [](L l) { return l.txtDestination.top; }, 1200, 2400},
      {"cmdDestination top", [](L l) { return l.cmdDestination.top; }, 1200, 2400},
      {"chkSubtitles top", [](L l) { return l.chkSubtitles.top; }, 1680, 2880},
      {"lblSubtitlesTip top", [](L l) { return l.lblSubtitlesTip.top; }, 1680, 2880},
      {"cmdConvert top", [](L l) { return l.cmdConvert.top; }, 2040, 3240},
      {"lblStatus top", [](L l) { return l.lblStatus.top; }, 2760, 3960},
      {"pBar top", [](L l) { return l.pBar.top; }, 3240, 4440},
      {"cmdDonate top", [](L l) { return l.cmdDonate.top; }, 3480, 4080},
      {"txtAbout top", [](L l) { return l.txtAbout.top; }, 600, 1200},
      {"lblContact top", [](L l) { return l.lblContact.top; }, 2400, 3000},
      // Boxes that never move.
      {"cmdSourceFile top", [](L l) { return l.cmdSourceFile.top; }, 720, 720},
      {"lstSource top", [](L l) { return l.lstSource.top; }, 720, 720},
      {"lblPercent top", [](L l) { return l.lblPercent.top; }, 480, 480},
      {"lblTimeE top", [](L l) { return l.lblTimeE.top; }, 960, 960},
      {"comboLanguage top", [](L l) { return l.comboLanguage.top; }, 720, 720},
      {"first option top", [](L l) { return l.options[0].top; }, 1380, 1380},
      {"second option top", [](L l) { return l.options[1].top; }, 1740, 1740},
      {"last option top", [](L l) { return l.options.back().top; }, 2460, 2460},
      // The version panel covers the whole tab control in both layouts.
      {"frameCheckVersion top", [](L l) { return l.frameCheckVersion.top; }, 0, 0},
      {"frameCheckVersion height", [](L l) { return l.frameCheckVersion.height; }, 4335, 5535},
      {"window width", [](L l) { return l.width; }, 10935, 10935},
  };
  return rows;
}

void ExpectLayout(const MainWindowLayout& l, bool large) {
  for (const LayoutRow& row : LayoutTable())
    EXPECT_EQ(row.read(l), large ? row.large : row.small) << row.what << (large ? " (large)" : " (small)");
}

// The layout follows the queue's size alone: small while it is empty, tall
// from the first file on (whose row shows whole under the headers), and back
// to small exactly when the queue is empty again.
TEST(WindowLayout, GrowsWithTheFirstEntry) {
  const struct {
    std::size_t files;
    bool large;
  } cases[] = {{0, false}, {1, true}, {2, true}, {3, true}, {502, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.files);
    EXPECT_EQ(TallLayout(c.files), c.large);
    ExpectLayout(FitWindowToQueue(c.files), c.large);
  }
}

// The Qt layer sizes the client area to the outer height less what the
// window manager draws around it; in both layouts that is the tab control,
// with no strip left over or cut off at the bottom.
TEST(WindowLayout, TheClientAreaIsTheTabControl) {
  for (std::size_t files : {0u, 1u}) {
    SCOPED_TRACE(files);
    const MainWindowLayout l = FitWindowToQueue(files);
    EXPECT_EQ(l.outerHeight - kFrameAllowance, l.tabMain.top + l.tabMain.height);
    EXPECT_EQ(l.frameCheckVersion, l.tabMain) << "the version panel covers the whole tab control";
  }
}

// No box of a page reaches past the tab control, in either layout: a box
// moved down by the taller layout gets the room the tab control grew by.
TEST(WindowLayout, EveryPageLiesInsideTheTabControl) {
  using L = MainWindowLayout;
  const std::pair<const char*, TwipBox L::*> boxes[] = {
      {"lstSource", &L::lstSource},
      {"cmdSourceFile", &L::cmdSourceFile},
      {"txtDestination", &L::txtDestination},
      {"cmdDestination", &L::cmdDestination},
      {"lblSubtitlesTip", &L::lblSubtitlesTip},
      {"chkSubtitles", &L::chkSubtitles},
      {"cmdConvert", &L::cmdConvert},
      {"lblStatus", &L::lblStatus},
      {"pBar", &L::pBar},
      {"lblLanguage", &L::lblLanguage},
      {"comboLanguage", &L::comboLanguage},
      {"lblProfile", &L::lblProfile},
      {"comboProfile", &L::comboProfile},
      {"lblProfileDescription", &L::lblProfileDescription},
      {"txtAbout", &L::txtAbout},
      {"lblContact", &L::lblContact},
      {"cmdDonate", &L::cmdDonate},
      {"frameCheckVersion", &L::frameCheckVersion},
  };
  for (std::size_t files : {0u, 1u}) {
    const MainWindowLayout l = FitWindowToQueue(files);
    std::vector<std::pair<std::string, TwipBox>> all;
    for (const auto& [name, member] : boxes) all.emplace_back(name, l.*member);
    for (std::size_t i = 0; i < l.options.size(); ++i) all.emplace_back("option " + std::to_string(i), l.options[i]);
    for (const auto& [name, box] : all) {
      SCOPED_TRACE(name + (TallLayout(files) ? " (large)" : " (small)"));
      EXPECT_GE(box.left, 0);
      EXPECT_GE(box.top, 0);
      EXPECT_LE(box.left + box.width, l.tabMain.width);
      EXPECT_LE(box.top + box.height, l.tabMain.height);
    }
  }
}

}  // namespace
}  // namespace vantreo::test
