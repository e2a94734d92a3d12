// The real program started with a command line, as a child of the test with
// no display at all: conversions of generated clips checked with ffprobe, the
// exit statuses, help, version and usage, destinations that cannot be used,
// files that are no video, existing outputs, the lines on a pipe and the live
// bar on a terminal, the interface language, burnt-in subtitles, encoders
// side by side, and a stop by a signal.

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "core/batch/batch_messages.h"
#include "core/i18n/language_file.h"
#include "core/i18n/text_lookup.h"
#include "core/text/numbers.h"
#include "core/version_check/version_check.h"
#include "support/process_table.h"
#include "support/program_copy.h"
#include "support/temp_folder.h"
#include "ui/command_line/arguments.h"

namespace vantreo::test {
namespace {

namespace fs = std::filesystem;

// The path of the built program comes from a macro set by the build. Besides being started, it
// gives the missing-encoder test the folder that the expected message names, and the GNU parallel
// test the command to spread over its jobs.
const std::string kProgram = VANTREO_PROGRAM;
// The literal is split because a hex escape takes in every hex digit that follows it: "\xa7ais"
// would read "a" as part of the escape. The French texts further down are split before "e" and "c"
// for the same reason.
constexpr const char* kFrenchName = "Fran\xc3\xa7" "ais";

// A file that cannot be opened gives an empty string and no failure here, so it shows up as a
// mismatch in the caller's comparison with the expected content.
std::string ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The stream is a temporary that ends with the statement, so the bytes are flushed and the file
// closed before the caller starts a program that reads it. Earlier content is replaced.
void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Expected messages are looked up in the language file of the source tree, so a change of wording
// there needs no change in the tests that use this. If the file does not load, the test is marked
// as failed but a lookup without a table is still returned.
TextLookup Texts(const std::string& language) {
  TextLookup texts;
  std::optional<TextTable> table = LoadLanguageFile(VANTREO_SOURCE_DIR "/core/i18n/Languages");
  EXPECT_TRUE(table.has_value());
  if (table) texts.SetTable(std::move(*table));
  texts.SetLanguage(language);
  return texts;
}

// A helper tool from PATH, with the test's own environment.
ChildResult Tool(const std::string& name, const std::vector<std::string>& arguments) {
  ChildOptions options;
  options.arguments = arguments;
  options.environment = EnvironmentWith({}, {});
  return RunChild(name, options);
}

// A clip with a test picture (or black) and a tone, H.264 and AAC.
bool MakeClip(const fs::path& path, double seconds, const std::string& size, int rate = 25, bool black = false) {
  // The same text sets the length of the picture and of the tone, so both end together.
  // std::to_string writes six decimals: 2 becomes "2.000000".
  const std::string duration = std::to_string(seconds);
  // For 2 seconds at 320x240 this builds "testsrc2=size=320x240:rate=25:duration=2.000000". The
  // colour source already has one option (c=black), so its size follows after a colon instead of
  // the first equals sign.
  const std::string picture = (black ? "color=c=black:size=" : "testsrc2=size=") + size +
                              ":rate=" + std::to_string(rate) + ":duration=" + duration;
  const ChildResult made =
      Tool("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", picture, "-f", "lavfi", "-i",
                      "sine=frequency=440:sample_rate=44100:duration=" + duration, "-c:v", "libx264", "-preset",
                      "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest", path.string()});
  // The expectation puts ffmpeg's own message in the test report; the returned value lets Clip end
  // the test, since later steps need the file.
  EXPECT_EQ(made.exitStatus, 0) << made.errors;
  return made.exitStatus == 0;
}

// ffprobe's "key=value" lines about the first stream of a kind ("v" or "a").
std::map<std::string, std::string> StreamFacts(const fs::path& path, const std::string& kind) {
  // The kind becomes a stream specifier such as "v:0". Without the section wrappers the output is
  // plain "key=value" lines, and a file without such a stream, or one that ffprobe cannot read,
  // leads to an empty map.
  const ChildResult probe =
      Tool("ffprobe", {"-v", "error", "-select_streams", kind + ":0", "-show_entries",
                       "stream=codec_name,width,height,pix_fmt,avg_frame_rate,r_frame_rate", "-of",
                       "default=noprint_wrappers=1", path.string()});
  std::map<std::string, std::string> facts;
  std::istringstream lines(probe.output);
  for (std::string line; std::getline(lines, line);) {
    const auto equals = line.find('=');
    if (equals != std::string::npos) facts[line.substr(0, equals)] = line.substr(equals + 1);
  }
  return facts;
}

// ffprobe gives rates as fractions: "30000/1001" becomes about 29.97, and "25" without a slash is
// taken as it is. A zero denominator, as in "0/0" for an unknown rate, gives 0 instead of a
// division by zero.
double Rate(const std::string& fraction) {
  const auto slash = fraction.find('/');
  if (slash == std::string::npos) return std::atof(fraction.c_str());
  const double denominator = std::atof(fraction.c_str() + slash + 1);
  return denominator == 0 ? 0 : std::atof(fraction.substr(0, slash).c_str()) / denominator;
}

// An output a phone plays: H.264 in 8-bit 4:2:0 of at most 480 pixels on the
// longer side and at most 30 frames per second, with AAC sound.
void ExpectPhoneOutput(const fs::path& path, int sourceWidth, int sourceHeight) {
  SCOPED_TRACE(path.string());
  const std::map<std::string, std::string> video = StreamFacts(path, "v");
  const std::map<std::string, std::string> audio = StreamFacts(path, "a");
  // This has to end the check at once: the at() calls below throw when a key is missing.
  ASSERT_EQ(video.count("codec_name"), 1u) << "no video stream";
  EXPECT_EQ(video.at("codec_name"), "h264");
  EXPECT_EQ(video.at("pix_fmt"), "yuv420p");
  // The limit holds for the longer side, whichever that is, so 1280x720 fits as 480x270 and
  // 360x640 as 270x480. For the shape, 1280x720 has the ratio 1.778; a height rounded to 268 would
  // give 1.791, still within the tolerance of 0.03.
  const int width = std::atoi(video.at("width").c_str()), height = std::atoi(video.at("height").c_str());
  EXPECT_LE(std::max(width, height), 480);
  EXPECT_GT(std::min(width, height), 0);
  // The picture keeps its shape, within the rounding to even sizes.
  EXPECT_NEAR(static_cast<double>(width) / height, static_cast<double>(sourceWidth) / sourceHeight, 0.03);
  // Both the average rate and the base rate are held to the limit. The extra 0.01 only absorbs
  // rounding: 30/1 passes, while a rate left at 60/1 fails.
  EXPECT_LE(Rate(video.at("avg_frame_rate")), 30.01);
  EXPECT_LE(Rate(video.at("r_frame_rate")), 30.01);
  // A missing sound stream is compared as an empty name, so it is reported as a failed expectation
  // and does not throw from at().
  EXPECT_EQ(audio.count("codec_name") ? audio.at("codec_name") : "", "aac");
}

// The grey picture of the frame at the given second, one byte per pixel.
std::string GreyFrame(const fs::path& path, double second) {
  // The raw picture arrives on standard output, so a good result has exactly width times height
  // bytes, row by row from the top. If ffmpeg fails the string is shorter or empty; callers check
  // the size before they index it.
  return Tool("ffmpeg", {"-v", "error", "-ss", std::to_string(second), "-i", path.string(), "-frames:v", "1", "-f",
                         "rawvideo", "-pix_fmt", "gray", "-"})
      .output;
}

// A final line feed adds no extra entry, but empty lines inside the text are kept: "a\n\nb\n"
// gives "a", "" and "b". That matters for the blank line before the summary of failed files.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// Takes its list by value, so the caller's order is untouched. Tests sort both sides where files
// may finish in either order.
std::vector<std::string> Sorted(std::vector<std::string> items) {
  std::sort(items.begin(), items.end());
  return items;
}

// A folder that cannot be opened gives an empty list instead of an exception. Names are sorted
// because a directory is listed in no defined order; the comparison is by bytes, so "-" comes
// before letters.
std::vector<std::string> FileNamesIn(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) names.push_back(entry.path().filename().string());
  return Sorted(names);
}

