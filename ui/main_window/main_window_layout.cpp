#include "ui/main_window/main_window_layout.h"

#include <initializer_list>

namespace vantreo {
namespace {

MainWindowLayout SmallLayout() {
  MainWindowLayout l;
  l.outerHeight = kSmallOuterHeight;
  l.tabMain = {0, 0, 10935, 4335};
  l.frameCheckVersion = {0, 0, 10935, 4335};
  l.lblCheckVersion = {5400, 1920, 105, 240};
  l.cmdGetNewVersion = {3480, 2400, 3975, 495};

  l.lstSource = {240, 720, 6375, 300};
  l.cmdSourceFile = {6720, 720, 3975, 375};
  l.txtDestination = {240, 1200, 6375, 360};
  l.cmdDestination = {6720, 1200, 3975, 375};
  l.lblSubtitlesTip = {240, 1680, 255, 255};
  l.chkSubtitles = {480, 1680, 2775, 255};
  l.cmdConvert = {240, 2040, 10455, 615};
  l.txtTime = {6960, 2160, 855, 285};
  l.lblStatus = {240, 2760, 10455, 1335};
  l.pBar = {600, 3240, 8895, 255};
  l.lblPercent = {9480, 480, 735, 255};
  l.lblTimeElapsed = {360, 960, 2175, 255};
  l.lblTimeE = {2640, 960, 975, 255};
  l.lblTimeRemaining = {6120, 960, 2055, 255};
  l.lblTimeR = {8280, 960, 975, 255};
  // On the status frame's top edge, at its right end, as the status is at its left.
  l.lnkOpenDestination = {4440, 0, 5775, 255};

  l.lblLanguage = {360, 840, 1095, 255};
  l.comboLanguage = {1560, 720, 1815, 360};
  l.chkOverwrite = {360, 1380, 6975, 315};
  l.chkShowVuzuDevod = {360, 1740, 7695, 375};
  l.chkParallel = {360, 2100, 7695, 375};
  // Below the options, its label as wide as the longest language's text needs.
  l.lblProfile = {360, 2820, 2295, 255};
  l.comboProfile = {2760, 2700, 3375, 360};

  l.txtAbout = {120, 600, 10695, 3375};
  // The About text's last line, as wide as the text box inside its borders.
  l.lblContact = {195, 2400, 10545, 255};
  l.cmdDonate = {4200, 3480, 2415, 495};
  return l;
}

// The Convert page moves by the whole step; the About page by half of it, so
// that its content stays centred in the taller page.
MainWindowLayout TallerLayout() {
  MainWindowLayout l = SmallLayout();
  const double step = kLayoutStep;
  const double half = step / 2;
  l.outerHeight += step;
  l.tabMain.height += step;
  l.lstSource.height += step;
  for (TwipBox* below : {&l.txtDestination, &l.cmdDestination, &l.chkSubtitles, &l.lblSubtitlesTip, &l.cmdConvert,
                         &l.lblStatus, &l.pBar})
    below->top += step;
  for (TwipBox* about : {&l.cmdDonate, &l.txtAbout, &l.lblContact}) about->top += half;
  return l;
}

}  // namespace

MainWindowLayout LayoutForQueue(std::size_t files) {
  static const MainWindowLayout small = SmallLayout();
  static const MainWindowLayout tall = TallerLayout();
  return TallLayout(files) ? tall : small;
}

}  // namespace vantreo
