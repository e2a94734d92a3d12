#include "ui/main_window/captions.h"

#include <string>

#include "core/batch/batch_messages.h"

namespace vantreo {

namespace {

constexpr const char* kZeroTime = "00:00:00";
constexpr const char* kZeroPercent = "0%";

// The tab strip writes the caption of the selected tab, so each tab is
// selected before its caption is set.
void SetTabCaption(TabControl& tabs, int tab, const std::string& caption) {
  tabs.tab = tab;
  if (tabs.tabCaptions.size() <= static_cast<size_t>(tab)) tabs.tabCaptions.resize(tab + 1);
  tabs.tabCaptions[tab] = caption;
}

// The About text's last line leads to the contact page: the link that lies on
// the text box where that line was shows it, the box what comes before it.
void SetAboutText(MainWindowModel& f, std::string about) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!about.empty() && blank(about.back())) about.pop_back();
  const std::size_t lineStart = about.find_last_of('\n') + 1;  // 0 without a break
  std::string line = about.substr(lineStart);
  while (!line.empty() && blank(line.front())) line.erase(line.begin());
  f.lblContact.caption = line;
  f.txtAbout.caption = about.substr(0, lineStart);
}

}  // namespace

void ApplyCaptions(MainWindowModel& f, const TextLookup& texts) {
  const auto text = [&texts](const char* key) { return texts.GetText(key); };

  f.window.caption = text(kWindowCaptionKey);
  f.frameCheckVersion.top = 0;
  // About, Options, Convert: the Convert tab is left selected.
  SetTabCaption(f.tabMain, MainWindowModel::kAboutTab, text("tabMain_About"));
  SetTabCaption(f.tabMain, MainWindowModel::kOptionsTab, text("tabMain_Options"));
  SetTabCaption(f.tabMain, MainWindowModel::kConvertTab, text("tabMain_Convert"));
  for (Control* control : f.LockedWhileConverting()) control->enabled = true;
  f.cmdConvert.caption = text("cmdConvert");
  f.pBar.value = f.pBar.min;
  f.lblTimeE.caption = kZeroTime;
  f.lblTimeR.caption = kZeroTime;
  f.lblPercent.caption = kZeroPercent;
  f.cmdSourceFile.caption = text("cmdSourceFile");
  f.cmdDestination.caption = text("cmdDestination");
  f.chkSubtitles.caption = text("chkSubtitles");
  f.cmdConvert.caption = text("cmdConvert");
  f.cmdConvert.visible = true;
  // The Cancel button under Convert is out of sight and out of the Tab order.
  f.cmdCancel.visible = false;
  f.cmdCancel.caption = text("cmdCancel");
  f.lblStatus.caption.clear();
  // Named even while hidden: assistive tools list hidden objects too.
  f.lnkOpenDestination.caption = text(kKeyOpenDestination);
  f.lnkOpenDestination.visible = false;
  f.lblTimeElapsed.caption = text("lblTimeElapsed");
  f.lblTimeRemaining.caption = text("lblTimeRemaining");
  f.lblLanguage.caption = text("lblLanguage");
  f.chkOverwrite.caption = text("chkOverwrite");
  f.chkShowVuzuDevod.caption = text("chkShowVuzuDevod");
  f.chkParallel.caption = text("chkParallel");
  f.lblProfile.caption = text("lblProfile");
  f.lblCheckVersion.foreColour = Colour::ButtonText();
  f.cmdGetNewVersion.caption = text("cmdGetNewVersion");
  f.cmdGetNewVersion.visible = false;
  SetAboutText(f, text("txtAbout"));
  f.cmdDonate.caption = text("cmdDonate");
  f.Timer.enabled = false;
}

}  // namespace vantreo