// What a terminal shows of the text written to it: "\r" goes back to the
// start of the line, "ESC [ K" clears from there on, "\n" starts a new line.
std::vector<std::string> TerminalScreen(const std::string& text) {
  // There is at least one line from the start, so lines.back() is valid throughout. The column
  // never passes the end of the last line, which erase() relies on: it throws for a position
  // beyond the end.
  std::vector<std::string> lines(1);
  std::size_t column = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      column = 0;
    } else if (text[i] == '\n') {
      lines.emplace_back();
      column = 0;
    } else if (text.compare(i, 3, "\x1b[K") == 0) {
      // Clearing cuts the line at the cursor, and the cursor stays. The sequence has three bytes:
      // two are skipped here and the third by the loop's own increment.
      lines.back().erase(column);
      i += 2;
    } else {
      // Writing replaces what stands under the cursor instead of inserting: "abc\rX" shows "Xbc".
      // With a clear after the return, "50%\r\x1b[Kdone" shows just "done". Columns are counted in
      // bytes.
      if (column < lines.back().size())
        lines.back()[column] = text[i];
      else
        lines.back().push_back(text[i]);
      ++column;
    }
  }
  // Text that ends with a line feed, or with a cleared bar, leaves an empty last line that shows
  // nothing, so it is dropped before comparing.
  if (lines.back().empty()) lines.pop_back();
  return lines;
}

// Checks the condition until it holds, for at most the ceiling; a bound for
// conditions that come quickly on an idle machine.
bool Eventually(const std::function<bool()>& holds, int ceilingMs = 120000) {
  // The condition is tested before the deadline, so it runs at least once, and the steady clock
  // keeps the limit independent of changes to the system time. A condition that holds returns
  // without waiting.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ceilingMs);
  while (!holds()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// Each test gets a fresh folder with sources, outputs and a home of its own, so the settings, logs
// and videos of whoever runs the tests stay out of play. Run starts the program in that setting;
// Convert adds observation of the running program and checks for leftovers. Tests set environment_
// before calling either.
class CommandLine : public ::testing::Test {
 protected:
  CommandLine() {
    // Readable by another user, for the runs as nobody.
    fs::permissions(folder_.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                        fs::perms::others_read | fs::perms::others_exec);
    // Parent folders are made along the way, so "home/config" exists too. The state folder is not
    // made here: tests that need it, or need something else in its place, create it themselves.
    for (const char* sub : {"src", "out", "home/config/Vantreo", "home/data"}) fs::create_directories(folder_.path() / sub);
    Settings("English");
  }

  fs::path Src(const std::string& name) const { return folder_.path() / "src" / name; }
  // Run passes this as XDG_STATE_HOME, and the program puts its batch logs below it, in the folder
  // that LogFolder names.
  fs::path StateFolder() const { return folder_.path() / "home/state"; }
  fs::path LogFolder() const { return StateFolder() / "vantreo/logs"; }
  fs::path Out() const { return folder_.path() / "out"; }
  std::string OutSlash() const { return Out().string() + "/"; }
  // Takes the name without its extension, since each converted file ends in .mp4 whatever its
  // source was: Output("wide") is out/wide.mp4 for the source wide.mkv.
  fs::path Output(const std::string& baseName) const { return Out() / (baseName + ".mp4"); }

  // The settings file the program reads, with the interface language.
  void Settings(const std::string& language) {
    // The file is rewritten whole, so a test that calls this again replaces the English set by the
    // constructor. The call must come before the program is started.
    WriteFile(folder_.path() / "home/config/Vantreo/Vantreo.ini", "[Config]\nLanguage=" + language + "\n");
  }

  void Clip(const std::string& name, double seconds, const std::string& size = "320x240", int rate = 25,
            bool black = false) {
    // A fatal assertion leaves only this function, not the test that called it. Callers therefore
    // wrap the call in ASSERT_NO_FATAL_FAILURE, so that a test does not go on without its clip.
    ASSERT_TRUE(MakeClip(Src(name), seconds, size, rate, black)) << name;
  }

  // The program with the arguments, in the test's folder, with no display
  // and a home of its own.
  ChildResult Run(const std::vector<std::string>& arguments, ChildOptions options = {}) {
    options.arguments = arguments;
    // Entries the test or the caller gave are added to the environment, replacing any of that name.
    std::vector<std::string> added = {"XDG_CONFIG_HOME=" + (folder_.path() / "home/config").string(),
                                      "XDG_DATA_HOME=" + (folder_.path() / "home/data").string(),
                                      "XDG_STATE_HOME=" + StateFolder().string()};
    // These are taken out of the inherited environment so that a display on the developer's
    // machine cannot hide a need for one. Removal touches only inherited entries: a test can still
    // give QT_QPA_PLATFORM=xcb through environment_, and the program sees it.
    std::vector<std::string> replaced = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR"};
    std::vector<std::string> given = environment_;
    given.insert(given.end(), options.environment.begin(), options.environment.end());
    for (const std::string& entry : given) {
      added.push_back(entry);
      // The name is what stands before the first equals sign: "TERM=dumb" gives "TERM", so the
      // inherited TERM is dropped and the given entry takes its place.
      replaced.push_back(entry.substr(0, entry.find('=')));
    }
    options.environment = EnvironmentWith(replaced, added);
    // Arguments such as "src/a.mkv" and "out" are relative to the test folder unless a caller
    // picks another folder to start in.
    if (options.workingFolder.empty()) options.workingFolder = folder_.path().string();
    // When another user is asked for, the path comes from ProgramCopyForEveryone, which is given
    // the test folder that the constructor opened to other users. Otherwise the built program is
    // started where it lies.
    const std::string program =
        options.user ? ProgramCopyForEveryone(kProgram, folder_.path()).string() : kProgram;
    ChildResult result = RunChild(program, options);
    // These two checks apply to every run, so a test need not repeat them. They do not end the
    // test, because the result must still be returned.
    EXPECT_TRUE(result.started);
    EXPECT_FALSE(result.timedOut);
    return result;
  }

  // Runs the conversion and records how many encoders ran side by side at
  // most, and whether a window system plugin was ever loaded.
  ChildResult Convert(const std::vector<std::string>& arguments, ChildOptions options = {}) {
    // The observations belong to one run. A test may convert several times, so they start afresh
    // here.
    mostEncoders_ = 0;
    windowSystemLoaded_ = false;
    // The caller's callback is copied before its place in options is taken by the one below.
    // Calling options.whileRunning from inside the new callback would not reach the caller's.
    auto outer = options.whileRunning;
    options.whileRunning = [this, outer](pid_t pid, const std::string& errors) {
      // This is the highest count seen in samples about 20 ms apart, so an encoder that lives for
      // less may go unseen. Information runs are ffmpeg processes as well and are counted with the
      // encodings.
      mostEncoders_ = std::max(mostEncoders_, ChildrenNamed(pid, "ffmpeg").size());
      // The maps file lists each file mapped into the process, so a loaded Qt platform plugin
      // shows by its folder name. The flag stays set once raised, even if a later sample no longer
      // finds it.
      if (ReadProcFile("/proc/" + std::to_string(pid) + "/maps").find("/platforms/") != std::string::npos)
        windowSystemLoaded_ = true;
      if (outer) outer(pid, errors);
    };
    ChildResult result = Run(arguments, options);
    EXPECT_FALSE(windowSystemLoaded_) << "the program loaded a window system plugin";
    EXPECT_TRUE(TemporaryOutputs().empty());
    // An encoder that was stopped may take a moment to go.
    EXPECT_TRUE(Eventually([this] { return ProcessesMentioning(folder_.path().string()).empty(); }))
        << "a process still uses the test folder";
    return result;
  }

  // The path of the one batch log in the log folder; empty when there is not exactly one.
  std::string OnlyLog() const {
    // A log folder that does not exist gives no names and so an empty path, just like a folder
    // with two logs. A test that puts the result into an expected message then fails on the
    // comparison.
    const std::vector<std::string> names = FileNamesIn(LogFolder());
    return names.size() == 1 ? (LogFolder() / names.front()).string() : std::string();
  }

  std::vector<std::string> TemporaryOutputs() const {
    std::vector<std::string> found;
    // The walk covers the whole test folder, not just the outputs, and may happen while the
    // program is creating and removing files. The error code keeps a folder or file that vanishes
    // meanwhile from throwing: the walk ends and what was found so far is returned.
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(folder_.path(), error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error))
      if (it->path().extension() == ".part") found.push_back(it->path().string());
    return found;
  }

  // The number is the file's place on the command line, counted from 1, not the order in which it
  // finished. Both paths are absolute even when the arguments were relative.
  std::string ConvertedLine(std::size_t number, std::size_t count, const std::string& name,
                            const std::string& baseName) const {
    return "[" + std::to_string(number) + "/" + std::to_string(count) + "] " + Src(name).string() + " -> " +
           Output(baseName).string();
  }

  TempFolder folder_;
  std::vector<std::string> environment_;  // "NAME=value" entries that Run adds or replaces
  std::size_t mostEncoders_ = 0;
  bool windowSystemLoaded_ = false;
};

// --- Help, version and usage ------------------------------------------------

TEST_F(CommandLine, HelpGoesToStandardOutput) {
  // Asking for help wins over the other arguments: "--convert --help" has no file and "--help
  // a.avi" names one that does not exist, yet both print the usage and exit with 0.
  for (const std::vector<std::string>& arguments :
       std::vector<std::vector<std::string>>{{"--help"}, {"-h"}, {"--convert", "--help"}, {"--help", "a.avi"}}) {
    const ChildResult result = Run(arguments);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.output, UsageText());
    EXPECT_EQ(result.errors, "");
  }
}

