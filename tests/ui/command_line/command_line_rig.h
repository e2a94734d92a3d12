#pragma once
// The command line's conversion over fakes: a console that records what is
// written to it, the fake runners, alarms, settings and system of
// tests/support, a clock that moves only when the test moves it, and real
// source and destination folders. Each command the runners are given is
// answered by the test, as the encoder would.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/batch/batch_messages.h"
#include "core/files/file_text.h"
#include "core/i18n/language_file.h"
#include "core/i18n/text_lookup.h"
#include "support/encoded_file.h"
#include "support/temp_folder.h"
#include "support/ui_fakes.h"
#include "ui/command_line/console.h"
#include "ui/command_line/convert_command.h"

namespace vantreo::test {

inline constexpr const char* kFrenchName = "Fran\xc3\xa7" "ais";
inline const std::string kDeliveredLanguageFile = VANTREO_SOURCE_DIR "/core/i18n/Languages";

// The delivered texts in a language.
inline TextLookup DeliveredTexts(const std::string& language) {
  TextLookup texts;
  std::optional<TextTable> table = LoadLanguageFile(kDeliveredLanguageFile);
  EXPECT_TRUE(table.has_value()) << kDeliveredLanguageFile;
  if (table) texts.SetTable(std::move(*table));
  texts.SetLanguage(language);
  return texts;
}

// What a terminal shows of the text written to it: "\r" goes back to the
// start of the line, "ESC [ K" clears from there on, "\n" starts a new line.
// The lines that stay; a last line without its line feed is left out when empty.
inline std::vector<std::string> TerminalScreen(std::string_view text) {
  std::vector<std::string> lines(1);
  std::size_t column = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r') {
      column = 0;
    } else if (c == '\n') {
      lines.emplace_back();
      column = 0;
    } else if (text.substr(i, 3) == "\x1b[K") {
      lines.back().erase(column);
      i += 2;
    } else {
      std::string& line = lines.back();
      if (column < line.size())
        line[column] = c;
      else
        line.push_back(c);
      ++column;
    }
  }
  if (lines.back().empty()) lines.pop_back();
  return lines;
}

// The lines of plain text (every line ends with "\n").
inline std::vector<std::string> PlainLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  if (start < text.size()) lines.push_back(text.substr(start) + "<no line feed>");
  return lines;
}

class FakeConsole : public Console {
 public:
  bool terminal = false;
  std::string written;                 // everything, in order
  std::vector<std::string> writes;     // each write on its own
  std::vector<std::string> droppable;  // the writes that a slow reader may miss, which are written too

  void Write(std::string_view text) override {
    written += text;
    writes.emplace_back(text);
  }
  void WriteDroppable(std::string_view text) override {
    droppable.emplace_back(text);
    Write(text);
  }
  bool IsTerminal() override { return terminal; }
};

// What the fake encoder does with one source.
enum class Fate {
  Converts,      // a good information run, then an encoding run that writes its file
  EncoderFails,  // a good information run, then the encoder exits with 1
  Stalls,        // a good information run, then an encoding run whose progress stops
  Unreadable,    // the information run says the file is no video
  Missing,       // no such file: no information run at all
};

class ConvertRig {
 public:
  using Clock = ConvertCommand::Clock;

  ConvertRig() {
    std::filesystem::create_directories(folder.path() / "src");
    std::filesystem::create_directories(folder.path() / "out");
    std::filesystem::create_directories(folder.path() / "program");
    std::filesystem::copy_file(kDeliveredLanguageFile, folder.path() / "program" / kLanguageFileName);
    system.programFolder = (folder.path() / "program").string();
    settings.values["Language"] = "English";
  }

  std::string Destination() const { return (folder.path() / "out").string() + "/"; }
  std::string Output(const std::string& baseName) const { return Destination() + baseName + ".mp4"; }
  // A source of that name: an empty file, which the fake encoder's reports
  // describe. Only files are sent to the encoder.
  std::string Source(const std::string& name) const {
    const std::filesystem::path path = folder.path() / "src" / name;
    if (!std::filesystem::exists(path)) std::ofstream(path, std::ios::binary).flush();
    return path.string();
  }
  std::string MissingSource(const std::string& name) const { return (folder.path() / "src" / name).string(); }

  ConvertArguments Arguments(const std::vector<std::string>& files) const {
    ConvertArguments arguments;
    arguments.destination = Destination();
    arguments.files = files;
    return arguments;
  }

  void Start(const ConvertArguments& arguments) {
    // The batch log goes into the rig's folder, never into the user's.
    setenv("XDG_STATE_HOME", (folder.path() / "state").c_str(), 1);
    command = std::make_unique<ConvertCommand>(
        ConvertPorts{console, system, settings, runners, alarms, identities, outputs, output}, [this](int status) { statuses.push_back(status); },
        [this] { return now; });
    command->Start(arguments);
  }

  void Advance(std::chrono::milliseconds by) { now += by; }

