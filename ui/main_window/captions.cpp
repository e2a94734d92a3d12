#include "ui/main_window/captions.h"

#include <string>

#include "core/batch/batch_messages.h"
#include "core/media/output_profile.h"
#include "core/text/numbers.h"
#include "core/version_check/version_check.h"
#include "ui/options/option_table.h"

namespace vantreo {
namespace {

// The controls with a tooltip, by object name; their texts have the keys
// NAME + "_tip".
constexpr const char* kControlsWithTooltips[] = {
    "lstSource",        "cmdSourceFile",     "cmdSourceFolder", "txtDestination",     "cmdDestination",
    "chkSubtitles",     "lblSubtitlesTip",   "cmdConvert",      "cmdCancel",          "pBar",
    "lnkOpenDestination", "comboLanguage",   "comboProfile",    "cmdGetNewVersion",   "cmdPutAwayVersion",
    "cmdDonate",        "lblContact"};

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The About text's last line leads to the contact page: the link that lies on
// the text box where that line was shows it, the box what comes before it.
void SplitAboutText(std::string about, std::string& text, std::string& contact) {
  while (!about.empty() && Blank(about.back())) about.pop_back();
  const std::size_t lineStart = about.find_last_of('\n') + 1;  // 0 without a break
  std::string line = about.substr(lineStart);
  while (!line.empty() && Blank(line.front())) line.erase(line.begin());
  contact = line;
  text = about.substr(0, lineStart);
}

}  // namespace

MainWindowTexts WindowTexts(const TextLookup& lookup) {
  const auto text = [&lookup](const std::string& key) { return lookup.GetText(key); };
  MainWindowTexts t;
  t.title = text(kWindowCaptionKey);
  t.pages = {text("tabMain_Convert"), text("tabMain_Options"), text("tabMain_About")};
  t.addSources = text("cmdSourceFile");
  t.addFolder = text("cmdSourceFolder");
  t.chooseDestination = text("cmdDestination");
  t.subtitles = text("chkSubtitles");
  t.convert = text("cmdConvert");
  t.cancel = text("cmdCancel");
  t.timeElapsed = text("lblTimeElapsed");
  t.timeRemaining = text("lblTimeRemaining");
  t.openDestination = text(kKeyOpenDestination);
  t.language = text("lblLanguage");
  t.profile = text("lblProfile");
  for (const OptionRow& row : kOptionRows) t.options[OptionIndex(row.option)] = text(row.captionKey);
  for (const OutputProfile& profile : OutputProfiles()) {
    const std::string name = text("profile_" + profile.id);
    // A language file of an earlier version names no profile: its own name stands.
    t.profileNames.push_back(name.empty() ? profile.name : name);
    t.profileDescriptions.push_back(text("profile_" + profile.id + "_desc"));
  }
  t.getNewVersion = text("cmdGetNewVersion");
  t.putAwayVersion = text("cmdPutAwayVersion");
  t.donate = text("cmdDonate");
  // The About text names the version and what the chosen profile makes.
  for (const std::string& description : t.profileDescriptions) {
    std::string about;
    SplitAboutText(FillMarks(text("txtAbout"), {description, std::string(kProgramVersion)}), about, t.contact);
    t.about.push_back(std::move(about));
  }
  for (const QueueColumn column : kQueueColumns) t.columns[static_cast<std::size_t>(column)] = text(QueueColumnKey(column));
  t.removeSources = text("mnuRemove");
  t.clearQueue = text("mnuClear");
  t.openFolder = text("mnuOpenFolder");
  for (const char* control : kControlsWithTooltips) t.tooltips.emplace_back(control, text(std::string(control) + "_tip"));
  for (const OptionRow& row : kOptionRows) t.tooltips.emplace_back(row.captionKey, text(TooltipKey(row)));
  t.queueName = text("lstSource_name");
  t.progressName = text("pBar_name");
  return t;
}

}  // namespace vantreo