TEST_F(CommandLine, VersionGoesToStandardOutput) {
  for (const char* option : {"--version", "-V"}) {
    const ChildResult result = Run({option});
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.output, "Vantreo " + std::string(kProgramVersion) + "\n");
    EXPECT_EQ(result.errors, "");
  }
}

// Qt would end the program with a crash; one line says what to do instead.
TEST_F(CommandLine, TheWindowWithoutADisplayIsAUsageError) {
  ASSERT_NO_FATAL_FAILURE(Clip("a.mkv", 1));
  // No argument at all and a file without --convert both ask for the window. The clip exists, so
  // the refusal is about the display and not about the file.
  for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{{}, {"src/a.mkv"}}) {
    const ChildResult result = Run(arguments);
    EXPECT_EQ(result.exitStatus, kExitBadUsage);
    // A process that aborts ends by a signal, so this tells an orderly exit from a crash.
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.errors,
              "vantreo: no display to show the window on; convert without one with \"vantreo --convert FILE...\" "
              "(see --help)\n");
  }
  // A window system that needs a display it does not have is no display either.
  environment_ = {"QT_QPA_PLATFORM=xcb"};
  EXPECT_EQ(Run({}).exitStatus, kExitBadUsage);
}

class BadUsage : public CommandLine, public ::testing::WithParamInterface<std::vector<std::string>> {};

TEST_P(BadUsage, ShowsTheProblemAndTheUsageAndConvertsNothing) {
  ASSERT_NO_FATAL_FAILURE(Clip("a.mkv", 1));
  // The same arguments go to the real program and to the parser inside the test. The expected
  // message is built from the parser's own problem text, so no wording is repeated here; what is
  // checked is that the program prints it with the usage and exits accordingly.
  const ChildResult result = Run(GetParam());
  const Arguments read = ParseArguments(GetParam());
  ASSERT_EQ(read.mode, Arguments::Mode::BadUsage);
  EXPECT_EQ(result.exitStatus, kExitBadUsage);
  EXPECT_EQ(result.output, "");
  EXPECT_EQ(result.errors, "vantreo: " + read.problem + "\n\n" + UsageText());
  EXPECT_EQ(FileNamesIn(Out()), std::vector<std::string>{});
}

// The cases cover a list without files, a job count of zero or no number, unknown options, and
// conversion options without --convert. The file they name exists, so it is the form of the
// command line that is refused.
INSTANTIATE_TEST_SUITE_P(
    Forms, BadUsage,
    ::testing::Values(std::vector<std::string>{"--convert", "--to", "out"},
                      std::vector<std::string>{"--convert", "--to", "out", "--jobs", "0", "src/a.mkv"},
                      std::vector<std::string>{"--convert", "--to=out", "--jobs=many", "src/a.mkv"},
                      std::vector<std::string>{"--convert", "--to", "out", "--fast", "src/a.mkv"},
                      std::vector<std::string>{"--to", "out", "src/a.mkv"},
                      std::vector<std::string>{"--overwrite", "src/a.mkv"},
                      std::vector<std::string>{"--frobnicate"},
                      // Never a file called "-x", nor an option of the window system.
                      std::vector<std::string>{"-x"},
                      std::vector<std::string>{"src/a.mkv", "-v"},
                      std::vector<std::string>{"-platform", "offscreen", "src/a.mkv"}));

// --- Conversions ------------------------------------------------------------

TEST_F(CommandLine, ConvertsClipsForThePhoneWithoutADisplay) {
  // The clips lie on both sides of the limits: 1280x720 at 60 frames has to shrink and slow down,
  // 320x240 at 25 already fits, and 360x640 has its longer side upright.
  ASSERT_NO_FATAL_FAILURE(Clip("wide.mkv", 2, "1280x720", 60));
  ASSERT_NO_FATAL_FAILURE(Clip("small.mp4", 2, "320x240", 25));
  ASSERT_NO_FATAL_FAILURE(Clip("tall.mov", 2, "360x640", 30));
  ASSERT_NO_FATAL_FAILURE(Clip("-dash name.mkv", 1, "640x480", 24));
  // Paths relative to the folder the program starts in; a name that begins
  // with "-" after "--".
  ChildOptions inSources;
  inSources.workingFolder = (folder_.path() / "src").string();
  const ChildResult result = Convert(
      {"--convert", "--to", OutSlash(), "wide.mkv", "small.mp4", "tall.mov", "--", "-dash name.mkv"}, inSources);
  EXPECT_EQ(result.exitStatus, kExitConverted) << result.errors;
  EXPECT_EQ(result.output, "");
  // One line per file, in the order the files end.
  EXPECT_EQ(Sorted(Lines(result.errors)),
            Sorted({ConvertedLine(1, 4, "wide.mkv", "wide"), ConvertedLine(2, 4, "small.mp4", "small"),
                    ConvertedLine(3, 4, "tall.mov", "tall"), ConvertedLine(4, 4, "-dash name.mkv", "-dash name")}))
      << result.errors;
  EXPECT_EQ(FileNamesIn(Out()), (std::vector<std::string>{"-dash name.mp4", "small.mp4", "tall.mp4", "wide.mp4"}));
  ExpectPhoneOutput(Output("wide"), 1280, 720);
  ExpectPhoneOutput(Output("small"), 320, 240);
  ExpectPhoneOutput(Output("tall"), 360, 640);
  ExpectPhoneOutput(Output("-dash name"), 640, 480);
}

TEST_F(CommandLine, NamesAFileThatIsNoVideoAndConvertsTheOthers) {
  ASSERT_NO_FATAL_FAILURE(Clip("a.mkv", 1));
  WriteFile(Src("notes.txt"), "a shopping list, not a video\n");
  ASSERT_NO_FATAL_FAILURE(Clip("c.mkv", 1));
  const std::string missing = Src("missing.mkv").string();
  const ChildResult result = Convert(
      {"--convert", "--to", OutSlash(), Src("a.mkv").string(), Src("notes.txt").string(), missing, Src("c.mkv").string()});
  const TextLookup texts = Texts("English");
  EXPECT_EQ(result.exitStatus, kExitSomeFailed);
  const std::vector<std::string> lines = Lines(result.errors);
  // A file whose name says it is no video is left out before the batch; the
  // missing file is named as such.
  const std::vector<std::string> expected = {
      FilledText(texts, "file_leftOut", {Src("notes.txt").string()}),
      "[2/3] " + missing + ":",
      texts.GetText(kKeySourceMissing),
      ConvertedLine(1, 3, "a.mkv", "a"),
      ConvertedLine(3, 3, "c.mkv", "c"),
      "",
      CountText(texts, kKeyFailedCount, 1),
      "  " + missing,
      FilledText(texts, kKeyBatchLog, {OnlyLog()}),
  };
  // The refused file is named as the checks find it; the two converted
  // files may end in either order.
  ASSERT_EQ(lines.size(), expected.size()) << result.errors;
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 3),
            std::vector<std::string>(expected.begin(), expected.begin() + 3));
  EXPECT_EQ(Sorted({lines[3], lines[4]}), Sorted({expected[3], expected[4]}));
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 5, lines.end()),
            std::vector<std::string>(expected.begin() + 5, expected.end()));
  EXPECT_EQ(FileNamesIn(Out()), (std::vector<std::string>{"a.mp4", "c.mp4"}));
  ExpectPhoneOutput(Output("a"), 320, 240);
  ExpectPhoneOutput(Output("c"), 320, 240);
}

