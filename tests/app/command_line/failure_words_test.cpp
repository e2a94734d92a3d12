// Each way a file given on the command line fails, through real runs of the
// program with the real encoder: the line about it on standard error, its
// "reason" and "detail" in the JSON lines (read by Python's strict parser),
// and the batch log. The sources are real: a missing path, a pipe, the
// program's standard input, a folder that took a source's place, sound
// without a picture, text, an encoder killed from outside by a signal.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "core/batch/batch_messages.h"
#include "core/i18n/language_file.h"
#include "core/i18n/text_lookup.h"
#include "support/process_table.h"
#include "support/temp_folder.h"

namespace vantreo::test {
namespace {

namespace fs = std::filesystem;

using Arguments = std::vector<std::string>;

// Prints "index outcome reason detail" for each file_finished event.
constexpr const char* kFinishedEvents = R"(import json, sys
text = open(sys.argv[1], 'rb').read().decode('utf-8')
for line in text.split('\n')[:-1]:
    e = json.loads(line)
    if e['event'] == 'file_finished':
        print(e['index'], e['outcome'], e['reason'] or '-', e['detail'])
)";

ChildResult Tool(const std::string& name, const Arguments& arguments) {
  ChildOptions options;
  options.arguments = arguments;
  options.environment = EnvironmentWith({}, {});
  return RunChild(name, options);
}

TextLookup Texts() {
  TextLookup texts;
  std::optional<TextTable> table = LoadLanguageFile(VANTREO_SOURCE_DIR "/core/i18n/Languages");
  EXPECT_TRUE(table.has_value());
  if (table) texts.SetTable(std::move(*table));
  texts.SetLanguage("English");
  return texts;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class FailureWords : public ::testing::Test {
 protected:
  FailureWords() {
    for (const char* sub : {"src", "out", "home/config/Vantreo"}) fs::create_directories(folder_.path() / sub);
    std::ofstream(folder_.path() / "home/config/Vantreo/Vantreo.ini") << "[Config]\nLanguage=English\n";
    // An encoder that dies of a signal leaves no core file behind.
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
  }

  std::string Src(const std::string& name) const { return (folder_.path() / "src" / name).string(); }
  std::string Out(const std::string& name) const { return (folder_.path() / "out" / name).string(); }
  fs::path LogFolder() const { return folder_.path() / "home/state/vantreo/logs"; }

  void Clip(const std::string& name, double seconds, const std::string& size = "160x120") {
    const std::string duration = std::to_string(seconds);
    const ChildResult made =
        Tool("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=" + size + ":rate=25:duration=" + duration,
                        "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", Src(name)});
    ASSERT_EQ(made.exitStatus, 0) << made.errors;
  }

  // The program converting the sources into out/, with JSON lines.
  ChildResult Convert(const Arguments& sources, ChildOptions options = {}) {
    options.arguments = {"--convert", "--progress=json", "--jobs", "1", "--to", Out("")};
    options.arguments.insert(options.arguments.end(), sources.begin(), sources.end());
    const fs::path home = folder_.path() / "home";
    options.environment = EnvironmentWith({"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR"},
                                          {"HOME=" + home.string(), "XDG_CONFIG_HOME=" + (home / "config").string(),
                                           "XDG_DATA_HOME=" + (home / "data").string(),
                                           "XDG_STATE_HOME=" + (home / "state").string()});
    ChildResult result = RunChild(VANTREO_PROGRAM, options);
    EXPECT_TRUE(result.started && !result.timedOut);
    return result;
  }

  // "index outcome reason detail" of each file, in the order they ended.
  std::vector<std::string> Finished(const ChildResult& result) {
    const fs::path events = folder_.path() / "events.json";
    std::ofstream(events, std::ios::binary) << result.output;
    const ChildResult summary = Tool("python3", {"-c", kFinishedEvents, events.string()});
    EXPECT_EQ(summary.exitStatus, 0) << summary.errors << result.output;
    std::vector<std::string> lines;
    std::istringstream text(summary.output);
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    return lines;
  }

  std::string OnlyLog() const {
    std::vector<fs::path> logs;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(LogFolder(), error)) logs.push_back(entry.path());
    return logs.size() == 1 ? ReadFile(logs.front()) : std::string();
  }

