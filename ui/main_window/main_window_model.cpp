/*
 * Builds the start looks of the main window as plain data: the constructor gives the window and
 * its controls a name, a kind, a container, a page and a box, then adjusts those that start
 * hidden, switched off or filled. Controls hang together by container name, not by pointer.
 * Controls() is the one list of them; its const overload reads it, and Find() reads that, so a
 * control left out of the list cannot be found by name.
 */
#include "ui/main_window/main_window_model.h"

#include "core/i18n/languages.h"
#include "core/media/output_profile.h"

namespace vantreo {
namespace {

// The page is -1 for whatever does not sit directly on a page of tabMain. Left and top count from
// the container, so what lies on lblStatus follows that frame when it moves.
template <typename T>
void Place(T& c, const char* name, ControlKind kind, const char* container, int page,
           double l, double t, double w, double h) {
  c.name = name;
  c.kind = kind;
  c.container = container;
  c.tabPage = page;
  c.left = l;
  c.top = t;
  c.width = w;
  c.height = h;
}

// The labels that open a page or a folder look as links do on the desktop.
void LookLikeALink(Control& c) {
  // Writes single fields, so a bold font set before the call, as for lblSubtitlesTip, survives it.
  c.foreColour = Colour::Link();
  c.font.underline = true;
  c.pointer = MousePointer::PointingHand;
}

constexpr int kConvertPage = MainWindowModel::kConvertTab;
constexpr int kOptionsPage = MainWindowModel::kOptionsTab;
constexpr int kAboutPage = MainWindowModel::kAboutTab;

}  // namespace

MainWindowModel::MainWindowModel() {
  using K = ControlKind;
  // The height is tabMain's 4335 plus the kFrameAllowance of 360, which makes 4695.
  Place(window, "Form1", K::Window, "", -1, 0, 0, 10935, kSmallOuterHeight);

  Place(tabMain, "tabMain", K::TabControl, "Form1", -1, 0, 0, 10935, 4335);
  tabMain.tabCaptions = {"", "", ""};
  // At top 5160 the panel starts below the window's 4695, out of sight. It has tabMain's size, so
  // at top 0 it covers the tab control exactly.
  Place(frameCheckVersion, "frameCheckVersion", K::Frame, "Form1", -1, 0, 5160, 10935, 4335);
  Place(lblCheckVersion, "lblCheckVersion", K::Label, "frameCheckVersion", -1, 5400, 1920, 105, 240);
  Place(cmdGetNewVersion, "cmdGetNewVersion", K::CommandButton, "frameCheckVersion", -1, 3480, 2400, 3975, 495);
  Place(timerCheckVersion, "timerCheckVersion", K::Timer, "frameCheckVersion", -1, 0, 0, 0, 0);
  timerCheckVersion.interval = 2000;
  timerCheckVersion.enabled = false;
  timerCheckVersion.visible = false;

  // The list ends at 240 + 6375 = 6615 and the button beside it at 6720 + 3975 = 10695, which
  // leaves 240 to the edge at 10935, the same margin as on the left.
  Place(lstSource, "lstSource", K::ListBox, "tabMain", kConvertPage, 240, 720, 6375, 300);
  Place(cmdSourceFile, "cmdSourceFile", K::CommandButton, "tabMain", kConvertPage, 6720, 720, 3975, 375);
  Place(txtDestination, "txtDestination", K::TextBox, "tabMain", kConvertPage, 240, 1200, 6375, 360);
  Place(cmdDestination, "cmdDestination", K::CommandButton, "tabMain", kConvertPage, 6720, 1200, 3975, 375);
  Place(lblSubtitlesTip, "lblSubtitlesTip", K::Label, "tabMain", kConvertPage, 240, 1680, 255, 255);
  lblSubtitlesTip.caption = " ?";
  lblSubtitlesTip.font.bold = true;
  LookLikeALink(lblSubtitlesTip);
  Place(chkSubtitles, "chkSubtitles", K::CheckBox, "tabMain", kConvertPage, 480, 1680, 2775, 255);
  // cmdCancel is created before cmdConvert so that cmdConvert lies on top of it.
  Place(cmdCancel, "cmdCancel", K::CommandButton, "tabMain", kConvertPage, 240, 2040, 10455, 615);
  Place(cmdConvert, "cmdConvert", K::CommandButton, "tabMain", kConvertPage, 240, 2040, 10455, 615);
  Place(txtTime, "txtTime", K::TextBox, "tabMain", kConvertPage, 6960, 2160, 855, 285);
  // The latest progress time stays in the looks but is not shown: a raw
  // seconds box over the buttons tells the user nothing.
  txtTime.visible = false;
  Place(lblStatus, "lblStatus", K::Frame, "tabMain", kConvertPage, 240, 2760, 10455, 1335);
  lblStatus.font = Font{"MS Sans Serif", 9.75, true};
  // Lies within the status frame's area but is placed on the page, so it has to be moved along
  // with lblStatus. Its top is 3240 - 2760 = 480 inside the frame, level with lblPercent.
  Place(pBar, "pBar", K::ProgressBar, "tabMain", kConvertPage, 600, 3240, 8895, 255);
  Place(dlgSource, "dlgSource", K::FileDialog, "tabMain", kConvertPage, 0, 0, 0, 0);
  dlgSource.visible = false;
  Place(dlgDestination, "dlgDestination", K::FileDialog, "tabMain", kConvertPage, 0, 0, 0, 0);
  dlgDestination.visible = false;

  Place(lblPercent, "lblPercent", K::Label, "lblStatus", -1, 9480, 480, 735, 255);
  lblPercent.caption = "0%";
  Place(lblTimeElapsed, "lblTimeElapsed", K::Label, "lblStatus", -1, 360, 960, 2175, 255);
  Place(lblTimeE, "lblTimeE", K::Label, "lblStatus", -1, 2640, 960, 975, 255);
  lblTimeE.caption = "00:00:00";
  Place(lblTimeRemaining, "lblTimeRemaining", K::Label, "lblStatus", -1, 6120, 960, 2055, 255);
  Place(lblTimeR, "lblTimeR", K::Label, "lblStatus", -1, 8280, 960, 975, 255);
  lblTimeR.caption = "00:00:00";
  Place(Timer, "Timer", K::Timer, "lblStatus", -1, 0, 0, 0, 0);
  Timer.interval = 1000;
  Timer.enabled = false;
  Timer.visible = false;
  // On the status frame's top edge, at its right end, as the status is at its left.
  Place(lnkOpenDestination, "lnkOpenDestination", K::Label, "lblStatus", -1, 4440, 0, 5775, 255);
  lnkOpenDestination.visible = false;
  LookLikeALink(lnkOpenDestination);

  Place(lblLanguage, "lblLanguage", K::Label, "tabMain", kOptionsPage, 360, 840, 1095, 255);
  Place(comboLanguage, "comboLanguage", K::ComboBox, "tabMain", kOptionsPage, 1560, 720, 1815, 360);
  comboLanguage.items.assign(kSelectorLanguages.begin(), kSelectorLanguages.end());
  // The option rows are 360 apart: 1380, 1740, 2100. The next would start at 2460, and
  // comboProfile lies 240 below that, at 2700, so another row means moving the profile down.
  Place(chkOverwrite, "chkOverwrite", K::CheckBox, "tabMain", kOptionsPage, 360, 1380, 6975, 315);
  Place(chkShowVuzuDevod, "chkShowVuzuDevod", K::CheckBox, "tabMain", kOptionsPage, 360, 1740, 7695, 375);
  Place(chkParallel, "chkParallel", K::CheckBox, "tabMain", kOptionsPage, 360, 2100, 7695, 375);
  // Below the options, its label as wide as the longest language's text needs;
  // the names are the profiles' own, in every language.
  Place(lblProfile, "lblProfile", K::Label, "tabMain", kOptionsPage, 360, 2820, 2295, 255);
  Place(comboProfile, "comboProfile", K::ComboBox, "tabMain", kOptionsPage, 2760, 2700, 3375, 360);
  for (const OutputProfile& profile : OutputProfiles()) comboProfile.items.push_back(profile.name);

  // Created before lblContact and cmdDonate, whose boxes lie within its own (600 to 3975), so that
  // they end up on top.
  Place(txtAbout, "txtAbout", K::RichTextBox, "tabMain", kAboutPage, 120, 600, 10695, 3375);
  // The About text's last line, as wide as the text box inside its borders.
  Place(lblContact, "lblContact", K::Label, "tabMain", kAboutPage, 195, 2400, 10545, 255);
  LookLikeALink(lblContact);
  Place(cmdDonate, "cmdDonate", K::CommandButton, "tabMain", kAboutPage, 4200, 3480, 2415, 495);
}

// The pointers lead into this object and are valid only as long as it lives.
std::vector<Control*> MainWindowModel::Controls() {
  return {&tabMain, &frameCheckVersion, &lblCheckVersion, &cmdGetNewVersion, &timerCheckVersion,
          &lstSource, &cmdSourceFile, &txtDestination, &cmdDestination,
          &lblSubtitlesTip, &chkSubtitles, &cmdCancel, &cmdConvert, &txtTime, &lblStatus,
          &pBar, &dlgSource, &dlgDestination, &lblPercent, &lblTimeElapsed, &lblTimeE,
          &lblTimeRemaining, &lblTimeR, &Timer, &lblLanguage, &comboLanguage, &chkOverwrite,
          &chkShowVuzuDevod, &chkParallel, &lblProfile, &comboProfile, &txtAbout, &lblContact, &cmdDonate,
          &lnkOpenDestination};
}

// cmdCancel is left out so that a running batch can still be cancelled.
std::vector<Control*> MainWindowModel::LockedWhileConverting() {
  return {&lstSource,     &txtDestination, &cmdSourceFile,    &cmdDestination, &chkSubtitles, &cmdConvert,
          &comboLanguage, &chkOverwrite,   &chkShowVuzuDevod, &chkParallel,    &comboProfile};
}

std::vector<const Control*> MainWindowModel::Controls() const {
  std::vector<const Control*> controls;
  // The cast is sound because the other overload only takes addresses and writes nothing; it saves
  // keeping a second list in step.
  for (Control* control : const_cast<MainWindowModel*>(this)->Controls()) controls.push_back(control);
  return controls;
}

// Compares names exactly, case included, and gives null for an unknown one. The window is tried
// first because Controls() does not hold it.
const Control* MainWindowModel::Find(const std::string& name) const {
  if (name == window.name) return &window;
  for (const Control* c : Controls())
    if (c->name == name) return c;
  return nullptr;
}

}  // namespace vantreo