TEST_F(CommandLine, KeepsExistingOutputsWithoutOverwriteAndReplacesThemWithIt) {
  ASSERT_NO_FATAL_FAILURE(Clip("a.mkv", 1));
  ASSERT_NO_FATAL_FAILURE(Clip("b.mkv", 1));
  WriteFile(Output("a"), "an earlier output");
  const TextLookup texts = Texts("English");

  // A kept output counts as success: the exit status is that of a full conversion, and neither a
  // failure summary nor the log is printed. The kept file is named after the conversion has ended,
  // although it comes first on the command line.
  const ChildResult kept = Convert({"--convert", "--to", "out", "src/a.mkv", "src/b.mkv"});
  EXPECT_EQ(kept.exitStatus, kExitConverted) << kept.errors;
  EXPECT_EQ(Lines(kept.errors), (std::vector<std::string>{ConvertedLine(2, 2, "b.mkv", "b"),
                                                          "[1/2] " + Output("a").string() + ":",
                                                          texts.GetText(kKeyOutputKept)}));
  EXPECT_EQ(ReadFile(Output("a")), "an earlier output");
  ExpectPhoneOutput(Output("b"), 320, 240);

  // By now both outputs exist, the earlier text and the clip converted just before, so this run
  // has to replace both. The first one is then checked as a real video, which the earlier text
  // could not pass.
  const ChildResult replaced = Convert({"--convert", "--overwrite", "--to", "out", "src/a.mkv", "src/b.mkv"});
  EXPECT_EQ(replaced.exitStatus, kExitConverted) << replaced.errors;
  EXPECT_EQ(Sorted(Lines(replaced.errors)),
            Sorted({ConvertedLine(1, 2, "a.mkv", "a"), ConvertedLine(2, 2, "b.mkv", "b")}));
  ExpectPhoneOutput(Output("a"), 320, 240);
  EXPECT_EQ(FileNamesIn(Out()), (std::vector<std::string>{"a.mp4", "b.mp4"}));
}

// --- The batch log ----------------------------------------------------------

// An argument as the log shows it, on a line of its own.
std::string LoggedArgument(const std::string& argument) { return "\n  \"" + argument + "\"\n"; }

TEST_F(CommandLine, LogsEveryCommandAndOutcomeKeepsTwentyLogsAndNamesTheLog) {
  ASSERT_NO_FATAL_FAILURE(Clip("good.mkv", 1, "160x120"));
  WriteFile(Src("notes.mkv"), "a shopping list, not a video\n");
  // 21 logs of earlier batches, and a file of the user's that is no log.
  fs::create_directories(LogFolder());
  for (int i = 10; i <= 30; ++i) WriteFile(LogFolder() / ("batch-20200101T0000" + std::to_string(i) + ".000Z-1.log"), "old");
  WriteFile(LogFolder() / "notes.txt", "mine");

  const ChildResult result =
      Convert({"--convert", "--to", OutSlash(), Src("good.mkv").string(), Src("notes.mkv").string()});
  EXPECT_EQ(result.exitStatus, kExitSomeFailed) << result.errors;
  ExpectPhoneOutput(Output("good"), 160, 120);

  std::vector<std::string> names = FileNamesIn(LogFolder());
  ASSERT_EQ(names.size(), 21u);
  EXPECT_EQ(names.back(), "notes.txt");
  names.pop_back();
  // The two oldest have gone; the new one sorts last.
  EXPECT_EQ(names.front(), "batch-20200101T000012.000Z-1.log");
  const std::string log = (LogFolder() / names.back()).string();
  EXPECT_EQ(Lines(result.errors).back(), FilledText(Texts("English"), kKeyBatchLog, {log}));

  const std::string text = ReadFile(log);
  SCOPED_TRACE(text);
  const std::string good = Src("good.mkv").string(), notes = Src("notes.mkv").string();
  EXPECT_NE(text.find("[1/2] \"" + good + "\" -> \"" + Output("good").string() + "\""), std::string::npos);
  EXPECT_NE(text.find("[2/2] \"" + notes + "\" -> \"" + Output("notes").string() + "\""), std::string::npos);
  // Both information runs and the encoding run, argument by argument.
  for (const std::string& source : {good, notes})
    EXPECT_NE(text.find("information run:\n  \"ffmpeg\"\n  \"-i\"\n  \"" + source + "\"\n"), std::string::npos)
        << source;
  const std::size_t encoding = text.find("[1/2] encoding run:\n  \"ffmpeg\"\n");
  ASSERT_NE(encoding, std::string::npos);
  for (const std::string& argument : {std::string("-i"), good, std::string("libx264"), std::string("aac")})
    EXPECT_NE(text.find(LoggedArgument(argument), encoding), std::string::npos) << argument;
  EXPECT_NE(text.find("[1/2] encoding run ended with exit status 0\n"), std::string::npos);
  EXPECT_NE(text.find("[1/2] converted: \"" + Output("good").string() + "\""), std::string::npos);
  // The file that failed: its reason, what the encoder said of it and the end of its report.
  const std::size_t failed = text.find("[2/2] failed (unreadable_source)\n  encoder said: " + notes +
                                       ": Invalid data found when processing input\n  last lines of its report:\n");
  ASSERT_NE(failed, std::string::npos);
  EXPECT_NE(text.find("  | " + notes + ": Invalid data found when processing input\n", failed), std::string::npos);
  EXPECT_TRUE(text.ends_with("Finished: 1 converted, 1 failed, 0 kept\n"));
}

TEST_F(CommandLine, ConvertsAsBeforeWhenNoLogCanBeWritten) {
  ASSERT_NO_FATAL_FAILURE(Clip("good.mkv", 1, "160x120"));
  WriteFile(Src("notes.mkv"), "a shopping list, not a video\n");
  // A file where the state folder should be: nothing can be made in it.
  fs::create_directories(StateFolder().parent_path());
  // XDG_STATE_HOME points at this plain file, so no folder for logs can be made below it. The
  // conversion has to go on regardless.
  WriteFile(StateFolder(), "not a folder");
  const ChildResult result = Convert({"--convert", "--progress=json", "--to", OutSlash(), Src("good.mkv").string(),
                                      Src("notes.mkv").string()});
  EXPECT_EQ(result.exitStatus, kExitSomeFailed) << result.errors;
  const std::vector<std::string> lines = Lines(result.errors);
  ASSERT_GE(lines.size(), 2u);
  // The summary now ends with the failed name: no line about a log follows. The JSON output says
  // the same with an empty "log" value.
  EXPECT_EQ(std::vector<std::string>(lines.end() - 2, lines.end()),
            (std::vector<std::string>{CountText(Texts("English"), kKeyFailedCount, 1), "  " + Src("notes.mkv").string()}));
  EXPECT_NE(result.output.find("\"exit_status\":1,\"log\":\"\"}\n"), std::string::npos) << result.output;
  ExpectPhoneOutput(Output("good"), 160, 120);
  EXPECT_EQ(ReadFile(StateFolder()), "not a folder");
}

// --- Destinations that cannot be used ---------------------------------------

// A folder given that does not exist yet is made, with the folders above it,
// as the default destination is.
TEST_F(CommandLine, AMissingDestinationIsCreated) {
  ASSERT_NO_FATAL_FAILURE(Clip("a.mkv", 1));
  const std::string missing = (folder_.path() / "nowhere" / "deeper").string();
  const ChildResult result = Convert({"--convert", "--to", missing, "src/a.mkv"});
  EXPECT_EQ(result.exitStatus, kExitConverted) << result.errors;
  ExpectPhoneOutput(missing + "/a.mp4", 160, 120);
}