  // The batch log the command wrote; empty when there is none.
  std::string LogPath() const {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path() / "state/vantreo/logs", error))
      return entry.path().string();
    return {};
  }
  // The closing line that names it.
  std::string LogLine() const { return FilledText(command->texts(), kKeyBatchLog, {LogPath()}); }

  // The command's texts, as the test expects them in the interface language.
  std::string Text(const char* key) const { return command->texts().GetText(key); }

  static bool IsEncoding(const CommandLine& command) {
    return !command.arguments.empty() && command.arguments.front() == "-y";
  }
  // The source a command reads.
  static std::string InputOf(const CommandLine& command) {
    for (std::size_t i = 0; i + 1 < command.arguments.size(); ++i)
      if (command.arguments[i] == "-i") return command.arguments[i + 1];
    return {};
  }
  std::size_t InfoRunCount() const {
    std::size_t count = 0;
    for (const CommandLine& command : runners.commands) count += IsEncoding(command) ? 0 : 1;
    return count;
  }
  // The encoding commands whose run is under way, by their index among the commands.
  std::vector<std::size_t> Encoding() const {
    std::vector<std::size_t> running;
    for (std::size_t i = 0; i < runners.commands.size(); ++i)
      if (runners.runnerOf[i] && IsEncoding(runners.commands[i]) && !ended.count(i)) running.push_back(i);
    return running;
  }
  // The running encoding command of a source.
  std::optional<std::size_t> EncodingOf(const std::string& source) const {
    for (std::size_t i : Encoding())
      if (InputOf(runners.commands[i]) == source) return i;
    return std::nullopt;
  }

  // Answers the oldest information run under way.
  void CompleteInfo(const std::string& report) {
    ASSERT_TRUE(runners.CompleteOldestInfo(report, 1)) << "no information run is under way";
  }
  // The encoder of command writes its file (see EncodedFile) and exits with 0.
  void FinishEncoding(std::size_t command, const std::string& tag = "encoded") {
    ended.insert(command);
    const auto last = lastTimes.find(command);
    std::ofstream(runners.commands[command].arguments.back(), std::ios::binary | std::ios::trunc)
        << EncodedFile(tag, last == lastTimes.end() ? 5.0 : last->second);
    runners.Complete(command, "", 0);
  }
  void FailEncoding(std::size_t command) {
    ended.insert(command);
    runners.Complete(command, "Conversion failed!", 1);
  }
  // A progress line of the encoder of command at the time, as "HH:MM:SS.cc".
  void Progress(std::size_t command, const std::string& time) {
    lastTimes[command] = std::stoi(time.substr(0, 2)) * 3600 + std::stoi(time.substr(3, 2)) * 60 + std::stod(time.substr(6));
    runners.Output(command, "frame=  250 fps= 31 q=28.0 size=     900kB time=" + time +
                                " bitrate= 737.3kbits/s speed=1.2x    \r");
  }

  // Runs a whole batch in which each source meets its fate; the encoding
  // runs end in the order of the sources. A stalling source needs one
  // encoder at a time.
  void RunBatch(const std::vector<std::pair<std::string, Fate>>& sources, std::optional<int> jobs = 1);

  // The temporary outputs left in the destination.
  std::vector<std::string> TemporaryOutputs() const {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path() / "out"))
      if (entry.path().extension() == ".part") found.push_back(entry.path().filename().string());
    return found;
  }

  TempFolder folder;
  FakeConsole console;
  FakeConsole output;  // standard output
  FakeSystem system;
  FakeSettings settings;
  FakeRunnerFactory runners;
  FakeAlarmFactory alarms;
  FakeFileIdentities identities;
  PlainTemporaryOutputs outputs;
  Clock::time_point now{std::chrono::hours(1)};
  std::vector<int> statuses;  // every exit status handed over, in order
  std::set<std::size_t> ended;
  std::map<std::size_t, double> lastTimes;  // the last progress time of each encoding command
  std::unique_ptr<ConvertCommand> command;
};

// Real reports of the encoder's information run.
inline std::string InfoReport(const std::string& name) {
  return ReadFileText(std::string(VANTREO_FIXTURES_DIR) + "/encoder/info/5.1/" + name + ".txt");
}
// A five-second 640x480 source.
inline std::string GoodReport() { return InfoReport("avi_mpeg4_mp3_640x480_25"); }
// A text file renamed to .avi.
inline std::string NoVideoReport() { return InfoReport("text_renamed"); }
// What the encoder says of that file, as the line about it shows it.
inline const std::string kNoVideoSaid = " (/home/user/Videos/text_renamed.avi: Invalid data found when processing input)";

inline void ConvertRig::RunBatch(const std::vector<std::pair<std::string, Fate>>& sources, std::optional<int> jobs) {
  std::vector<std::string> files;
  for (const auto& [name, fate] : sources) files.push_back(fate == Fate::Missing ? MissingSource(name) : Source(name));
  ConvertArguments arguments = Arguments(files);
  arguments.jobs = jobs;
  Start(arguments);
  for (const auto& [name, fate] : sources) {
    if (fate == Fate::Missing) continue;
    ASSERT_NO_FATAL_FAILURE(CompleteInfo(fate == Fate::Unreadable ? NoVideoReport() : GoodReport())) << name;
  }
  for (const auto& [name, fate] : sources) {
    if (fate == Fate::Missing || fate == Fate::Unreadable) continue;
    const std::optional<std::size_t> run = EncodingOf(Source(name));
    if (!run) continue;  // kept
    if (fate == Fate::Converts) FinishEncoding(*run);
    if (fate == Fate::EncoderFails) FailEncoding(*run);
    if (fate == Fate::Stalls) {
      // The only run under way: its stall alarm is the one set.
      ASSERT_EQ(Encoding().size(), 1u);
      ended.insert(*run);
      alarms.RingSetAlarms();
    }
  }
}

}  // namespace vantreo::test
