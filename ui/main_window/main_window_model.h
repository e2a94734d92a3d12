#pragma once
// The main window's looks: every control with its layout and what it shows.
// The controller writes them from its state; the Qt layer renders them.

#include <cstdint>
#include <string>
#include <vector>

#include "ui/controls.h"

namespace vantreo {

struct MainWindowModel {
  MainWindowModel();

  WindowControl window;

  TabControl tabMain;
  Control frameCheckVersion;
  Control lblCheckVersion;
  Control cmdGetNewVersion;
  TimerControl timerCheckVersion;

  // Convert page
  ListBox lstSource;
  Control cmdSourceFile;
  Control txtDestination;
  Control cmdDestination;
  Control lblSubtitlesTip;
  CheckBox chkSubtitles;
  Control cmdCancel;
  Control cmdConvert;
  Control txtTime;
  Control lblStatus;
  ProgressBar pBar;
  Control dlgSource;
  Control dlgDestination;
  Control lblPercent;
  Control lblTimeElapsed;
  Control lblTimeE;
  Control lblTimeRemaining;
  Control lblTimeR;
  TimerControl Timer;  // refreshes the elapsed time while a batch runs
  Control lnkOpenDestination;  // a finished batch's destination, opened in the file manager

  // Options page
  Control lblLanguage;
  ComboBox comboLanguage;
  CheckBox chkOverwrite;
  CheckBox chkShowVuzuDevod;
  CheckBox chkParallel;  // several files at once
  Control lblProfile;
  ComboBox comboProfile;  // the output profiles by name, in the core's order

  // About page
  Control txtAbout;
  Control lblContact;
  Control cmdDonate;

  // Every control except the window, in creation order (containers first).
  std::vector<Control*> Controls();
  std::vector<const Control*> Controls() const;
  // What the user may not touch while a batch runs: the queue, the
  // destination, Convert and the options.
  std::vector<Control*> LockedWhileConverting();
  const Control* Find(const std::string& name) const;

  // The pages of tabMain.
  static constexpr int kConvertTab = 0;
  static constexpr int kOptionsTab = 1;
  static constexpr int kAboutTab = 2;
  static constexpr int kPageCount = 3;

  // The window's outer height at start, which is that of the small layout of
  // the queue, and the height step to the large layout.
  static constexpr double kSmallOuterHeight = 4695;
  static constexpr double kLayoutStep = 1200;
  // Twips the design leaves for title bar and borders above tabMain's height.
  static constexpr double kFrameAllowance = 360;
};

}  // namespace vantreo
