#pragma once
// Helpers shared by the window tests: the delivered language file, a program
// folder for the start-up, a desktop that keeps the order of its calls, and a
// readable picture of the window's state for comparing two moments.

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
#include "ui/main_window/main_window_state.h"
#include "ui/window/window_parts.h"
#include "ui/main_window/main_window_controller.h"

namespace vantreo {

// Readable tones in failure messages.
inline std::string ToneText(Tone tone) {
  switch (tone) {
    case Tone::Normal:
      return "normal";
    case Tone::Busy:
      return "busy";
    case Tone::Success:
      return "success";
    case Tone::Failure:
      return "failure";
  }
  return "?";
}
inline void PrintTo(Tone tone, std::ostream* out) { *out << ToneText(tone); }

// Readable sets of window parts in failure messages.
inline void PrintTo(WindowParts parts, std::ostream* out) {
  const struct {
    WindowPart part;
    const char* name;
  } names[] = {
      {WindowPart::Texts, "Texts"},
      {WindowPart::Layout, "Layout"},
      {WindowPart::Run, "Run"},
      {WindowPart::Progress, "Progress"},
      {WindowPart::Queue, "Queue"},
      {WindowPart::Destination, "Destination"},
      {WindowPart::Options, "Options"},
      {WindowPart::Page, "Page"},
      {WindowPart::VersionPanel, "VersionPanel"},
      {WindowPart::Place, "Place"},
      {WindowPart::Enabled, "Enabled"},
      {WindowPart::CancelQuestion, "CancelQuestion"},
      {WindowPart::QueueRows, "QueueRows"},
  };
  std::string text;
  for (const auto& [part, name] : names)
    if (parts.Has(part)) text += (text.empty() ? "" : " ") + std::string(name);
  *out << "{" << text << "}";
}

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
    std::string status;  // the run's status at the call
  };
  std::vector<Call> calls;
  const MainWindowState* state = nullptr;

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
    calls.push_back({what, detail, state ? state->run.status : std::string()});
  }
};

// FakeWindow's wiring with the logging desktop.
struct LoggingWindow : FakeWindowOn<LoggingDesktop> {
  LoggingWindow() { desktop.state = &controller.state(); }
};

// Everything the main window's state holds, a line per part, for comparing
// two moments.
inline std::vector<std::string> WindowLines(const MainWindowState& s) {
  const auto yes = [](bool on) { return std::string(on ? "1" : "0"); };
  const MainWindowTexts& t = s.texts;
  std::vector<std::string> lines;
  std::string texts = "texts: '" + t.title + "'";
  for (const std::string& page : t.pages) texts += " '" + page + "'";
  for (const std::string* text : {&t.addSources, &t.chooseDestination, &t.subtitles, &t.convert, &t.cancel,
                                  &t.timeElapsed, &t.timeRemaining, &t.openDestination, &t.language, &t.profile,
                                  &t.getNewVersion, &t.donate, &t.contact})
    texts += " '" + *text + "'";
  for (const std::string& text : t.options) texts += " '" + text + "'";
  for (const std::string& text : t.about) texts += " '" + text + "'";
  lines.push_back(texts);
  lines.push_back("title: '" + WindowTitle(s) + "'");
  lines.push_back("run: converting=" + yes(s.run.converting) + " status='" + s.run.status + "' tone=" +
                  ToneText(s.run.statusTone) + " link=" + yes(s.run.destinationLink));
  const ProgressLooks& p = s.progress;
  lines.push_back("progress: bar=" + std::to_string(p.barValue) + "/" + std::to_string(p.barMax) + " percent=" +
                  p.percent + " elapsed=" + p.elapsed + " remaining=" + p.remaining + " inTitle=" +
                  yes(p.percentInTitle) + " lastTime=" + p.lastTime);
  std::string queue = "queue:";
  for (std::size_t i = 0; i < s.queue.rows.size(); ++i) {
    const QueueRow& row = s.queue.rows[i];
    const std::string status = i < s.run.fileStatuses.size() ? s.run.fileStatuses[i] : "";
    queue += " '" + row.path + "'" + (row.selected ? "*" : "") + (status.empty() ? "" : " [" + status + "]");
  }
  lines.push_back(queue + " current=" + std::to_string(s.queue.current));
  lines.push_back("destination: '" + s.destination + "' subtitles=" + yes(s.subtitles));
  const OptionsLooks& o = s.options;
  std::string options = "options:";
  for (const bool checked : o.checked) options += " " + yes(checked);
  lines.push_back(options + " language=" + std::to_string(o.language) + " profile=" + std::to_string(o.profile));
  lines.push_back("page: " + std::to_string(s.page));
  const VersionPanelLooks& v = s.versionPanel;
  lines.push_back("version panel: shown=" + yes(v.shown) + " message='" + v.message + "' tone=" + ToneText(v.tone) +
                  " download=" + yes(v.offerDownload) + " waiting=" + yes(v.waiting));
  lines.push_back("place: " + std::to_string(s.place.left) + "," + std::to_string(s.place.top) + " frame " +
                  std::to_string(s.place.frameWidth) + "x" + std::to_string(s.place.frameHeight) +
                  " enabled=" + yes(s.enabled));
  return lines;
}

}  // namespace test
}  // namespace vantreo
