#pragma once
// Where the main window's controls lie, in twips (1/1440 inch) relative to
// their container: the window, a page of tabMain (whose controls count from
// the tab control's top edge, strip included), the status frame lblStatus or
// the version panel. The window has two heights: small while the queue holds
// at most one file, taller by a step once it holds two or more, with a taller
// list and everything below it moved down.

#include <cstddef>

namespace vantreo {

struct TwipBox {
  double left = 0, top = 0, width = 0, height = 0;
  bool operator==(const TwipBox&) const = default;
};

// The boxes, by the names of the controls they hold. cmdCancel lies exactly
// under cmdConvert, in the same box.
struct MainWindowLayout {
  double width = 10935;
  // The window's outer height, title bar and borders included.
  double outerHeight = 0;

  TwipBox tabMain;
  // The version panel over the tab control, and what lies on it.
  TwipBox frameCheckVersion, lblCheckVersion, cmdGetNewVersion;

  // The Convert page.
  TwipBox lstSource, cmdSourceFile, txtDestination, cmdDestination;
  TwipBox lblSubtitlesTip, chkSubtitles, cmdConvert, txtTime, lblStatus, pBar;
  // On the status frame.
  TwipBox lblPercent, lblTimeElapsed, lblTimeE, lblTimeRemaining, lblTimeR, lnkOpenDestination;

  // The Options page.
  TwipBox lblLanguage, comboLanguage, chkOverwrite, chkShowVuzuDevod, chkParallel, lblProfile, comboProfile;

  // The About page.
  TwipBox txtAbout, lblContact, cmdDonate;
};

// The window's outer height with a queue of at most one file, and the step
// to the taller layout.
inline constexpr double kSmallOuterHeight = 4695;
inline constexpr double kLayoutStep = 1200;
// Twips the design leaves for title bar and borders above tabMain's height:
// the window manager draws them, so the client area is that much lower.
inline constexpr double kFrameAllowance = 360;

// The layout for a queue of that many files.
MainWindowLayout LayoutForQueue(std::size_t files);

// True when a queue of that many files takes the taller layout.
constexpr bool TallLayout(std::size_t files) { return files >= 2; }

}  // namespace vantreo