TEST_F(CommandLine, ADestinationThatCannotBeMadeIsNamedBeforeAnythingRuns) {
  ASSERT_NO_FATAL_FAILURE(Clip("a.mkv", 1));
  // Nobody, root included, may make a folder there.
  const std::string impossible = "/proc/vantreo-out";
  const ChildResult result = Convert({"--convert", "--to", impossible, "src/a.mkv"});
  EXPECT_EQ(result.exitStatus, kExitSomeFailed);
  EXPECT_EQ(result.errors, impossible + "/:\n" + Texts("English").GetText(kKeyDestinationNotCreated) + "\n");
  EXPECT_EQ(mostEncoders_, 0u) << "the encoder ran";
}

TEST_F(CommandLine, AnUnwritableDestinationIsNamedBeforeAnythingRuns) {
  ASSERT_NO_FATAL_FAILURE(Clip("a.mkv", 1));
  // The program may run as nobody below, and the source must be readable to that user. Otherwise
  // the run could fail over the source and not the destination.
  fs::permissions(Src("a.mkv"), fs::perms::others_read, fs::perm_options::add);
  const fs::path locked = folder_.path() / "locked";
  fs::create_directories(locked);
  ChildOptions options;
  if (geteuid() == 0) {
    // Root writes anywhere: the program runs as nobody, the folder stays root's.
    fs::permissions(locked, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
    options.user = kNobody;
  } else {
    // For an ordinary user it is enough to take away the owner's write permission, leaving the
    // folder readable and open to enter.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
  }
  const ChildResult result = Convert({"--convert", "--to", locked.string(), "src/a.mkv"}, options);
  // Full access for the owner comes back before the checks. This line is reached even after a
  // failed check in Convert, since those do not end the test.
  fs::permissions(locked, fs::perms::owner_all, fs::perm_options::add);
  EXPECT_EQ(result.exitStatus, kExitSomeFailed);
  EXPECT_EQ(result.errors, locked.string() + "/:\n" + Texts("English").GetText(kKeyDestinationNotWritable) + "\n");
  EXPECT_EQ(mostEncoders_, 0u) << "the encoder ran";
  EXPECT_EQ(FileNamesIn(locked), std::vector<std::string>{});
}

TEST_F(CommandLine, WithoutToTheFilesGoToClipvaultInTheVideosFolder) {
  ASSERT_NO_FATAL_FAILURE(Clip("a.mkv", 1));
  const fs::path home = folder_.path() / "home";
  WriteFile(home / "config/user-dirs.dirs", "XDG_VIDEOS_DIR=\"$HOME/Vid\xc3\xa9os\"\n");
  environment_ = {"HOME=" + home.string()};
  const fs::path destination = home / "Vid\xc3\xa9os/Clipvault";
  // Neither the videos folder nor the one inside it exists yet. Unlike a folder named with --to,
  // this default destination is made by the program.
  ASSERT_FALSE(fs::exists(destination.parent_path()));
  const ChildResult result = Convert({"--convert", "src/a.mkv"});
  EXPECT_EQ(result.exitStatus, kExitConverted) << result.errors;
  EXPECT_EQ(result.errors, "[1/1] " + Src("a.mkv").string() + " -> " + (destination / "a.mp4").string() + "\n");
  ExpectPhoneOutput(destination / "a.mp4", 320, 240);
}

TEST_F(CommandLine, AFolderThatIsAFileIsNamedAsSuch) {
  ASSERT_NO_FATAL_FAILURE(Clip("a.mkv", 1));
  const ChildResult result = Convert({"--convert", "--to", "src/a.mkv", "src/a.mkv"});
  EXPECT_EQ(result.exitStatus, kExitSomeFailed);
  EXPECT_EQ(result.errors, Src("a.mkv").string() + "/:\n" + Texts("English").GetText(kKeyDestinationNotFolder) + "\n");
  EXPECT_EQ(mostEncoders_, 0u) << "the encoder ran";
}

// --- A missing encoder, a source with megabytes of metadata -----------------

TEST_F(CommandLine, AMissingEncoderIsNamedWithWhereItWasLookedFor) {
  ASSERT_NO_FATAL_FAILURE(Clip("a.mkv", 1));
  ASSERT_NO_FATAL_FAILURE(Clip("b.mkv", 1));
  // Neither folder holds an ffmpeg: "bin" is never created in the test folder. Only the program
  // gets this PATH; the clips above were made by Tool with the test's own environment.
  const std::string path = (folder_.path() / "bin").string() + ":/nonexistent";
  environment_ = {"PATH=" + path};
  const ChildResult result = Convert({"--convert", "--to", "out", "src/a.mkv", "src/b.mkv"});
  EXPECT_EQ(result.exitStatus, kExitSomeFailed);
  const std::string programFolder = fs::path(kProgram).parent_path().string();
  // The message appears once for the whole batch, not once for each of the two files, and repeats
  // PATH exactly as it was given.
  EXPECT_EQ(result.errors, "The encoder ffmpeg was not found. Vantreo looked for it in its program folder (" +
                               programFolder + ") and in the folders of PATH (" + path +
                               "). Install ffmpeg and try again.\n");
  EXPECT_EQ(FileNamesIn(Out()), std::vector<std::string>{});
}

// The encoder describes every tag of a source before and after its duration
// and stream lines; with a megabyte of them those lines lie far from both
// ends of its report.
TEST_F(CommandLine, ReadsASourceWithAMegabyteOfMetadata) {
  std::string tags = ";FFMETADATA1\n";
  // Each line is about 258 bytes, so 2000 of them come to some 517 KB. They are attached to the
  // file and again to its video stream, which takes the encoder's report past a million bytes.
  for (int i = 0; i < 2000; ++i) tags += "tag" + std::to_string(i) + "=" + std::string(250, 'a' + i % 26) + "\n";
  WriteFile(Src("tags.txt"), tags);
  // The inputs are numbered in the order given: 0 is the picture, 1 the tags and 2 the tone. That
  // is why the sound is mapped from "2:a" while both metadata options point at input 1; a new
  // input in between would shift them.
  const ChildResult made =
      Tool("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25:duration=1", "-f",
                      "ffmetadata", "-i", Src("tags.txt").string(), "-f", "lavfi", "-i",
                      "sine=frequency=440:sample_rate=44100:duration=1", "-map", "0:v", "-map", "2:a",
                      "-map_metadata", "1", "-map_metadata:s:v", "1:g", "-c:v", "libx264", "-preset", "ultrafast",
                      "-pix_fmt", "yuv420p", "-c:a", "aac", Src("tagged.mkv").string()});
  ASSERT_EQ(made.exitStatus, 0) << made.errors;
  // ffmpeg describes the source on standard error and then exits with a failure because no output
  // was named, so the exit status is not checked. The assertions below make sure the source really
  // has the awkward shape this test is about.
  const ChildResult report = Tool("ffmpeg", {"-hide_banner", "-i", Src("tagged.mkv").string()});
  const std::size_t duration = report.errors.find("Duration: ");
  ASSERT_NE(duration, std::string::npos);
  ASSERT_GT(report.errors.size(), 1000000u) << "the metadata is described in full";
  ASSERT_GT(report.errors.size() - duration, 512u * 1024) << "the duration lies far from the end";

  const ChildResult result = Convert({"--convert", "--to", "out", "src/tagged.mkv"});
  EXPECT_EQ(result.exitStatus, kExitConverted) << result.errors;
  ExpectPhoneOutput(Output("tagged"), 160, 120);
  // With wrappers and key left out, the output is the bare number of seconds. Comparing it shows
  // that the whole clip was converted, as the stream checks say nothing of length.
  const ChildResult probe = Tool("ffprobe", {"-v", "error", "-show_entries", "format=duration", "-of",
                                             "default=noprint_wrappers=1:nokey=1", Output("tagged").string()});
  EXPECT_NEAR(std::atof(probe.output.c_str()), 1.0, 0.1);
}

// --- What the program prints ------------------------------------------------