  // The encoding run's temporary output (the file in a ".part" folder) has
  // grown past size: the encoder is well into its work, its own handling of
  // signals set up.
  bool EncoderUnderWay(std::uintmax_t size) const {
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(folder_.path() / "out", error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
      std::error_code unknown;
      if (it->path().parent_path().extension() == ".part" && it->is_regular_file(unknown) &&
          it->file_size(unknown) > size && !unknown)
        return true;
    }
    return false;
  }

  TempFolder folder_;
};

bool Holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Every source that cannot be converted at all, in one batch: each has its
// own reason and line; where the encoder said why, its words are the detail.
TEST_F(FailureWords, EachSourceThatCannotBeConvertedSaysWhy) {
  ASSERT_NO_FATAL_FAILURE(Clip("good.mkv", 1));
  ASSERT_EQ(mkfifo(Src("camera.mkv").c_str(), 0600), 0);
  const ChildResult sound = Tool("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "sine=duration=1", "-c:a", "aac",
                                            Src("sound.mkv")});
  ASSERT_EQ(sound.exitStatus, 0) << sound.errors;
  std::ofstream(Src("notes.avi")) << "a shopping list, not a video\n";
  fs::copy_file(Src("good.mkv"), Src("taken.mkv"));
  fs::create_directory(Out("taken.mp4"));
  fs::copy_file(Src("good.mkv"), Src("good.avi"));
  fs::copy_file(Src("good.mkv"), Out("itself.mp4"));
  const std::string longName = Src(std::string(252, 'n') + ".ts");
  fs::copy_file(Src("good.mkv"), longName);

  const ChildResult result =
      Convert({Src("good.mkv"), Src("missing.mkv"), Src("camera.mkv"), "/dev/stdin", Src("sound.mkv"), Src("notes.avi"),
               Src("taken.mkv"), Src("good.avi"), Out("itself.mp4"), longName});
  EXPECT_EQ(result.exitStatus, 1) << result.errors;
  std::vector<std::string> finished = Finished(result);
  std::sort(finished.begin(), finished.end());
  EXPECT_EQ(finished, (std::vector<std::string>{
                          "0 converted - ",
                          "1 failed missing_source ",
                          "2 failed source_not_regular_file ",
                          "3 failed source_not_regular_file ",
                          "4 failed no_video_stream ",
                          "5 failed unreadable_source " + Src("notes.avi") + ": Invalid data found when processing input",
                          "6 failed output_is_folder ",
                          "7 failed output_taken ",
                          "8 failed same_file ",
                          "9 failed name_too_long ",
                      }))
      << result.output;

  const TextLookup texts = Texts();
  const auto about = [&](int number, const std::string& path, const std::string& text) {
    return "[" + std::to_string(number) + "/10] " + path + ":\n" + text + "\n";
  };
  EXPECT_TRUE(Holds(result.errors, about(2, Src("missing.mkv"), texts.GetText(kKeySourceMissing)))) << result.errors;
  EXPECT_TRUE(Holds(result.errors, about(3, Src("camera.mkv"), texts.GetText(kKeySourceNotRegular)))) << result.errors;
  EXPECT_TRUE(Holds(result.errors, about(4, "/dev/stdin", texts.GetText(kKeySourceNotRegular)))) << result.errors;
  EXPECT_TRUE(Holds(result.errors, about(5, Src("sound.mkv"), texts.GetText(kKeyNoVideoStream)))) << result.errors;
  EXPECT_TRUE(Holds(result.errors, about(6, Src("notes.avi"), texts.GetText(kKeyBadSource) + " (" + Src("notes.avi") +
                                                                  ": Invalid data found when processing input)")))
      << result.errors;
  // The log keeps the same reasons and words.
  const std::string log = OnlyLog();
  EXPECT_TRUE(Holds(log, "[2/10] failed (missing_source)\n")) << log;
  EXPECT_TRUE(Holds(log, "[4/10] failed (source_not_regular_file)\n")) << log;
  EXPECT_TRUE(Holds(log, "[5/10] failed (no_video_stream)\n")) << log;
  EXPECT_TRUE(Holds(log, "[6/10] failed (unreadable_source)\n  encoder said: " + Src("notes.avi") +
                             ": Invalid data found when processing input\n"))
      << log;
  // No information run was started on the pipe or the standard input.
  EXPECT_FALSE(Holds(log, "\"" + Src("camera.mkv") + "\"\n  ")) << log;
  EXPECT_FALSE(Holds(log, "\"-i\"\n  \"/dev/stdin\"")) << log;
}

