#pragma once
// Where the main window's controls lie, in twips (1/1440 inch) relative to
// their container: the window, a page of tabMain (whose controls count from
// the tab control's top edge, strip included), the status frame lblStatus or
// the version panel. The window has two heights: small while the queue is
// empty, taller by a step once it holds a file, with a taller list and
// everything below it moved down.

#include <array>
#include <cstddef>

#include "ui/options/options_state.h"
#include "ui/window/twip_box.h"

namespace vantreo {

// The boxes, by the names of the controls they hold. cmdCancel lies exactly
// under cmdConvert, in the same box.
struct MainWindowLayout {
  double width = 10935;
  // The window's outer height, title bar and borders included.
  double outerHeight = 0;

  TwipBox tabMain;
  // The version panel over the tab control, and what lies on it.
  TwipBox frameCheckVersion, lblCheckVersion, cmdGetNewVersion, cmdPutAwayVersion;

  // The Convert page.
  TwipBox lstSource, cmdSourceFile, cmdSourceFolder, txtDestination, cmdDestination;
  TwipBox lblSubtitlesTip, chkSubtitles, cmdConvert, lblStatus, pBar;
  // On the status frame.
  TwipBox lblPercent, lblTimeElapsed, lblTimeE, lblTimeRemaining, lblTimeR, lnkOpenDestination;

  // The Options page: the language, a row for each check box (by
  // WindowOption), the profile and its description.
  TwipBox lblLanguage, comboLanguage;
  std::array<TwipBox, kOptionCount> options;
  TwipBox lblProfile, comboProfile, lblProfileDescription;

  // The About page.
  TwipBox txtAbout, lblContact, cmdDonate;
};

// The window's outer height with an empty queue, and the step
// to the taller layout.
inline constexpr double kSmallOuterHeight = 4695;
inline constexpr double kLayoutStep = 1200;
// Twips the design leaves for title bar and borders above tabMain's height:
// the window manager draws them, so the client area is that much lower.
inline constexpr double kFrameAllowance = 360;

// The layout for a queue of that many files.
MainWindowLayout FitWindowToQueue(std::size_t files);

// True when a queue of that many files takes the taller layout: any file at
// all, so that even one queued file shows its row whole under the headers.
constexpr bool TallLayout(std::size_t files) { return files >= 1; }

}  // namespace vantreo