TEST_F(CommandLine, PrintsPlainLinesWhenStandardErrorIsNoTerminal) {
  ASSERT_NO_FATAL_FAILURE(Clip("a.mkv", 8, "640x480"));
  ASSERT_NO_FATAL_FAILURE(Clip("b.mkv", 4, "640x480"));
  // With one job the files end in command-line order, so the output can be compared as exact text
  // without sorting.
  const ChildResult result = Convert({"--convert", "--jobs", "1", "--to", "out", "src/a.mkv", "src/b.mkv"});
  EXPECT_EQ(result.exitStatus, kExitConverted);
  EXPECT_EQ(result.errors, ConvertedLine(1, 2, "a.mkv", "a") + "\n" + ConvertedLine(2, 2, "b.mkv", "b") + "\n");
  EXPECT_EQ(result.errors.find_first_of("\r\x1b"), std::string::npos);
}

TEST_F(CommandLine, ShowsALiveBarOnATerminal) {
  // Forty seconds of video keep the encoder busy long enough for several samples to catch the bar
  // with some progress on it.
  ASSERT_NO_FATAL_FAILURE(Clip("a.mkv", 40, "640x480"));
  ASSERT_NO_FATAL_FAILURE(Clip("b.mkv", 2, "640x480"));
  // What the terminal received before the program ended.
  std::string whileRunning;
  ChildOptions options;
  options.errorOnTerminal = true;
  // Each call gets everything written so far, so overwriting keeps the latest state from before
  // the end. The final errors text would also hold what was printed when the program finished.
  options.whileRunning = [&](pid_t, const std::string& errors) { whileRunning = errors; };
  const ChildResult result = Convert({"--convert", "--jobs", "1", "--to", "out", "src/a.mkv", "src/b.mkv"}, options);
  EXPECT_EQ(result.exitStatus, kExitConverted);

  // This matches a redraw such as "[###-----]  37%  0/2  00:00:05 left" after a return and a
  // clear. At least one "#" is required, so a bar that never leaves its empty start does not
  // match.
  const std::regex bar(R"(\r\x1b\[K\[#+-*\] +[0-9]+%  [0-9]+/2  [0-9][0-9]:[0-9][0-9]:[0-9][0-9] left)");
  EXPECT_TRUE(std::regex_search(whileRunning, bar)) << "no bar with progress while converting: " << whileRunning;
  for (const char* part : {"\r", "[", "#", "%"}) EXPECT_NE(whileRunning.find(part), std::string::npos) << part;
  // The bar goes at the end; the lines stay.
  EXPECT_EQ(TerminalScreen(result.errors),
            (std::vector<std::string>{ConvertedLine(1, 2, "a.mkv", "a"), ConvertedLine(2, 2, "b.mkv", "b")}));
}

// A narrow terminal gets a bar that never wraps (which would leave a trail of
// half bars); a terminal that cannot redraw a line (TERM=dumb) gets plain lines.
TEST_F(CommandLine, TheBarFitsTheTerminalAndStaysOffWhereItCannotBeRedrawn) {
  ASSERT_NO_FATAL_FAILURE(Clip("a.mkv", 10, "320x240"));
  for (const char* term : {"xterm", "dumb"}) {
    SCOPED_TRACE(term);
    // The first round leaves a.mp4 behind. Without an empty folder the second round would keep
    // that file instead of converting, and print other lines.
    std::filesystem::remove_all(folder_.path() / "out");
    std::filesystem::create_directories(folder_.path() / "out");
    ChildOptions options;
    options.errorOnTerminal = true;
    options.terminalColumns = 32;
    options.environment = {std::string("TERM=") + term};
    const ChildResult result = Convert({"--convert", "--to", "out", "src/a.mkv"}, options);
    EXPECT_EQ(result.exitStatus, kExitConverted) << result.errors;
    if (std::string(term) == "dumb") {
      EXPECT_EQ(result.errors, ConvertedLine(1, 1, "a.mkv", "a") + "\n");
      continue;
    }
    EXPECT_NE(result.errors.find("\x1b[K["), std::string::npos) << "no bar: " << result.errors;
    // Every drawn bar: what follows a clear-line up to the next redraw or line end.
    for (std::size_t at = result.errors.find("\x1b[K"); at != std::string::npos;
         at = result.errors.find("\x1b[K", at + 1)) {
      // The drawn text starts three bytes after the match, past the clear sequence. With the match
      // at 10 and the next return at 40, it is the 27 bytes from 13 on. Without a later return or
      // line feed, the rest of the text is taken.
      const std::size_t end = result.errors.find_first_of("\r\n", at);
      const std::string drawn = result.errors.substr(at + 3, end == std::string::npos ? end : end - at - 3);
      // The line for the converted file may follow a clear as well and is longer than 32
      // characters. It starts with "[1/1]", so only bars are measured. A bar must stay below the
      // full width, leaving the last column free.
      if (drawn.starts_with("[#") || drawn.starts_with("[-")) {
        EXPECT_LT(drawn.size(), 32u) << drawn;
      }
    }
  }
}

TEST_F(CommandLine, SpeaksTheLanguageOfTheSettings) {
  Settings(kFrenchName);
  ASSERT_NO_FATAL_FAILURE(Clip("a.mkv", 1));
  WriteFile(Src("notes.txt"), "no video");
  WriteFile(Src("notes.avi"), "no video");
  WriteFile(Output("a"), "an earlier output");
  const ChildResult result = Convert({"--convert", "--to", "out", "src/a.mkv", "src/notes.txt", "src/notes.avi"});
  EXPECT_EQ(result.exitStatus, kExitSomeFailed);
  EXPECT_EQ(Lines(result.errors),
            (std::vector<std::string>{"Ignor\xc3\xa9, ce n'est pas un fichier vid\xc3\xa9o : " + Src("notes.txt").string(),
                                      "[2/2] " + Src("notes.avi").string() + ":",
                                      "Ce fichier n'est pas une vid\xc3\xa9o lisible, ou aucune vid\xc3\xa9o n'a "
                                      "\xc3\xa9t\xc3\xa9 ajout\xc3\xa9" "e. (" + Src("notes.avi").string() +
                                          ": Invalid data found when processing input)",
                                      "[1/2] " + Output("a").string() + ":",
                                      "Ce fichier existe d\xc3\xa9j\xc3\xa0 et a \xc3\xa9t\xc3\xa9 conserv\xc3\xa9.", "",
                                      "Fichiers en \xc3\xa9" "chec : 1", "  " + Src("notes.avi").string(),
                                      "Les d\xc3\xa9tails sont dans le journal du lot : " + OnlyLog()}))
      << result.errors;

  const ChildResult nowhere = Convert({"--convert", "--to", "/proc/vantreo-out", "src/a.mkv"});
  EXPECT_EQ(nowhere.errors, "/proc/vantreo-out/:\n" + Texts(kFrenchName).GetText(kKeyDestinationNotCreated) + "\n");
}

// --- Subtitles, encoders side by side, signals ------------------------------

int RegionDifference(const std::string& a, const std::string& b, int width, int height, bool lower) {
  int count = 0;
  // The lower third starts at two thirds of the height: for 240 rows the upper part is 0 to 159
  // and the lower 160 to 239. No row belongs to both.
  const int from = lower ? height * 2 / 3 : 0, to = lower ? height : height * 2 / 3;
  for (int y = from; y < to; ++y)
    for (int x = 0; x < width; ++x) {
      const std::size_t i = static_cast<std::size_t>(y * width + x);
      // The bytes are read as unsigned because char may be signed: white (255) would count as -1
      // and seem next to black. The threshold of 64 ignores small differences between two
      // encodings of the same picture.
      if (std::abs(static_cast<unsigned char>(a[i]) - static_cast<unsigned char>(b[i])) > 64) ++count;
    }
  return count;
}