// A source that became a folder after the batch took it (a tool that
// unpacks an archive over it) is named as a folder.
TEST_F(FailureWords, ASourceThatBecameAFolderIsNamedAsOne) {
  ASSERT_NO_FATAL_FAILURE(Clip("first.mkv", 20, "640x480"));
  ASSERT_NO_FATAL_FAILURE(Clip("second.mkv", 1));
  bool swapped = false;
  ChildOptions options;
  options.whileRunning = [&](pid_t, const std::string&) {
    // While the first file is encoded, the second waits for its encoder.
    if (swapped || !EncoderUnderWay(0)) return;
    fs::remove(Src("second.mkv"));
    fs::create_directory(Src("second.mkv"));
    swapped = true;
  };
  const ChildResult result = Convert({Src("first.mkv"), Src("second.mkv")}, options);
  ASSERT_TRUE(swapped);
  EXPECT_EQ(result.exitStatus, 1) << result.errors;
  EXPECT_EQ(Finished(result), (std::vector<std::string>{"0 converted - ", "1 failed source_is_folder "}));
  EXPECT_TRUE(Holds(result.errors, "[2/2] " + Src("second.mkv") + ":\n" + Texts().GetText(kKeySourceIsFolder) + "\n"))
      << result.errors;
  EXPECT_TRUE(Holds(OnlyLog(), "[2/2] failed (source_is_folder)\n"));
}

struct KillCase {
  const char* name;
  int signal;
  const char* detail;   // the JSON detail
  const char* line;     // what the line on standard error says after "The conversion of this file failed. "
  const char* logged;   // what the log says of the run's end
};

class EncoderKilled : public FailureWords, public ::testing::WithParamInterface<KillCase> {};

// The encoder is killed from outside mid-run: the line, the JSON detail and
// the log name the signal. SIGTERM is one the encoder handles itself: it
// ends with an error status and says which signal it received.
TEST_P(EncoderKilled, TheSignalIsNamedEverywhere) {
  ASSERT_NO_FATAL_FAILURE(Clip("long.mkv", 60, "640x480"));
  bool sent = false;
  ChildOptions options;
  options.whileRunning = [&](pid_t pid, const std::string&) {
    if (sent || !EncoderUnderWay(64 * 1024)) return;
    const std::vector<ProcessState> encoders = ChildrenNamed(pid, "ffmpeg");
    if (encoders.size() != 1) return;
    sent = kill(encoders.front().pid, GetParam().signal) == 0;
  };
  const ChildResult result = Convert({Src("long.mkv")}, options);
  ASSERT_TRUE(sent) << "the encoder was never seen at work";
  EXPECT_EQ(result.exitStatus, 1) << result.errors;
  EXPECT_EQ(Finished(result), std::vector<std::string>{"0 failed encoding_failed " + std::string(GetParam().detail)});
  EXPECT_TRUE(Holds(result.errors, "[1/1] " + Src("long.mkv") + ":\n" + Texts().GetText(kKeyConvertFailed) + " " +
                                       GetParam().line + "\n"))
      << result.errors;
  const std::string log = OnlyLog();
  EXPECT_TRUE(Holds(log, std::string("[1/1] encoding run ended") + GetParam().logged + "\n")) << log;
  EXPECT_TRUE(Holds(log, "[1/1] failed (encoding_failed)\n")) << log;
  EXPECT_FALSE(fs::exists(Out("long.mp4")));
}

INSTANTIATE_TEST_SUITE_P(
    Signals, EncoderKilled,
    ::testing::Values(KillCase{"SIGKILL", SIGKILL, "killed by signal 9 (SIGKILL)",
                               "The encoder was killed by signal 9 (SIGKILL).", ": killed by signal 9 (SIGKILL)"},
                      KillCase{"SIGSEGV", SIGSEGV, "killed by signal 11 (SIGSEGV)",
                               "The encoder was killed by signal 11 (SIGSEGV).", ": killed by signal 11 (SIGSEGV)"},
                      KillCase{"SIGTERM", SIGTERM, "Exiting normally, received signal 15.",
                               "The encoder stopped with an error. (Exiting normally, received signal 15.)",
                               " with exit status 255"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantreo::test
