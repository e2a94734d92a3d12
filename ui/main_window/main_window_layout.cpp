#include "ui/main_window/main_window_layout.h"

#include <initializer_list>

namespace vantreo {
namespace {

// From one check box of the Options page to the next.
constexpr double kOptionRowStep = 360;

MainWindowLayout SmallLayout() {
  MainWindowLayout l;
  l.outerHeight = kSmallOuterHeight;
  l.tabMain = {0, 0, 10935, 4335};
  l.frameCheckVersion = {0, 0, 10935, 4335};
  l.lblCheckVersion = {5400, 1920, 105, 240};
  // Download, and beside it Later, centred together.
  l.cmdGetNewVersion = {1800, 2400, 3975, 495};
  l.cmdPutAwayVersion = {5955, 2400, 3180, 495};

  l.lstSource = {240, 720, 6375, 300};
  // Add files, and beside it the folder choice.
  l.cmdSourceFile = {6720, 720, 2535, 375};
  l.cmdSourceFolder = {9315, 720, 1380, 375};
  l.txtDestination = {240, 1200, 6375, 360};
  l.cmdDestination = {6720, 1200, 3975, 375};
  l.lblSubtitlesTip = {240, 1680, 255, 255};
  l.chkSubtitles = {480, 1680, 2775, 255};
  l.cmdConvert = {240, 2040, 10455, 615};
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
  // The check boxes a row each, from the first one's place down.
  for (std::size_t i = 0; i < l.options.size(); ++i)
    l.options[i] = {360, 1380 + kOptionRowStep * static_cast<double>(i), 10215, 375};
  // Below the options, its label as wide as the longest language's text
  // needs, and the chosen profile's description under it.
  const double profileTop = 1380 + kOptionRowStep * static_cast<double>(l.options.size()) + 240;
  l.lblProfile = {360, profileTop + 120, 2295, 255};
  l.comboProfile = {2760, profileTop, 3375, 360};
  l.lblProfileDescription = {360, profileTop + 420, 10215, 255};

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
  // The version panel covers the whole tab control, its content centred.
  l.frameCheckVersion.height += step;
  for (TwipBox* onPanel : {&l.lblCheckVersion, &l.cmdGetNewVersion, &l.cmdPutAwayVersion}) onPanel->top += half;
  // The queue's five columns take the width the buttons beside it can
  // spare: Add files, and under it the folder choice, in its greater height.
  l.lstSource.height += step;
  l.lstSource.width = 7455;
  l.cmdSourceFile = {7800, 720, 2895, 375};
  l.cmdSourceFolder = {7800, 1200, 2895, 375};
  l.txtDestination.width = l.lstSource.width;
  l.cmdDestination = {7800, l.cmdDestination.top, 2895, 375};
  for (TwipBox* below : {&l.txtDestination, &l.cmdDestination, &l.chkSubtitles, &l.lblSubtitlesTip, &l.cmdConvert,
                         &l.lblStatus, &l.pBar})
    below->top += step;
  for (TwipBox* about : {&l.cmdDonate, &l.txtAbout, &l.lblContact}) about->top += half;
  return l;
}

}  // namespace

MainWindowLayout FitWindowToQueue(std::size_t files) {
  static const MainWindowLayout small = SmallLayout();
  static const MainWindowLayout tall = TallerLayout();
  return TallLayout(files) ? tall : small;
}

}  // namespace vantreo
