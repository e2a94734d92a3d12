#include "ui/main_window/captions.h"

#include <string>

#include "core/batch/batch_messages.h"

namespace vantreo {
namespace {

constexpr const char* kZeroTime = "00:00:00";
constexpr const char* kZeroPercent = "0%";

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The About text's last line leads to the contact page: the link that lies on
// the text box where that line was shows it, the box what comes before it.
void SplitAboutText(std::string about, MainWindowTexts& texts) {
  while (!about.empty() && Blank(about.back())) about.pop_back();
  const std::size_t lineStart = about.find_last_of('\n') + 1;  // 0 without a break
  std::string line = about.substr(lineStart);
  while (!line.empty() && Blank(line.front())) line.erase(line.begin());
  texts.contact = line;
  texts.about = about.substr(0, lineStart);
}

// The idle look: nothing runs, the progress display is zeroed (the bar at its
// start, its scale kept) and the status is empty.
void ShowIdle(MainWindowState& state) {
  // The status's colour stays: an empty status shows none.
  state.run.converting = false;
  state.run.status.clear();
  state.run.destinationLink = false;
  ProgressLooks& progress = state.progress;
  progress.barValue = 0;
  progress.percent = kZeroPercent;
  progress.elapsed = kZeroTime;
  progress.remaining = kZeroTime;
  progress.percentInTitle = false;
}

}  // namespace

MainWindowTexts WindowTexts(const TextLookup& lookup) {
  const auto text = [&lookup](const char* key) { return lookup.GetText(key); };
  MainWindowTexts t;
  t.title = text(kWindowCaptionKey);
  t.pages = {text("tabMain_Convert"), text("tabMain_Options"), text("tabMain_About")};
  t.addSources = text("cmdSourceFile");
  t.chooseDestination = text("cmdDestination");
  t.subtitles = text("chkSubtitles");
  t.convert = text("cmdConvert");
  t.cancel = text("cmdCancel");
  t.timeElapsed = text("lblTimeElapsed");
  t.timeRemaining = text("lblTimeRemaining");
  t.openDestination = text(kKeyOpenDestination);
  t.language = text("lblLanguage");
  t.overwrite = text("chkOverwrite");
  t.showHowTo = text("chkShowVuzuDevod");
  t.parallel = text("chkParallel");
  t.profile = text("lblProfile");
  t.getNewVersion = text("cmdGetNewVersion");
  t.donate = text("cmdDonate");
  SplitAboutText(text("txtAbout"), t);
  return t;
}

WindowParts ApplyCaptions(MainWindowState& state, const TextLookup& texts) {
  state.texts = WindowTexts(texts);
  ShowIdle(state);
  state.versionPanel.tone = Tone::Normal;
  state.versionPanel.offerDownload = false;
  state.page = kConvertPage;
  return WindowPart::Texts | WindowPart::Run | WindowPart::Progress | WindowPart::VersionPanel | WindowPart::Page;
}

}  // namespace vantreo
