// "vantreo --convert" over fakes: a line per file as it ends, existing
// outputs kept or replaced, failed files named with the window's texts, the
// exit status, a destination that cannot be used, the interface language, the
// live bar on a terminal only, a stop at the system's request, and the
// encoders side by side the command asks for.

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "command_line_rig.h"
#include "core/batch/batch_messages.h"
#include "core/batch/machine.h"
#include "ui/command_line/console_report.h"

namespace vantreo::test {
namespace {

using namespace std::chrono_literals;

// Drives the whole convert command through the rig: a test starts a batch, answers the information
// runs, ends the encoding runs in an order of its choice, and compares the console's text, the
// exit statuses and the files left in the output folder. Encoders start only after the last
// information run has been answered, so the answers have to come first, and they go to the oldest
// run. Statuses are collected in a list, so a comparison with a single value also shows that the
// command ended exactly once.
constexpr std::string_view kClearLine = "\r\x1b[K";

// GoogleTest makes a new object for each test, so each one has its own folders, fakes and clock.
// The parameterized classes further down take the rig in the same way but without these helpers.
class ConvertCommandTest : public ::testing::Test, public ConvertRig {
 protected:
  // The number is the file's place in the batch, starting at one. Source creates the file if it is
  // not there, so building an expected line can also create a source.
  std::string Converted(std::size_t number, std::size_t count, const std::string& name) const {
    return "[" + std::to_string(number) + "/" + std::to_string(count) + "] " + Source(name + ".avi") + " -> " +
           Output(name);
  }
  // The lines of a file message: "path:" and the text.
  std::vector<std::string> About(std::size_t number, std::size_t count, const std::string& path, const char* key) const {
    return About(number, count, path, Text(key));
  }
  std::vector<std::string> About(std::size_t number, std::size_t count, const std::string& path,
                                 const std::string& text) const {
    // The colon ends the first line and the text stands on the next, so one message makes two
    // entries in what Lines returns.
    return {"[" + std::to_string(number) + "/" + std::to_string(count) + "] " + path + ":", text};
  }
  // What the line of a file whose encoder failed says.
  std::string EncoderFailedText() const { return Text(kKeyConvertFailed) + " " + Text(kKeyEncoderFailed); }
  // PlainLines marks a last line that lacks its line feed, so a comparison also fails when the
  // command leaves a line unfinished.
  std::vector<std::string> Lines() const { return PlainLines(console.written); }
};

// Joins two-line messages and single lines into one list, in the order given.
std::vector<std::string> Concat(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const std::vector<std::string>& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

TEST_F(ConvertCommandTest, PrintsALinePerFileAsItEnds) {
  ConvertArguments arguments = Arguments({Source("a.avi"), Source("b.avi"), Source("c.avi")});
  // One encoder for each file, so that the test can end them in an order other than the one they
  // were given in.
  arguments.jobs = 3;
  Start(arguments);
  // A fatal check inside a helper leaves only the helper. The macro around the call ends the test
  // as well, before later lines rely on runs that never started.
  for (int i = 0; i < 3; ++i) ASSERT_NO_FATAL_FAILURE(CompleteInfo(GoodReport()));
  ASSERT_EQ(Encoding().size(), 3u);
  EXPECT_EQ(console.written, "") << "nothing has ended yet";

  // The second file ends first and still carries number 2: numbers follow the order of the
  // arguments, lines the order of the endings.
  FinishEncoding(*EncodingOf(Source("b.avi")));
  EXPECT_EQ(Lines(), std::vector<std::string>{Converted(2, 3, "b")});
  FinishEncoding(*EncodingOf(Source("c.avi")));
  EXPECT_EQ(Lines(), (std::vector<std::string>{Converted(2, 3, "b"), Converted(3, 3, "c")}));
  // Two of three files are done, and the status has to wait for the last.
  EXPECT_TRUE(statuses.empty());
  FinishEncoding(*EncodingOf(Source("a.avi")));
  EXPECT_EQ(Lines(), (std::vector<std::string>{Converted(2, 3, "b"), Converted(3, 3, "c"), Converted(1, 3, "a")}));
  EXPECT_EQ(statuses, std::vector<int>{kExitConverted});
  for (const char* name : {"a", "b", "c"}) EXPECT_EQ(ReadFileText(Output(name)), EncodedFile("encoded")) << name;
  EXPECT_TRUE(TemporaryOutputs().empty());
}

TEST_F(ConvertCommandTest, KeepsExistingOutputsWithoutOverwriteAndNeverAsks) {
  // Written before the start, so the command finds an output already in place for the first
  // source.
  std::ofstream(Output("a"), std::ios::binary) << "earlier a";
  // RunBatch answers an information run for a.avi too: a file that will be kept is still read. It
  // then finds no encoding run for it and moves on.
  ASSERT_NO_FATAL_FAILURE(RunBatch({{"a.avi", Fate::Converts}, {"b.avi", Fate::Converts}}));
  EXPECT_EQ(ReadFileText(Output("a")), "earlier a");
  EXPECT_EQ(ReadFileText(Output("b")), EncodedFile("encoded"));
  // The kept file is named once the batch is done, after the files that were converted.
  EXPECT_EQ(Lines(), Concat({{Converted(2, 2, "b")}, About(1, 2, Output("a"), kKeyOutputKept)}));
  // The overwrite question must not appear in the output, as nobody may be there to answer it.
  EXPECT_EQ(console.written.find(Text(kKeyOverwriteQuestion)), std::string::npos);
  EXPECT_EQ(statuses, std::vector<int>{kExitConverted}) << "a kept file is no failure";
  // Looks through all commands given to the runners, since an encoding run that had already ended
  // would no longer show in Encoding().
  for (const CommandLine& run : runners.commands)
    EXPECT_FALSE(IsEncoding(run) && InputOf(run) == Source("a.avi")) << "the kept file was encoded";
}

TEST_F(ConvertCommandTest, ReplacesExistingOutputsWithOverwrite) {
  std::ofstream(Output("a"), std::ios::binary) << "earlier a";
  ConvertArguments arguments = Arguments({Source("a.avi")});
  arguments.overwrite = true;
  Start(arguments);
  ASSERT_NO_FATAL_FAILURE(CompleteInfo(GoodReport()));
  ASSERT_EQ(Encoding().size(), 1u);
  // The encoder is under way here but has not finished, and the earlier content is still in place;
  // a failure at this point would not cost the user the old file.
  EXPECT_EQ(ReadFileText(Output("a")), "earlier a") << "replaced only once the new file is whole";
  FinishEncoding(Encoding().front());
  EXPECT_EQ(ReadFileText(Output("a")), EncodedFile("encoded"));
  EXPECT_EQ(Lines(), std::vector<std::string>{Converted(1, 1, "a")});
  EXPECT_EQ(statuses, std::vector<int>{kExitConverted});
}

TEST_F(ConvertCommandTest, NamesUnreadableAndMissingFilesAndConvertsTheOthers) {
  ASSERT_NO_FATAL_FAILURE(RunBatch({{"a.avi", Fate::Converts},
                                    {"gone.avi", Fate::Missing},
                                    {"notes.avi", Fate::Unreadable},
                                    {"d.avi", Fate::Converts}}));
  // Missing and unreadable files are named during the information runs, hence before the first
  // conversion, and keep their numbers 2 and 3. The closing block is an empty line, the count, the
  // failed sources indented by two spaces, and the log.
  EXPECT_EQ(Lines(), Concat({About(2, 4, MissingSource("gone.avi"), kKeySourceMissing),
                             About(3, 4, Source("notes.avi"), Text(kKeyBadSource) + kNoVideoSaid),
                             {Converted(1, 4, "a"), Converted(4, 4, "d")},
                             {"", CountText(command->texts(), kKeyFailedCount, 2), "  " + MissingSource("gone.avi"),
                              "  " + Source("notes.avi"), LogLine()}}));
  // Four sources and three information runs: gone.avi has none.
  EXPECT_EQ(InfoRunCount(), 3u) << "a missing file is never handed to the encoder";
  EXPECT_EQ(ReadFileText(Output("a")), EncodedFile("encoded"));
  EXPECT_EQ(ReadFileText(Output("d")), EncodedFile("encoded"));
  EXPECT_EQ(statuses, std::vector<int>{kExitSomeFailed});
}

TEST_F(ConvertCommandTest, NamesAFileWhoseEncodingFailed) {
  ASSERT_NO_FATAL_FAILURE(RunBatch({{"a.avi", Fate::EncoderFails}, {"b.avi", Fate::Converts}}));
  // With one encoder at a time, b.avi starts only after a.avi has failed, so its line also shows
  // that a failure does not end the batch.
  EXPECT_EQ(Lines(), Concat({About(1, 2, Source("a.avi"), EncoderFailedText()),
                             {Converted(2, 2, "b"), "", CountText(command->texts(), kKeyFailedCount, 1),
                              "  " + Source("a.avi"), LogLine()}}));
  // Neither a final output nor a temporary one may remain of a failed encoding.
  EXPECT_FALSE(std::filesystem::exists(Output("a")));
  EXPECT_TRUE(TemporaryOutputs().empty());
  EXPECT_EQ(statuses, std::vector<int>{kExitSomeFailed});
}

// A batch given by the fate of each file, and the status it should end with. earlierOutputOfFirst
// puts a file where the first source's output would go, so that source is kept whatever its fate
// says.
struct ExitCase {
  const char* what;
  std::vector<Fate> fates;
  bool earlierOutputOfFirst;
  int status;
};

class ExitStatus : public ::testing::TestWithParam<ExitCase>, public ConvertRig {};

TEST_P(ExitStatus, TellsWhetherEveryFileIsThere) {
  const ExitCase& c = GetParam();
  std::vector<std::pair<std::string, Fate>> sources;
  // Names the sources a.avi, b.avi and so on by their index. The earlier output below is for "a"
  // and therefore belongs to the first.
  for (std::size_t i = 0; i < c.fates.size(); ++i)
    sources.emplace_back(std::string(1, static_cast<char>('a' + i)) + ".avi", c.fates[i]);
  if (c.earlierOutputOfFirst) std::ofstream(Output("a"), std::ios::binary) << "earlier";
  ASSERT_NO_FATAL_FAILURE(RunBatch(sources));
  EXPECT_EQ(statuses, std::vector<int>{c.status});
  // No runner may be left when the status is handed over, not even that of a stalled encoder,
  // which never exited by itself.
  EXPECT_EQ(runners.Live(), 0u);
  EXPECT_TRUE(TemporaryOutputs().empty());
}

// Kept files count as success, even when nothing at all was encoded. A single failed, stalled,
// unreadable or missing file is enough for kExitSomeFailed, whatever became of the rest.
const ExitCase kExitCases[] = {
    {"one converted", {Fate::Converts}, false, kExitConverted},
    {"all converted", {Fate::Converts, Fate::Converts, Fate::Converts}, false, kExitConverted},
    {"kept and converted", {Fate::Converts, Fate::Converts}, true, kExitConverted},
    {"only kept", {Fate::Converts}, true, kExitConverted},
    {"one encoder failed", {Fate::Converts, Fate::EncoderFails}, false, kExitSomeFailed},
    {"one stalled", {Fate::Stalls, Fate::Converts}, false, kExitSomeFailed},
    {"one unreadable", {Fate::Unreadable, Fate::Converts}, false, kExitSomeFailed},
    {"one missing", {Fate::Converts, Fate::Missing}, false, kExitSomeFailed},
    {"none readable", {Fate::Missing, Fate::Unreadable}, false, kExitSomeFailed},
    {"kept and failed", {Fate::Converts, Fate::EncoderFails}, true, kExitSomeFailed},
};
INSTANTIATE_TEST_SUITE_P(Table, ExitStatus, ::testing::ValuesIn(kExitCases),
                         [](const auto& info) {
                           // GoogleTest accepts only letters, digits and underscores in a test
                           // name, so the spaces of the description become underscores.
                           std::string name = info.param.what;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

// A folder given with --to that does not exist is made, with any folders
// above it, as the default destination is.
TEST_F(ConvertCommandTest, AMissingFolderGivenIsCreated) {
  // Two levels are missing, so making just the last folder would fail. The slash at the end
  // matches the form the rig's own Destination() has.
  const std::string destination = (folder.path() / "made" / "deeper").string() + "/";
  ConvertArguments arguments = Arguments({Source("a.avi")});
  arguments.destination = destination;
  Start(arguments);
  // Checked before any run is answered: the folder is made at the start, not when the first output
  // is due.
  ASSERT_TRUE(std::filesystem::is_directory(destination));
  ASSERT_NO_FATAL_FAILURE(CompleteInfo(GoodReport()));
  ASSERT_EQ(Encoding().size(), 1u);
  FinishEncoding(Encoding().front());
  EXPECT_EQ(ReadFileText(destination + "a.mp4"), EncodedFile("encoded"));
  EXPECT_EQ(statuses, std::vector<int>{kExitConverted});
}

// The destination is a function and not a string because some paths lie in the rig's temporary
// folder, which exists only once the test runs.
struct BadDestinationCase {
  const char* what;
  std::string (*destination)(const ConvertRig&);
  const char* key;  // the text that says what is wrong
};

class BadDestination : public ::testing::TestWithParam<BadDestinationCase>, public ConvertRig {};

TEST_P(BadDestination, IsNamedAndEndsTheCommandBeforeAnyRun) {
  // Both languages go through the same rig, and each Start replaces the command of the pass
  // before.
  for (const std::string language : {"English", kFrenchName}) {
    SCOPED_TRACE(language);
    settings.values["Language"] = language;
    // The console and the statuses are emptied so that the second pass is compared with its own
    // output alone. The list of commands is left as it is, as it has to stay empty over both
    // passes.
    console.written.clear();
    statuses.clear();
    const std::string destination = GetParam().destination(*this);
    ConvertArguments arguments = Arguments({Source("a.avi"), Source("b.avi")});
    arguments.destination = destination;
    Start(arguments);
    // The destination is named just as it was given, with its slash at the end.
    EXPECT_EQ(console.written, destination + ":\n" + DeliveredTexts(language).GetText(GetParam().key) + "\n");
    EXPECT_EQ(statuses, std::vector<int>{kExitSomeFailed});
    EXPECT_TRUE(runners.commands.empty()) << "nothing may run";
  }
}

// On Linux /proc refuses new entries to root as well, so these cases give the same result
// whichever user runs the tests. In the two cases with a file, Source creates a.avi before its
// path is used as a folder.
const BadDestinationCase kBadDestinations[] = {
    // A folder cannot be made under a file, nor where nobody may write.
    {"under_a_file", [](const ConvertRig& rig) { return rig.Source("a.avi") + "/out/"; }, kKeyDestinationNotFolder},
    {"not_creatable", [](const ConvertRig&) { return std::string("/proc/vantreo-out/"); }, kKeyDestinationNotCreated},
    {"file", [](const ConvertRig& rig) { return rig.Source("a.avi") + "/"; }, kKeyDestinationNotFolder},
    // Nobody, root included, may create a file there.
    {"unwritable", [](const ConvertRig&) { return std::string("/proc/"); }, kKeyDestinationNotWritable},
};
INSTANTIATE_TEST_SUITE_P(Table, BadDestination, ::testing::ValuesIn(kBadDestinations),
                         [](const auto& info) { return std::string(info.param.what); });

// The setting's key is part of the case, so that a key in another letter case, and no key at all,
// can be tried.
struct LanguageCase {
  const char* what;
  std::string storedKey, stored;  // the "Language" setting; no key when storedKey is empty
  std::string system;             // the system's language, as its display name
  std::string expected;
};

class InterfaceLanguage : public ::testing::TestWithParam<LanguageCase>, public ConvertRig {};

TEST_P(InterfaceLanguage, ComesFromTheSettingsAsInTheWindow) {
  const LanguageCase& c = GetParam();
  // The rig starts out with English stored. Without this the cases with nothing stored would never
  // look at the system's language.
  settings.values.clear();
  if (!c.storedKey.empty()) settings.values[c.storedKey] = c.stored;
  system.languageDisplayName = c.system;
  // An unreadable file and a failed encoding bring up messages from both phases as well as the
  // closing block, so each of these texts is seen in the expected language.
  ASSERT_NO_FATAL_FAILURE(RunBatch({{"a.avi", Fate::EncoderFails}, {"b.avi", Fate::Unreadable}}));
  EXPECT_EQ(command->texts().Language(), c.expected);
  const TextLookup texts = DeliveredTexts(c.expected);
  // The messages come in the order of the failures, b.avi first as it fails during the information
  // runs. The closing list follows the order of the arguments, a.avi first.
  EXPECT_EQ(PlainLines(console.written), (std::vector<std::string>{"[2/2] " + Source("b.avi") + ":", texts.GetText(kKeyBadSource) + kNoVideoSaid,
                                               "[1/2] " + Source("a.avi") + ":",
                                               texts.GetText(kKeyConvertFailed) + " " + texts.GetText(kKeyEncoderFailed), "",
                                               CountText(texts, kKeyFailedCount, 2), "  " + Source("a.avi"),
                                               "  " + Source("b.avi"), LogLine()}));
  EXPECT_TRUE(settings.writes.empty()) << "the command line changes no setting";
}

// The system names its language with a region, as in "English (United Kingdom)", and the result is
// the plain name the language file uses. A stored language wins over the system's.
const LanguageCase kLanguages[] = {
    {"stored French", "Language", kFrenchName, "English (United States)", kFrenchName},
    {"stored French key in other letter case", "language", kFrenchName, "English (United States)", kFrenchName},
    {"stored English on a French system", "Language", "English", "Fran\xc3\xa7" "ais (France)", "English"},
    {"nothing stored on a French system", "", "", "Fran\xc3\xa7" "ais (France)", kFrenchName},
    {"nothing stored on an English system", "", "", "English (United Kingdom)", "English"},
};
INSTANTIATE_TEST_SUITE_P(Table, InterfaceLanguage, ::testing::ValuesIn(kLanguages));

TEST_F(ConvertCommandTest, FrenchTextsThroughout) {
  settings.values["Language"] = kFrenchName;
  std::ofstream(Output("a"), std::ios::binary) << "earlier a";
  ASSERT_NO_FATAL_FAILURE(RunBatch({{"a.avi", Fate::Converts}, {"b.avi", Fate::EncoderFails}}));
  // Spelled out instead of looked up, so a wrong or absent translation shows. The kept a.avi is
  // named last of the files, once the batch is done, and is not counted among the failures.
  EXPECT_EQ(Lines(), (std::vector<std::string>{
                         "[2/2] " + Source("b.avi") + ":",
                         "La conversion de ce fichier a \xc3\xa9" "chou\xc3\xa9. L'encodeur s'est arr\xc3\xaat\xc3\xa9 sur une erreur.",
                         "[1/2] " + Output("a") + ":",
                         "Ce fichier existe d\xc3\xa9j\xc3\xa0 et a \xc3\xa9t\xc3\xa9 conserv\xc3\xa9.", "",
                         "Fichiers en \xc3\xa9" "chec : 1", "  " + Source("b.avi"),
                         "Les d\xc3\xa9tails sont dans le journal du lot : " + LogPath()}));
}

TEST_F(ConvertCommandTest, PlainLinesWhenTheConsoleIsNoTerminal) {
  console.terminal = false;
  ConvertArguments arguments = Arguments({Source("a.avi"), Source("b.avi")});
  arguments.jobs = 2;
  Start(arguments);
  ASSERT_NO_FATAL_FAILURE(CompleteInfo(GoodReport()));
  ASSERT_NO_FATAL_FAILURE(CompleteInfo(GoodReport()));
  // Steps of a whole second are longer than the pause between two redraws, so the absence of a bar
  // cannot be due to that pause.
  for (int second = 1; second <= 5; ++second) {
    Advance(1s);
    // The time is built for a single digit of seconds, which five steps do not exceed.
    for (std::size_t run : Encoding()) Progress(run, "00:00:0" + std::to_string(second) + ".00");
  }
  EXPECT_EQ(console.written, "") << "no bar";
  FinishEncoding(*EncodingOf(Source("a.avi")));
  FinishEncoding(*EncodingOf(Source("b.avi")));
  EXPECT_EQ(console.written, Converted(1, 2, "a") + "\n" + Converted(2, 2, "b") + "\n");
  // No carriage return or escape character may reach a file or pipe.
  EXPECT_EQ(console.written.find_first_of("\r\x1b"), std::string::npos);
}

TEST_F(ConvertCommandTest, ALiveBarOfTheWholeBatchOnATerminal) {
  console.terminal = true;
  ConvertArguments arguments = Arguments({Source("a.avi"), Source("b.avi")});
  arguments.jobs = 2;
  Start(arguments);
  ASSERT_NO_FATAL_FAILURE(CompleteInfo(GoodReport()));
  // One of two reports is in, so the length of the whole batch is not known yet and there is
  // nothing to measure progress against.
  EXPECT_EQ(console.written, "") << "no bar during the information runs";
  ASSERT_NO_FATAL_FAILURE(CompleteInfo(GoodReport()));
  ASSERT_EQ(Encoding().size(), 2u);
  // Two five-second files: ten seconds in all.
  EXPECT_EQ(console.writes.back(), std::string(kClearLine) + BarLine(0, 10, 0, 2, 0));

  Advance(4s);
  Progress(*EncodingOf(Source("a.avi")), "00:00:02.00");
  // Two of ten seconds in four: eight more take sixteen.
  EXPECT_EQ(console.writes.back(), std::string(kClearLine) + "[######------------------------]  20%  0/2  00:00:16 left");

  // Redrawn at most five times a second, however often the encoders report.
  const std::size_t writes = console.writes.size();
  // Only 100 ms have passed since the last redraw, less than the 200 ms between two of them, so
  // both reports below are taken in without being drawn.
  Advance(100ms);
  Progress(*EncodingOf(Source("b.avi")), "00:00:01.00");
  Progress(*EncodingOf(Source("a.avi")), "00:00:02.50");
  EXPECT_EQ(console.writes.size(), writes);
  // Makes 250 ms since the last redraw, so the next report draws the bar again.
  Advance(150ms);
  Progress(*EncodingOf(Source("b.avi")), "00:00:01.00");
  EXPECT_EQ(console.writes.size(), writes + 1);
  // The held-back report of a.avi counts now: 2.5 + 1.0 = 3.5 of 10 seconds. The time spent is 4 +
  // 0.1 + 0.15 = 4.25 seconds.
  EXPECT_EQ(console.writes.back(), std::string(kClearLine) + BarLine(3.5, 10, 0, 2, RemainingSeconds(3.5, 10, 4.25)));

  // A line that stays goes above the bar, which is drawn again below it.
  Progress(*EncodingOf(Source("b.avi")), "00:00:05.00");  // the encoder's last line
  // The clock has not moved since the last redraw, yet the bar is drawn anew: a line that stays
  // does not wait for the pause to end.
  FinishEncoding(*EncodingOf(Source("b.avi")));
  // The raw text still holds all the earlier bars. TerminalScreen replays the returns and clears,
  // which leaves what a user would see: 2.5 + 5 = 7.5 seconds done and one file of two finished.
  EXPECT_EQ(TerminalScreen(console.written),
            (std::vector<std::string>{Converted(2, 2, "b"), BarLine(7.5, 10, 1, 2, RemainingSeconds(7.5, 10, 4.25))}));

  Progress(*EncodingOf(Source("a.avi")), "00:00:05.00");
  FinishEncoding(*EncodingOf(Source("a.avi")));
  // The last write clears the line and draws nothing, so the prompt does not land behind an old
  // bar.
  EXPECT_EQ(console.writes.back(), kClearLine) << "the bar goes at the end";
  EXPECT_EQ(TerminalScreen(console.written), (std::vector<std::string>{Converted(2, 2, "b"), Converted(1, 2, "a")}));
  EXPECT_EQ(statuses, std::vector<int>{kExitConverted});
}

// What stays on a terminal is what a pipe gets.
TEST(ConvertCommandOnATerminal, LeavesTheSameLinesAsAPipe) {
  const std::vector<std::pair<std::string, Fate>> batch = {{"a.avi", Fate::Converts},
                                                           {"b.avi", Fate::Unreadable},
                                                           {"c.avi", Fate::EncoderFails},
                                                           {"d.avi", Fate::Converts}};
  ConvertRig pipe, terminal;
  terminal.console.terminal = true;
  // The last source already has an output in both rigs, so the comparison covers a kept file
  // besides converted, unreadable and failed ones.
  std::ofstream(pipe.Output("d"), std::ios::binary) << "earlier";
  std::ofstream(terminal.Output("d"), std::ios::binary) << "earlier";
  // One batch is over before the other begins. Start sets XDG_STATE_HOME for the whole process,
  // and each log has to land in its own rig's folder.
  ASSERT_NO_FATAL_FAILURE(pipe.RunBatch(batch));
  ASSERT_NO_FATAL_FAILURE(terminal.RunBatch(batch));
  // The same lines, but for the folder names of the two rigs and the names
  // of their logs.
  std::vector<std::string> pipeLines = PlainLines(pipe.console.written);
  std::vector<std::string> terminalLines = TerminalScreen(terminal.console.written);
  // The loop below reads both lists with one index and needs them equally long.
  ASSERT_EQ(pipeLines.size(), terminalLines.size());
  ASSERT_FALSE(pipe.LogPath().empty());
  // The closing lines name different logs, so each is checked against its own rig and then taken
  // off before the comparison.
  ASSERT_EQ(pipeLines.back(), pipe.LogLine());
  ASSERT_EQ(terminalLines.back(), terminal.LogLine());
  pipeLines.pop_back();
  terminalLines.pop_back();
  const std::string pipeFolder = pipe.folder.path().string(), terminalFolder = terminal.folder.path().string();
  for (std::size_t i = 0; i < pipeLines.size(); ++i) {
    std::string line = terminalLines[i];
    // Replaces every occurrence, because the line of a converted file names the folder twice, in
    // the source and in the output.
    for (std::size_t at = line.find(terminalFolder); at != std::string::npos; at = line.find(terminalFolder))
      line.replace(at, terminalFolder.size(), pipeFolder);
    EXPECT_EQ(line, pipeLines[i]);
  }
  EXPECT_EQ(pipe.statuses, terminal.statuses);
  // Without a bar in the terminal's output, the comparison above would hold without showing that
  // the bar is removed.
  EXPECT_NE(terminal.console.written.find('#'), std::string::npos) << "the terminal had a bar";
}

// infoRunsFirst sets the moment of the stop: with 0 or 1 of three answered the batch is still
// collecting information, with 3 the encoders are running.
struct StopCase {
  const char* what;
  std::size_t infoRunsFirst;  // information runs completed before the stop
  bool terminal;
};

class StopAtTheSystemsRequest : public ::testing::TestWithParam<StopCase>, public ConvertRig {};

TEST_P(StopAtTheSystemsRequest, CancelsTheBatchAndEndsWithTheStatus) {
  const StopCase& c = GetParam();
  console.terminal = c.terminal;
  // With overwrite on, this file is due to be replaced, so the stop must leave the old content
  // untouched.
  std::ofstream(Output("b"), std::ios::binary) << "earlier b";
  ConvertArguments arguments = Arguments({Source("a.avi"), Source("b.avi"), Source("c.avi")});
  arguments.overwrite = true;
  arguments.jobs = 3;
  Start(arguments);
  for (std::size_t i = 0; i < c.infoRunsFirst; ++i) ASSERT_NO_FATAL_FAILURE(CompleteInfo(GoodReport()));
  if (c.infoRunsFirst == 3) {
    ASSERT_EQ(Encoding().size(), 3u);
    // The fake encoder writes its file only in FinishEncoding, so these three files were made
    // before any encoder wrote.
    ASSERT_EQ(TemporaryOutputs().size(), 3u);
    Progress(Encoding().front(), "00:00:01.00");
  }
  // The status is passed through unchanged, and it has been handed over by the time Stop returns.
  command->Stop(143);
  EXPECT_EQ(statuses, std::vector<int>{143});
  EXPECT_EQ(runners.Live(), 0u) << "every command stopped";
  // A stall alarm left set could ring later for a batch that is already over.
  EXPECT_EQ(alarms.SetCount(), 0u);
  EXPECT_TRUE(TemporaryOutputs().empty());
  EXPECT_EQ(ReadFileText(Output("b")), "earlier b");
  EXPECT_FALSE(std::filesystem::exists(Output("a")));
  // A closing line says what was stopped; no bar is left behind.
  const std::string closing = FilledText(command->texts(), kKeyConvertStopped, {"0", "3"});
  if (c.terminal) {
    EXPECT_EQ(TerminalScreen(console.written), std::vector<std::string>{closing});
  } else {
    EXPECT_EQ(console.written, closing + "\n");
  }
  // The clock stands still in this test, so the report of one second comes too soon for a redraw
  // and the bar never gets a filled mark. Moving the clock before that report would change this.
  EXPECT_EQ(console.written.find('#'), std::string::npos);

  // Whatever comes after ends nothing a second time.
  const std::string written = console.written;
  // A different status, so that a second hand-over would stand out in the list.
  command->Stop(130);
  alarms.RingSetAlarms();
  EXPECT_EQ(statuses, std::vector<int>{143});
  EXPECT_EQ(console.written, written);
}

// Both phases are stopped, and each once on a terminal, where a bar might be left behind, and once
// on a pipe.
const StopCase kStops[] = {
    {"before_any_information", 0, false},
    {"between_information_runs", 1, true},
    {"while_encoding_on_a_pipe", 3, false},
    {"while_encoding_on_a_terminal", 3, true},
};
INSTANTIATE_TEST_SUITE_P(Table, StopAtTheSystemsRequest, ::testing::ValuesIn(kStops),
                         [](const auto& info) { return std::string(info.param.what); });

// A reader that falls behind may miss progress lines and redraws of the bar,
// never a file's line or a JSON event other than progress.
TEST_F(ConvertCommandTest, OnlyProgressAndTheBarMayBeLeftOut) {
  console.terminal = true;
  ConvertArguments arguments = Arguments({Source("a.avi"), Source("b.avi"), Source("c.avi")});
  // JSON events go to the rig's output, lines and the bar to its console, so each stream can be
  // checked on its own.
  arguments.jsonProgress = true;
  arguments.jobs = 2;
  Start(arguments);
  ASSERT_NO_FATAL_FAILURE(CompleteInfo(GoodReport()));
  // Information runs are answered in the order of the files, so this one makes b.avi unreadable
  // and leaves a.avi and c.avi to the two encoders.
  ASSERT_NO_FATAL_FAILURE(CompleteInfo(NoVideoReport()));
  ASSERT_NO_FATAL_FAILURE(CompleteInfo(GoodReport()));
  for (int second = 1; second <= 5; ++second) {
    Advance(1s);
    for (std::size_t run : Encoding()) Progress(run, "00:00:0" + std::to_string(second) + ".00");
  }
  FinishEncoding(*EncodingOf(Source("a.avi")));
  FailEncoding(*EncodingOf(Source("c.avi")));
  ASSERT_EQ(statuses, std::vector<int>{kExitSomeFailed});

  std::size_t progressLines = 0;
  // The fake console enters a droppable write in both lists, so comparing the contents tells which
  // way each write came. A write has to be droppable exactly when it is progress.
  for (const std::string& write : output.writes) {
    const bool progress = write.find("\"event\":\"progress\"") != std::string::npos;
    progressLines += progress ? 1 : 0;
    EXPECT_EQ(std::count(output.droppable.begin(), output.droppable.end(), write) > 0, progress) << write;
  }
  // Two encoders with five reports each, a second apart, so none of them falls into a pause.
  EXPECT_EQ(progressLines, 10u);
  EXPECT_EQ(output.droppable.size(), progressLines);
  ASSERT_FALSE(console.droppable.empty()) << "no bar";
  for (const std::string& write : console.writes) {
    // The bar is known by the word at its end. A write that only clears the line does not have it
    // and must therefore not be droppable, or an old bar could stay on the screen.
    const bool bar = write.find(" left") != std::string::npos;
    EXPECT_EQ(std::count(console.droppable.begin(), console.droppable.end(), write) > 0, bar) << write;
  }
}

// A signal that comes before the command has started ends it: nothing starts after.
TEST_F(ConvertCommandTest, AStopBeforeTheStartLeavesNothingToStart) {
  setenv("XDG_STATE_HOME", (folder.path() / "state").c_str(), 1);
  // Built by hand, as the rig's Start makes the command and starts it in one step, with no room
  // for a stop in between. The log folder is set above for the same reason.
  command = std::make_unique<ConvertCommand>(ConvertPorts{console, system, settings, runners, alarms, identities, outputs, output},
                                             [this](int status) { statuses.push_back(status); },
                                             [this] { return now; });
  command->Stop(143);
  command->Start(Arguments({Source("a.avi")}));
  EXPECT_EQ(statuses, std::vector<int>{143});
  EXPECT_TRUE(runners.commands.empty());
  // The stop came before any files were handed over, so the total is zero too.
  EXPECT_EQ(console.written, "Conversion stopped: 0 of 0 files converted.\n");
}

TEST_F(ConvertCommandTest, AStopSaysHowManyFilesWereConverted) {
  ConvertArguments arguments = Arguments({Source("a.avi"), Source("b.avi"), Source("c.avi")});
  // One encoder at a time, so that b.avi and c.avi are unfinished when the stop comes after a.avi.
  arguments.jobs = 1;
  Start(arguments);
  for (int i = 0; i < 3; ++i) ASSERT_NO_FATAL_FAILURE(CompleteInfo(GoodReport()));
  FinishEncoding(*EncodingOf(Source("a.avi")));
  command->Stop(130);
  EXPECT_EQ(Lines(), (std::vector<std::string>{Converted(1, 3, "a"), "Conversion stopped: 1 of 3 files converted."}));
  EXPECT_EQ(statuses, std::vector<int>{130});
}

TEST_F(ConvertCommandTest, AStopAfterTheEndChangesNothing) {
  ASSERT_NO_FATAL_FAILURE(RunBatch({{"a.avi", Fate::Converts}}));
  // The batch has handed over its status already, so this stop must neither add a second one nor
  // touch the finished output.
  command->Stop(130);
  EXPECT_EQ(statuses, std::vector<int>{kExitConverted});
  EXPECT_EQ(ReadFileText(Output("a")), EncodedFile("encoded"));
}

TEST_F(ConvertCommandTest, TheSameFileGivenTwiceIsConvertedOnce) {
  ConvertArguments arguments = Arguments({Source("a.avi"), Source("b.avi"), Source("a.avi")});
  // More encoders than files, so a second run for the repeated a.avi would have had room to start
  // and would show in the counts.
  arguments.jobs = 4;
  Start(arguments);
  ASSERT_NO_FATAL_FAILURE(CompleteInfo(GoodReport()));
  ASSERT_NO_FATAL_FAILURE(CompleteInfo(GoodReport()));
  EXPECT_EQ(InfoRunCount(), 2u);
  ASSERT_EQ(Encoding().size(), 2u);
  FinishEncoding(*EncodingOf(Source("a.avi")));
  FinishEncoding(*EncodingOf(Source("b.avi")));
  // The repeated file is gone from the total as well: the lines count to 2, not 3.
  EXPECT_EQ(Lines(), (std::vector<std::string>{Converted(1, 2, "a"), Converted(2, 2, "b")}));
  EXPECT_EQ(statuses, std::vector<int>{kExitConverted});
}

// clip.avi and clip.mkv both make clip.mp4: the later file is kept out so
// as not to replace the earlier one's output, so it is not converted, and the
// command must neither pass it for converted nor leave it unnamed.
class OneOutputNameForTwoFiles : public ::testing::TestWithParam<bool>, public ConvertRig {};

TEST_P(OneOutputNameForTwoFiles, TheFileLeftOutIsNamedAndCountsAsNotConverted) {
  // Two different sources, so the check for a file given twice does not apply; they meet only in
  // the name of their output.
  ConvertArguments arguments = Arguments({Source("clip.avi"), Source("clip.mkv")});
  // Runs with both values: leave to replace files that were there before does not extend to an
  // output made by the same batch.
  arguments.overwrite = GetParam();
  arguments.jobs = 2;
  Start(arguments);
  ASSERT_NO_FATAL_FAILURE(CompleteInfo(GoodReport()));
  ASSERT_NO_FATAL_FAILURE(CompleteInfo(GoodReport()));
  // Two encoders are allowed, so a single run means the second file was held back and is not just
  // waiting its turn.
  ASSERT_EQ(Encoding().size(), 1u) << "one output, one encoder";
  EXPECT_EQ(InputOf(runners.commands[Encoding().front()]), Source("clip.avi"));
  FinishEncoding(Encoding().front());
  EXPECT_EQ(ReadFileText(Output("clip")), EncodedFile("encoded"));
  // Looks for the path alone and leaves the wording of the message open.
  EXPECT_NE(console.written.find(Source("clip.mkv")), std::string::npos)
      << "the file that was not converted is not named:\n" << console.written;
  EXPECT_EQ(statuses, std::vector<int>{kExitSomeFailed}) << "clip.mkv was not converted:\n" << console.written;
}

INSTANTIATE_TEST_SUITE_P(Overwrite, OneOutputNameForTwoFiles, ::testing::Bool());

TEST_F(ConvertCommandTest, TellsWhenTheEncoderCannotBeStarted) {
  // Makes the fake runners turn down each start with this error, whose three parts appear in the
  // line joined by " - ".
  runners.refuse = CommandError{"Cannot start ffmpeg", "Vantreo runner", 8};
  Start(Arguments({Source("a.avi"), Source("b.avi")}));
  // One line for the whole batch: the fault lies with the encoder, so no file is named and no
  // closing block follows.
  EXPECT_EQ(Lines(), std::vector<std::string>{"Cannot start ffmpeg - Vantreo runner - 8"});
  EXPECT_EQ(statuses, std::vector<int>{kExitSomeFailed});
  EXPECT_EQ(runners.Live(), 0u);
}

TEST_F(ConvertCommandTest, NamesTheEncoderItDidNotFindAndWhere) {
  // With the NotFound part filled in, the error's own text gives way to a sentence that names the
  // program, the program folder and the PATH that were searched.
  runners.refuse = CommandError{"File not found: ffmpeg", "Vantreo runner", 2,
                                CommandError::NotFound{"ffmpeg", "/opt/vantreo", "/usr/bin:/bin"}};
  Start(Arguments({Source("a.avi"), Source("b.avi")}));
  EXPECT_EQ(Lines(), std::vector<std::string>{"The encoder ffmpeg was not found. Vantreo looked for it in its program "
                                              "folder (/opt/vantreo) and in the folders of PATH (/usr/bin:/bin). "
                                              "Install ffmpeg and try again."});
  EXPECT_EQ(statuses, std::vector<int>{kExitSomeFailed});
  // The refused command is still recorded. The second file would fail in the same way and is not
  // tried.
  EXPECT_EQ(runners.commands.size(), 1u) << "the batch ends at the first refusal";
  EXPECT_EQ(runners.Live(), 0u);
}

// The number of encoders asked for, where none leaves the choice to the command, and how many
// should then run for five files.
struct JobsCase {
  const char* what;
  std::optional<int> jobs;
  std::size_t atOnce;  // encoders side by side for five files
};

class EncodersSideBySide : public ::testing::TestWithParam<JobsCase>, public ConvertRig {};

TEST_P(EncodersSideBySide, AreAsManyAsTheCommandAsks) {
  const JobsCase& c = GetParam();
  std::vector<std::string> files;
  for (const char* name : {"a.avi", "b.avi", "c.avi", "d.avi", "e.avi"}) files.push_back(Source(name));
  ConvertArguments arguments = Arguments(files);
  arguments.jobs = c.jobs;
  Start(arguments);
  for (int i = 0; i < 5; ++i) {
    // Checked before each of the five answers, so an encoder that starts while even one report is
    // outstanding fails the test.
    EXPECT_TRUE(Encoding().empty()) << "the information runs come first";
    ASSERT_NO_FATAL_FAILURE(CompleteInfo(GoodReport()));
  }
  std::size_t converted = 0;
  while (!Encoding().empty()) {
    // Each ending has to bring in the next file at once, until too few are left. With two encoders
    // the counts are 2, 2, 2, 2 and 1.
    EXPECT_EQ(Encoding().size(), std::min(c.atOnce, 5 - converted));
    FinishEncoding(Encoding().front());
    ++converted;
  }
  EXPECT_EQ(converted, 5u);
  EXPECT_EQ(statuses, std::vector<int>{kExitConverted});
}

// The last case takes its expected number from EncodersForMachine with the fake system's cores and
// memory. It shows that the command uses these values, not that the formula is right.
const JobsCase kJobs[] = {
    {"one", 1, 1},
    {"two", 2, 2},
    {"three", 3, 3},
    {"more_than_files", 9, 5},
    {"as_the_machine_allows", std::nullopt, EncodersForMachine(FakeSystem{}.cores, FakeSystem{}.memory, DefaultOutputProfile().encoderMemory)},
};
INSTANTIATE_TEST_SUITE_P(Table, EncodersSideBySide, ::testing::ValuesIn(kJobs),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace vantreo::test