TEST_F(CommandLine, SubtitlesBurnsInTheSubtitleFileBesideTheSource) {
  // On a black picture the subtitle is the only thing bright enough to pass the threshold. Its
  // text is shown from second 0 to 2, so the frame taken at 1.0 falls well inside.
  ASSERT_NO_FATAL_FAILURE(Clip("talk.mkv", 2, "320x240", 25, true));
  WriteFile(Src("talk.srt"), "1\n00:00:00,000 --> 00:00:02,000\nHELLO SUBTITLE\n");
  fs::create_directories(folder_.path() / "with");
  fs::create_directories(folder_.path() / "without");
  // The two runs differ in --subtitles alone and write to separate folders, so the second neither
  // finds nor keeps the output of the first.
  const ChildResult with = Convert({"--convert", "--subtitles", "--to", "with", "src/talk.mkv"});
  const ChildResult without = Convert({"--convert", "--to", "without", "src/talk.mkv"});
  ASSERT_EQ(with.exitStatus, kExitConverted) << with.errors;
  ASSERT_EQ(without.exitStatus, kExitConverted) << without.errors;
  const std::string ticked = GreyFrame(folder_.path() / "with/talk.mp4", 1.0);
  const std::string cleared = GreyFrame(folder_.path() / "without/talk.mp4", 1.0);
  ASSERT_EQ(ticked.size(), 320u * 240u);
  ASSERT_EQ(cleared.size(), 320u * 240u);
  EXPECT_GT(RegionDifference(ticked, cleared, 320, 240, true), 200) << "no subtitle in the lower third";
  EXPECT_LT(RegionDifference(ticked, cleared, 320, 240, false), 20) << "the picture changed above the subtitle";
}

// SubStation Alpha subtitles at the bottom of a 320x240 picture for two seconds.
constexpr const char* kAssSubtitles =
    "[Script Info]\nScriptType: v4.00+\nPlayResX: 320\nPlayResY: 240\n\n[V4+ Styles]\n"
    "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, BackColour, Bold, Italic, "
    "Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, BorderStyle, Outline, Shadow, Alignment, MarginL, MarginR, "
    "MarginV, Encoding\n"
    "Style: Default,Sans,28,&H00FFFFFF,&H000000FF,&H00000000,&H00000000,0,0,0,0,100,100,0,0,1,2,0,2,10,10,10,1\n\n"
    "[Events]\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n"
    "Dialogue: 0,0:00:00.00,0:00:02.00,Default,,0,0,0,,HELLO SUBTITLE\n";

// Subtitle files given with the videos (as "*" brings them) are not
// converted: a line says which video each goes with, or that it is left
// out; the one beside its video is burnt in with --subtitles, and said to
// be unused without it.
TEST_F(CommandLine, SubtitleFilesGivenGoWithTheirVideos) {
  ASSERT_NO_FATAL_FAILURE(Clip("talk.mkv", 2, "320x240", 25, true));
  WriteFile(Src("talk.ass"), kAssSubtitles);
  WriteFile(Src("lone.srt"), "1\n00:00:00,000 --> 00:00:02,000\nNOBODY'S\n");
  fs::create_directories(folder_.path() / "with");
  fs::create_directories(folder_.path() / "without");
  const std::vector<std::string> given = {Src("lone.srt").string(), Src("talk.ass").string(), Src("talk.mkv").string()};
  std::vector<std::string> with = {"--convert", "--subtitles", "--progress=json", "--to", "with"};
  with.insert(with.end(), given.begin(), given.end());
  std::vector<std::string> without = {"--convert", "--to", "without"};
  without.insert(without.end(), given.begin(), given.end());
  const ChildResult ticked = Convert(with);
  const ChildResult cleared = Convert(without);
  const TextLookup texts = Texts("English");
  const std::string talk = Src("talk.mkv").string(), ass = Src("talk.ass").string();
  const std::string leftOut = FilledText(texts, "subtitle_leftOut", {Src("lone.srt").string()});
  EXPECT_EQ(ticked.exitStatus, kExitConverted) << ticked.errors;
  EXPECT_EQ(Lines(ticked.errors), (std::vector<std::string>{leftOut, FilledText(texts, "subtitle_burnt", {ass, talk}),
                                                            "[1/1] " + talk + " -> " + (folder_.path() / "with/talk.mp4").string()}));
  EXPECT_EQ(cleared.exitStatus, kExitConverted) << cleared.errors;
  EXPECT_EQ(Lines(cleared.errors), (std::vector<std::string>{leftOut, FilledText(texts, "subtitle_off", {ass, talk}),
                                                             "[1/1] " + talk + " -> " +
                                                                 (folder_.path() / "without/talk.mp4").string()}));
  // Only the video is in the batch.
  EXPECT_NE(ticked.output.find("\"event\":\"batch_started\",\"files\":[{\"index\":0,\"source\":\"" + talk + "\""),
            std::string::npos)
      << ticked.output;
  EXPECT_EQ(ticked.output.find("talk.ass"), std::string::npos) << ticked.output;
  const std::string burnt = GreyFrame(folder_.path() / "with/talk.mp4", 1.0);
  const std::string plain = GreyFrame(folder_.path() / "without/talk.mp4", 1.0);
  ASSERT_EQ(burnt.size(), 320u * 240u);
  ASSERT_EQ(plain.size(), 320u * 240u);
  EXPECT_GT(RegionDifference(burnt, plain, 320, 240, true), 200) << "no subtitle in the lower third";
  EXPECT_LT(RegionDifference(burnt, plain, 320, 240, false), 20) << "the picture changed above the subtitle";
}

class EncodersSideBySide : public CommandLine, public ::testing::WithParamInterface<int> {};

TEST_P(EncodersSideBySide, AreAsManyAsJobsSays) {
  const int jobs = GetParam();
  std::vector<std::string> arguments = {"--convert", "--jobs", std::to_string(jobs), "--to", "out"};
  for (const char* name : {"a.mkv", "b.mkv", "c.mkv"}) {
    // Three clips are needed to reach three encoders at once, and 30 seconds each make them
    // overlap long enough for the samples to see it.
    ASSERT_NO_FATAL_FAILURE(Clip(name, 30, "640x480"));
    arguments.push_back(Src(name).string());
  }
  const ChildResult result = Convert(arguments);
  EXPECT_EQ(result.exitStatus, kExitConverted) << result.errors;
  // Equality catches both directions: too many encoders, and files converted one after another
  // although more jobs were allowed.
  EXPECT_EQ(mostEncoders_, static_cast<std::size_t>(jobs)) << "encoders of the program at once";
  EXPECT_EQ(FileNamesIn(Out()), (std::vector<std::string>{"a.mp4", "b.mp4", "c.mp4"}));
}

INSTANTIATE_TEST_SUITE_P(Jobs, EncodersSideBySide, ::testing::Values(1, 3));

// The status is what the program itself must exit with, following the shell convention of 128 plus
// the signal: 130 for SIGINT, 143 for SIGTERM and 129 for SIGHUP. If the signal killed it
// outright, exitStatus would be -1.
struct SignalCase {
  int signal;
  int status;
};

class StoppedBySignal : public CommandLine, public ::testing::WithParamInterface<SignalCase> {};

TEST_P(StoppedBySignal, StopsEveryEncoderAndLeavesNoTemporaryFile) {
  ASSERT_NO_FATAL_FAILURE(Clip("a.mkv", 60, "640x480"));
  ASSERT_NO_FATAL_FAILURE(Clip("b.mkv", 60, "640x480"));
  // The run uses --overwrite, so this file is due to be replaced. It must survive the stop
  // unchanged, which shows that an output is not touched until its conversion is complete.
  WriteFile(Output("b"), "an earlier output");
  bool sent = false;
  ChildOptions options;
  options.whileRunning = [&](pid_t pid, const std::string&) {
    // Once both encoders write their files.
    if (!sent && ChildrenNamed(pid, "ffmpeg").size() == 2 && TemporaryOutputs().size() == 2) {
      // The signal goes to the program alone, not to its encoders, so stopping those is the
      // program's own task. The flag keeps later samples from sending it again.
      kill(pid, GetParam().signal);
      sent = true;
    }
  };
  const ChildResult result =
      Convert({"--convert", "--overwrite", "--jobs", "2", "--to", "out", "src/a.mkv", "src/b.mkv"}, options);
  // If the signal was never sent, the batch ran to its end and the checks below would say nothing
  // about stopping.
  ASSERT_TRUE(sent) << "the encoders were never seen at work";
  EXPECT_EQ(result.exitStatus, GetParam().status);
  EXPECT_EQ(FileNamesIn(Out()), std::vector<std::string>{"b.mp4"});
  EXPECT_EQ(ReadFile(Output("b")), "an earlier output");
  EXPECT_EQ(result.errors, "Conversion stopped: 0 of 2 files converted.\n");
}

