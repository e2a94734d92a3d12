#pragma once
// Helpers shared by the window tests: the delivered language file, a program
// folder for the start-up, a desktop that keeps the order of its calls, and a
// readable picture of the window models for comparing two moments.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include "core/i18n/language_file.h"
#include "core/i18n/text_lookup.h"
#include "support/temp_folder.h"
#include "support/ui_fakes.h"
#include "ui/controls.h"
#include "ui/main_window/main_window_controller.h"

namespace vantreo {

// Readable colours in failure messages.
inline std::string ColourText(const Colour& colour) {
  if (colour.buttonText) return "button text";
  return "rgb(" + std::to_string(colour.red) + "," + std::to_string(colour.green) + "," +
         std::to_string(colour.blue) + ")";
}
inline void PrintTo(const Colour& colour, std::ostream* out) { *out << ColourText(colour); }

namespace test {

// The language file the program is delivered with.
inline const std::string kDeliveredLanguageFile = VANTREO_SOURCE_DIR "/core/i18n/Languages";

// Its records; the calling test fails when the file cannot be read.
inline TextTable DeliveredTable() {
  std::optional<TextTable> table = LoadLanguageFile(kDeliveredLanguageFile);
  EXPECT_TRUE(table.has_value()) << kDeliveredLanguageFile;
  return table.value_or(TextTable{});
}

// Gives the lookup the delivered texts and the language.
inline void LoadDeliveredTexts(TextLookup& texts, const std::string& language = "English") {
  texts.SetTable(DeliveredTable());
  texts.SetLanguage(language);
}

// A program folder for the start-up: a fresh temporary folder, holding a copy
// of the delivered language file unless asked otherwise. The start-up makes
// it the current folder; the previous one is put back at the end.
class ProgramFolder {
 public:
  explicit ProgramFolder(bool withLanguageFile = true) : previous_(std::filesystem::current_path()) {
    if (withLanguageFile) std::filesystem::copy_file(kDeliveredLanguageFile, folder_.path() / kLanguageFileName);
  }
  ~ProgramFolder() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
  }
  ProgramFolder(const ProgramFolder&) = delete;
  ProgramFolder& operator=(const ProgramFolder&) = delete;

  std::string path() const { return folder_.path().string(); }

 private:
  std::filesystem::path previous_;
  TempFolder folder_;
};

// A fake desktop that also keeps its calls in order, each with the status the
// main window showed at that moment.
class LoggingDesktop : public FakeDesktop {
 public:
  struct Call {
    std::string what;    // "message", "open" or "close"
    std::string detail;  // the message text or the address
    std::string status;  // lblStatus's caption at the call
  };
  std::vector<Call> calls;
  const MainWindowModel* form = nullptr;

  MessageAnswer MessageBox(const std::string& text, MessageButtons buttons) override {
    Log("message", text);
    return FakeDesktop::MessageBox(text, buttons);
  }
  MessageAnswer MessageBoxWithDetails(const std::string& text, const std::string& details,
                                      MessageButtons buttons) override {
    Log("message", text);
    return FakeDesktop::MessageBoxWithDetails(text, details, buttons);
  }
  bool OpenUrl(const std::string& url) override {
    Log("open", url);
    return FakeDesktop::OpenUrl(url);
  }
  void CloseMainWindow() override {
    Log("close", "");
    FakeDesktop::CloseMainWindow();
  }
  std::vector<std::string> Kinds() const {
    std::vector<std::string> kinds;
    for (const Call& call : calls) kinds.push_back(call.what);
    return kinds;
  }

 private:
  void Log(const std::string& what, const std::string& detail) {
    calls.push_back({what, detail, form ? form->lblStatus.caption : std::string()});
  }
};

// FakeWindow's wiring with the logging desktop.
struct LoggingWindow : FakeWindowOn<LoggingDesktop> {
  LoggingWindow() { desktop.form = &controller.looks(); }
};

// Every property of a control that the window logic writes, as one line.
inline std::string ControlLine(const Control& c) {
  return c.name + " caption='" + c.caption + "' enabled=" + std::to_string(c.enabled) +
         " visible=" + std::to_string(c.visible) + " colour=" + ColourText(c.foreColour) +
         " at=" + std::to_string(c.left) + "," + std::to_string(c.top) + " size=" + std::to_string(c.width) + "x" +
         std::to_string(c.height);
}

// The whole main window model, one line per control plus the parts that only
// some kinds of control have.
inline std::vector<std::string> WindowLines(const MainWindowModel& f) {
  std::vector<std::string> lines = {ControlLine(f.window)};
  for (const Control* control : f.Controls()) lines.push_back(ControlLine(*control));
  std::string list = "lstSource entries:";
  for (int i = 0; i < f.lstSource.Count(); ++i) {
    const bool selected = i < static_cast<int>(f.lstSource.selected.size()) && f.lstSource.selected[i];
    list += " '" + f.lstSource.entries[i] + "'" + (selected ? "*" : "");
  }
  lines.push_back(list + " current=" + std::to_string(f.lstSource.listIndex));
  std::string tabs = "tabMain tab=" + std::to_string(f.tabMain.tab) + " captions:";
  for (const std::string& caption : f.tabMain.tabCaptions) tabs += " '" + caption + "'";
  lines.push_back(tabs);
  lines.push_back("pBar min=" + std::to_string(f.pBar.min) + " max=" + std::to_string(f.pBar.max) +
                  " value=" + std::to_string(f.pBar.value));
  lines.push_back("chkSubtitles=" + std::to_string(f.chkSubtitles.value) +
                  " chkOverwrite=" + std::to_string(f.chkOverwrite.value) +
                  " chkShowVuzuDevod=" + std::to_string(f.chkShowVuzuDevod.value));
  lines.push_back("comboLanguage=" + std::to_string(f.comboLanguage.listIndex) +
                  " comboProfile=" + std::to_string(f.comboProfile.listIndex));
  lines.push_back("Timer interval=" + std::to_string(f.Timer.interval) +
                  " timerCheckVersion interval=" + std::to_string(f.timerCheckVersion.interval));
  return lines;
}

inline std::vector<std::string> CancelWindowLines(const CancelQuestionModel& c) {
  std::vector<std::string> lines = {ControlLine(c.window) + " shown=" + std::to_string(c.shown)};
  for (const Control* control : {&c.lblMsg, &c.cmdYes, &c.cmdNo}) lines.push_back(ControlLine(*control));
  return lines;
}

}  // namespace test
}  // namespace vantreo
