#pragma once
// The main window: every control with its layout and initial state.

#include <vector>

#include "model/controls.h"

namespace vantreo {


struct Form1Model {
  Form1Model();

  WindowControl window;

  TabControl tabMain;
  Control frameCheckVersion;
  Control lblCheckVersion;
  Control cmdGetNewVersion;
  TimerControl timerCheckVersion;
  Control Winsock1;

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
  TimerControl Timer;

  // Options page
  Control lblLanguage;
  ComboBox comboLanguage;
  CheckBox chkOverwrite;
  CheckBox chkShowVuzuDevod;

  // About page
  Control txtAbout;
  Control lblContact;
  Control cmdDonate;

  // Every control except the window, in creation order (containers first).
  std::vector<Control*> Controls();
  Control* Find(const std::string& name);

  // The window's height at start and the small layout of the queue.
  static constexpr double kSmallOuterHeight = 4695;
  // Twips the design leaves for title bar and borders above tabMain's height.
  static constexpr double kFrameAllowance = 360;
};

}  // namespace vantreo
