// Twips to pixels at the desktop's font DPI: the factor, and rounding that
// keeps neighbouring controls apart.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ui/cancel_question/cancel_question_state.h"
#include "ui/main_window/main_window_layout.h"
#include "ui/twips.h"

namespace vantreo::test {
namespace {

constexpr double kDpis[] = {96, 120, 144, 168, 192, 240};

TEST(TwipScale, TwipsPerPixelFollowTheFontDpi) {
  struct Case {
    double dpi;
    double twipsPerPixel;
  };
  const Case cases[] = {{96, 15}, {120, 12}, {144, 10}, {192, 7.5}, {288, 5},
                        // A desktop that reports no DPI gets the design's.
                        {0, 15}, {-1, 15}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dpi);
    const TwipScale scale(c.dpi);
    EXPECT_EQ(scale.TwipsPerPixel(), c.twipsPerPixel);
    EXPECT_EQ(scale.Twips(100), 100 * c.twipsPerPixel);
  }
}

TEST(TwipScale, PositionsAndBoxesRoundEdgeByEdge) {
  struct Case {
    const char* name;
    double dpi;
    double left, top, width, height;
    PixelRect pixels;
  };
  const Case cases[] = {
      {"the main window at 96 DPI", 96, 0, 0, 10935, 4335, {0, 0, 729, 289}},
      {"the main window at 144 DPI", 144, 0, 0, 10935, 4335, {0, 0, 1094, 434}},
      {"the main window at 192 DPI", 192, 0, 0, 10935, 4335, {0, 0, 1458, 578}},
      {"a button at 144 DPI", 144, 6720, 720, 3975, 375, {672, 72, 398, 38}},
      {"a label at 192 DPI", 192, 6120, 960, 2055, 255, {816, 128, 274, 34}},
      // 0.5 to 2.0 pixels: the left edge rounds up, so the box is one pixel
      // wide, not two (a width rounded on its own would reach pixel 3, over
      // a neighbour at pixel 2).
      {"halves at 144 DPI", 144, 5, 5, 15, 15, {1, 1, 1, 1}},
      {"nothing", 192, 300, 300, 0, 0, {40, 40, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TwipScale(c.dpi).Rect(c.left, c.top, c.width, c.height), c.pixels);
  }
  EXPECT_EQ(TwipScale(144).Pixels(15), 2);
  EXPECT_EQ(TwipScale(192).Pixels(-600), -80);
}

bool Apart(double aStart, double aLength, double bStart, double bLength) {
  return aStart + aLength <= bStart || bStart + bLength <= aStart;
}

bool Overlap(const PixelRect& a, const PixelRect& b) {
  return !Apart(a.left, a.width, b.left, b.width) && !Apart(a.top, a.height, b.top, b.height);
}

struct NamedBox {
  const char* name;
  TwipBox box;
};

// The boxes of a layout by the container they lie on: the window, the
// version panel, each page of tabMain and the status frame.
std::vector<std::vector<NamedBox>> Containers(const MainWindowLayout& l) {
  return {
      {{"tabMain", l.tabMain}, {"frameCheckVersion", l.frameCheckVersion}},
      {{"lblCheckVersion", l.lblCheckVersion},
       {"cmdGetNewVersion", l.cmdGetNewVersion},
       {"cmdPutAwayVersion", l.cmdPutAwayVersion}},
      {{"lstSource", l.lstSource},
       {"cmdSourceFile", l.cmdSourceFile},
       {"txtDestination", l.txtDestination},
       {"cmdDestination", l.cmdDestination},
       {"lblSubtitlesTip", l.lblSubtitlesTip},
       {"chkSubtitles", l.chkSubtitles},
       {"cmdConvert", l.cmdConvert},
       {"lblStatus", l.lblStatus},
       {"pBar", l.pBar}},
      {{"lblPercent", l.lblPercent},
       {"lblTimeElapsed", l.lblTimeElapsed},
       {"lblTimeE", l.lblTimeE},
       {"lblTimeRemaining", l.lblTimeRemaining},
       {"lblTimeR", l.lblTimeR},
       {"lnkOpenDestination", l.lnkOpenDestination}},
      {{"lblLanguage", l.lblLanguage},
       {"comboLanguage", l.comboLanguage},
       {"option 1", l.options[0]},
       {"option 2", l.options[1]},
       {"option 3", l.options[2]},
       {"option 4", l.options[3]},
       {"lblProfile", l.lblProfile},
       {"comboProfile", l.comboProfile},
       {"lblProfileDescription", l.lblProfileDescription}},
      {{"txtAbout", l.txtAbout}, {"lblContact", l.lblContact}, {"cmdDonate", l.cmdDonate}},
  };
}

// Every pair of controls that share a container (and a page) and do not
// overlap in twips does not overlap in pixels either, in both layouts of the
// main window and in the cancel question, at every DPI.
TEST(TwipScale, NeighboursNeverOverlapAfterRounding) {
  std::vector<std::vector<NamedBox>> containers = Containers(FitWindowToQueue(0));
  for (std::vector<NamedBox>& tall : Containers(FitWindowToQueue(2))) containers.push_back(std::move(tall));
  containers.push_back({{"lblMsg", CancelQuestionLayout::kMessage},
                        {"cmdYes", CancelQuestionLayout::kYes},
                        {"cmdNo", CancelQuestionLayout::kNo}});
  int pairs = 0;
  for (double dpi : kDpis) {
    const TwipScale scale(dpi);
    for (const std::vector<NamedBox>& boxes : containers)
      for (std::size_t i = 0; i < boxes.size(); ++i)
        for (std::size_t j = i + 1; j < boxes.size(); ++j) {
          const TwipBox& a = boxes[i].box;
          const TwipBox& b = boxes[j].box;
          if (!Apart(a.left, a.width, b.left, b.width) && !Apart(a.top, a.height, b.top, b.height)) continue;
          ++pairs;
          EXPECT_FALSE(
              Overlap(scale.Rect(a.left, a.top, a.width, a.height), scale.Rect(b.left, b.top, b.width, b.height)))
              << boxes[i].name << " and " << boxes[j].name << " at " << dpi << " DPI";
        }
  }
  EXPECT_GT(pairs, 100);
}

}  // namespace
}  // namespace vantreo::test