// The name generator ends each test's name with the signal number, so a failed case can be told
// from the others.
INSTANTIATE_TEST_SUITE_P(Signals, StoppedBySignal,
                         ::testing::Values(SignalCase{SIGINT, 128 + SIGINT}, SignalCase{SIGTERM, 128 + SIGTERM},
                                           SignalCase{SIGHUP, 128 + SIGHUP}),
                         [](const auto& info) { return std::to_string(info.param.signal); });

// --- Progress as JSON lines ------------------------------------------------

// Reads the JSON lines of a file with Python's strict parsers (the bytes as
// UTF-8, each line as JSON) and prints one summary line per event.
constexpr const char* kJsonSummary = R"(import json, os, sys
text = open(sys.argv[1], 'rb').read().decode('utf-8')
assert text.endswith('\n'), 'the last line is unfinished'
for line in text.split('\n')[:-1]:
    e = json.loads(line)
    kind = e['event']
    if kind == 'batch_started':
        print(kind, len(e['files']), e['jobs'], *[f.get('source_hex', ascii(f['source'])) for f in e['files']])
    elif kind == 'file_started':
        print(kind, e['index'], e['duration'])
    elif kind == 'progress':
        print(kind, e['index'], 0 <= e['seconds'] <= e['total'] + 0.5, e['batch_seconds'] <= e['batch_total'] + 0.5)
    elif kind == 'file_finished':
        print(kind, e['index'], e['outcome'], e['reason'] or '-')
    elif kind == 'batch_ended':
        print(kind, e['files'], e['converted'], e['failed'], e['skipped'], e['exit_status'], os.path.isfile(e['log']))
    else:
        print('unknown', kind)
)";

// Each byte becomes two lower-case digits: 0xe9 gives "e9". The casts keep a byte above 0x7f from
// turning into a negative index where char is signed.
std::string Hex(const std::string& bytes) {
  std::string hex;
  for (const char c : bytes) {
    constexpr const char* kDigits = "0123456789abcdef";
    hex += kDigits[static_cast<unsigned char>(c) >> 4];
    hex += kDigits[static_cast<unsigned char>(c) & 0x0F];
  }
  return hex;
}

TEST_F(CommandLine, ProgressAsJsonLinesOnStandardOutput) {
  // Names with quotes, a backslash and UTF-8, and a file that is no video
  // whose name is no UTF-8 (Latin-1 "é").
  const std::string quoted = "say \"hi\" back\\slash \xc3\xa9";
  const std::string latin1 = "notes \xe9.avi";
  ASSERT_NO_FATAL_FAILURE(Clip("a.mkv", 2, "160x120"));
  ASSERT_NO_FATAL_FAILURE(Clip(quoted + ".mkv", 1, "160x120"));
  WriteFile(Src(latin1), "not a video\n");
  const ChildResult result = Convert({"--convert", "--progress=json", "--jobs", "2", "--to", OutSlash(),
                                      Src("a.mkv").string(), Src(quoted + ".mkv").string(), Src(latin1).string()});
  EXPECT_EQ(result.exitStatus, kExitSomeFailed) << result.errors;
  // The human lines stay on standard error.
  EXPECT_NE(result.errors.find(ConvertedLine(1, 3, "a.mkv", "a")), std::string::npos) << result.errors;
  EXPECT_EQ(result.output.find("[1/3]"), std::string::npos);

  WriteFile(folder_.path() / "events.json", result.output);
  const ChildResult summary = Tool("python3", {"-c", kJsonSummary, (folder_.path() / "events.json").string()});
  ASSERT_EQ(summary.exitStatus, 0) << summary.errors << result.output;
  std::vector<std::string> events, progress;
  for (const std::string& line : Lines(summary.output))
    (line.rfind("progress ", 0) == 0 ? progress : events).push_back(line);
  ASSERT_EQ(events.size(), 7u) << summary.output;
  // Python's ascii() of the decoded names: the quotes and the backslash came through.
  EXPECT_EQ(events.front(), "batch_started 3 2 '" + Src("a.mkv").string() + "' '" + Src("say \"hi\" back").string() +
                                "\\\\slash \\xe9.mkv' " + Hex(Src(latin1).string()))
      << result.output;
  EXPECT_EQ(events[1], "file_finished 2 failed unreadable_source") << "checks come before encodings";
  // The two encodings may start and end in either order.
  EXPECT_EQ(Sorted({events[2], events[3], events[4], events[5]}),
            Sorted({"file_started 0 2.0", "file_started 1 1.0", "file_finished 0 converted -",
                    "file_finished 1 converted -"}));
  EXPECT_EQ(events.back(), "batch_ended 3 2 1 0 1 True") << "the log is named";
  EXPECT_FALSE(progress.empty()) << "no progress event";
  for (const std::string& line : progress)
    EXPECT_TRUE(line.size() > 9 && line.substr(line.size() - 9) == "True True") << line;
  ExpectPhoneOutput(Output("a"), 160, 120);
  ExpectPhoneOutput(Output(quoted), 160, 120);
}

// --- Several machines ------------------------------------------------------

// The README's recipe with GNU parallel, on this machine (-S :), started twice
// at once over overlapping lists: the exclusive temporaries and the renames
// leave every output once and whole, and nothing half-written. A file in
// both lists that both runs encode at once goes to the one that finishes
// first; the other names it as taken, and keeps it.
TEST_F(CommandLine, TwoParallelRunsOverOverlappingListsLeaveEveryOutputWhole) {
  std::vector<std::string> sources;
  for (const char* name : {"a.mkv", "b.mkv", "c.mkv", "d.mkv"}) {
    ASSERT_NO_FATAL_FAILURE(Clip(name, 1, "160x120"));
    sources.push_back(Src(name).string());
  }
  const auto recipe = [&](std::vector<std::string> files) {
    std::vector<std::string> arguments = {"--will-cite", "-S", ":", "-N", "2", kProgram, "--convert", "--jobs", "1",
                                          "--to", OutSlash(), ":::"};
    arguments.insert(arguments.end(), files.begin(), files.end());
    ChildOptions options;
    options.arguments = arguments;
    options.environment = EnvironmentWith({"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"},
                                          {"XDG_CONFIG_HOME=" + (folder_.path() / "home/config").string(),
                                           "XDG_DATA_HOME=" + (folder_.path() / "home/data").string(),
                                           "XDG_STATE_HOME=" + StateFolder().string()});
    options.workingFolder = folder_.path().string();
    return RunChild("parallel", options);
  };
  ChildResult first;
  std::thread other([&] { first = recipe({sources[0], sources[1], sources[2]}); });
  const ChildResult second = recipe({sources[3], sources[2], sources[1]});
  other.join();
  const TextLookup texts = Texts("English");
  const std::string taken = texts.GetText(kKeyConvertFailed) + " " + texts.GetText(kKeyFinishedNameTaken) +
                            " (another file took the output's name while this one was encoded; it was kept)";
  const std::regex fileLine(R"(\[\d+/\d+\] (.*):)");
  for (const ChildResult* run : {static_cast<const ChildResult*>(&first), &second}) {
    ASSERT_TRUE(run->started) << "GNU parallel is needed (scripts/install-deps.sh)";
    // parallel's exit status: how many of its runs had a file fail.
    const std::vector<std::string> lines = Lines(run->errors);
    std::size_t failures = 0;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
      std::smatch file;
      // A file whose output the other run had finished before the checks is kept.
      if (!std::regex_match(lines[i], file, fileLine) || lines[i + 1] == texts.GetText(kKeyOutputKept)) continue;
      ++failures;
      EXPECT_TRUE(file[1] == sources[1] || file[1] == sources[2]) << file[1] << " is in one list only";
      EXPECT_EQ(lines[i + 1], taken);
    }
    EXPECT_EQ(run->exitStatus == 0, failures == 0) << run->errors;
    EXPECT_LE(run->exitStatus, static_cast<int>(failures)) << run->errors;
  }
  EXPECT_EQ(FileNamesIn(Out()), (std::vector<std::string>{"a.mp4", "b.mp4", "c.mp4", "d.mp4"}));
  EXPECT_TRUE(TemporaryOutputs().empty());
  for (const char* name : {"a", "b", "c", "d"}) ExpectPhoneOutput(Output(name), 160, 120);
  // Four programs, some at the same time: four logs of their own.
  EXPECT_EQ(FileNamesIn(LogFolder()).size(), 4u);
}

}  // namespace
}  // namespace vantreo::test
