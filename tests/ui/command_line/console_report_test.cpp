// The command line's lines: one per file with what became of it, in the
// interface language; the live bar of the whole batch.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "command_line_rig.h"
#include "core/batch/batch_messages.h"
#include "core/text/utf8.h"
#include "ui/command_line/console_report.h"

namespace vantreo::test {
namespace {

// Compares the texts of FileLine, BarLine, FittingBarLine and TerminalName, called directly, with
// literal lines or with lines put together from the delivered language file. No command, runner or
// clock takes part, so each result follows from the arguments alone. MakeJob puts the source under
// /in and the output under /out, so that an expected line shows by its folder which of the two
// paths was chosen. Shown names are also read back by ReadBack, which turns the escapes into bytes
// again and so tells whether two names could look alike.
Job MakeJob(const std::string& name, JobOutcome outcome, std::optional<StopReason> problem = std::nullopt) {
  Job job;
  job.source = "/in/" + name + ".avi";
  job.output = "/out/" + name + ".mp4";
  job.outcome = outcome;
  job.problem = problem;
  return job;
}

// One file of the batch with the line it should get. The path stays empty and the key null for
// converted and pending jobs, whose lines the test builds from the job's own paths.
struct FileLineCase {
  const char* what;
  Job job;
  std::string path;  // the path the line names after its head
  const char* key;   // the text that follows the path; none for a converted or pending file
};

class FileLines : public ::testing::TestWithParam<const char*> {};

TEST_P(FileLines, NameEachFileAndWhatBecameOfIt) {
  TextLookup texts = DeliveredTexts(GetParam());
  const std::vector<FileLineCase> cases = {
      {"converted", MakeJob("a", JobOutcome::Converted), "", nullptr},
      {"kept", MakeJob("b", JobOutcome::Skipped), "/out/b.mp4", kKeyOutputKept},
      {"encoding failed", MakeJob("c", JobOutcome::Failed), "/in/c.avi", kKeyConvertFailed},
      {"unreadable", MakeJob("d", JobOutcome::Failed, StopReason::UnreadableSource), "/in/d.avi", kKeyBadSource},
      {"output is a folder", MakeJob("e", JobOutcome::Failed, StopReason::OutputIsFolder), "/out/e.mp4",
       kKeyOutputIsFolder},
      {"output is the source", MakeJob("f", JobOutcome::Failed, StopReason::SameFile), "/in/f.avi", kKeySameFile},
      {"not yet done", MakeJob("g", JobOutcome::Pending), "", nullptr},
  };
  // All cases go into one batch because FileLine takes the whole list and an index: the list gives
  // the total, the index the number.
  std::vector<Job> jobs;
  for (const FileLineCase& c : cases) jobs.push_back(c.job);

  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].what);
    // The 7 is the number of cases above and has to change with them. The shown number starts at
    // one, so i = 2 gives "[3/7] ".
    const std::string head = "[" + std::to_string(i + 1) + "/7] ";
    std::string expected;
    if (jobs[i].outcome == JobOutcome::Converted)
      expected = head + jobs[i].source + " -> " + jobs[i].output;
    else if (jobs[i].outcome == JobOutcome::Pending)
      expected = head + jobs[i].source;
    else
      expected = head + cases[i].path + ":\n" + texts.GetText(cases[i].key);
    EXPECT_EQ(FileLine(texts, jobs, i), expected);
    // The expected line takes its text from the same table as FileLine, so a text absent from the
    // language file would be empty on both sides and still match. This check catches that.
    if (cases[i].key) {
      EXPECT_FALSE(texts.GetText(cases[i].key).empty()) << cases[i].key;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, FileLines, ::testing::Values("English", kFrenchName));

// The French is spelled out here, not looked up, so a line in the wrong language cannot match by
// both sides reading the same table.
TEST(FileLine, SpeaksTheInterfaceLanguage) {
  const TextLookup french = DeliveredTexts(kFrenchName);
  const std::vector<Job> jobs = {MakeJob("a", JobOutcome::Skipped), MakeJob("b", JobOutcome::Failed)};
  EXPECT_EQ(FileLine(french, jobs, 0), "[1/2] /out/a.mp4:\nCe fichier existe d\xc3\xa9j\xc3\xa0 et a \xc3\xa9t\xc3\xa9 conserv\xc3\xa9.");
  // The literal is split after \xa9 because a hex escape takes in every hex digit that follows,
  // and the c of "chou" is one.
  EXPECT_EQ(FileLine(french, jobs, 1), "[2/2] /in/b.avi:\nLa conversion de ce fichier a \xc3\xa9" "chou\xc3\xa9.");
}

TEST(FileLine, ShowsNamesAndTheEncodersWordsWithoutTricks) {
  const TextLookup english = DeliveredTexts("English");
  // A right-to-left override (U+202E) and a clear-screen sequence in the name. The source path is
  // used again in the encoder's words below, so the name has to come out escaped in both places.
  Job job = MakeJob("clip\xe2\x80\xae" "4pm\x1b[2J", JobOutcome::Failed);
  job.failure = Failure{FailureKind::EncoderFailed, job.source + ": Invalid data \\ \x1b]0;title\x07"};
  const std::string line = FileLine(english, {job}, 0);
  EXPECT_EQ(line, "[1/1] /in/clip\\u202e4pm\\x1b[2J.avi:\n" + english.GetText(kKeyConvertFailed) + " " +
                      english.GetText(kKeyEncoderFailed) +
                      " (/in/clip\\u202e4pm\\x1b[2J.avi: Invalid data \\\\ \\x1b]0;title\\x07)");
  EXPECT_EQ(line.find('\x1b'), std::string::npos);
}

// The arguments of one BarLine call and its result: remaining is in seconds, width counts the
// characters between the brackets.
struct BarCase {
  double position, total;
  std::size_t finished, count;
  std::int32_t remaining;
  std::size_t width;
  std::string expected;
};

// GoogleTest finds this by the type's namespace and uses it to describe a failing case; without it
// the struct would be printed as raw bytes.
void PrintTo(const BarCase& c, std::ostream* out) {
  *out << c.position << " of " << c.total << ", " << c.finished << "/" << c.count << ", " << c.remaining
       << " s left, width " << c.width;
}

const std::string kDashes30(30, '-');
const std::string kHashes30(30, '#');

// Both the bar and the percentage are cut, not rounded: 99.9 of 100 at width 10 gives nine marks
// and 99%, so a full bar waits for the end. 3 of 4 at width 1 gives 0.75 of a mark, which is none.
// 3725 seconds is 1 hour, 2 minutes and 5 seconds, while 100000 is more than a day and loses its
// clock form.
const BarCase kBars[] = {
    {0, 100, 0, 8, 0, 30, "[" + kDashes30 + "]   0%  0/8  00:00:00 left"},
    {45, 100, 3, 8, 65, 20, "[#########-----------]  45%  3/8  00:01:05 left"},
    {50, 100, 1, 2, 3725, 30, "[" + std::string(15, '#') + std::string(15, '-') + "]  50%  1/2  01:02:05 left"},
    {99.9, 100, 7, 8, 1, 10, "[#########-]  99%  7/8  00:00:01 left"},
    {100, 100, 8, 8, 0, 10, "[##########] 100%  8/8  00:00:00 left"},
    // A position past the total (durations are cut to whole seconds) shows a full bar.
    {130, 100, 8, 8, 0, 30, "[" + kHashes30 + "] 100%  8/8  00:00:00 left"},
    {-4, 100, 0, 3, 0, 10, "[----------]   0%  0/3  00:00:00 left"},
    // Files whose duration is unknown: nothing to measure against.
    {12, 0, 0, 1, 0, 10, "[----------]   0%  0/1  00:00:00 left"},
    {5, 100, 0, 12, 100000, 10, "[----------]   5%  0/12  >24 hours left"},
    {3, 4, 0, 1, 0, 1, "[-]  75%  0/1  00:00:00 left"},
};

class BarLines : public ::testing::TestWithParam<BarCase> {};

TEST_P(BarLines, ShowTheWholeBatch) {
  const BarCase& c = GetParam();
  EXPECT_EQ(BarLine(c.position, c.total, c.finished, c.count, c.remaining, c.width), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, BarLines, ::testing::ValuesIn(kBars));

TEST(BarLine, IsThirtyCharactersOfBarByDefault) {
  // A quarter of 30 is 7.5, cut to seven marks.
  EXPECT_EQ(BarLine(10, 40, 0, 3, 40), "[#######-----------------------]  25%  0/3  00:00:40 left");
}

TEST(BarLine, NeverWrapsOrEndsALine) {
  // The steps run past the total of 100, so the clamped positions are covered as well.
  for (double position = 0; position <= 120; position += 0.7) {
    const std::string line = BarLine(position, 100, 1, 4, 59);
    EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_EQ(line.find('\r'), std::string::npos);
    // The percentage is padded to three places, so the line is as long at 0% as at 100% and a
    // redraw covers the one before.
    EXPECT_EQ(line.size(), BarLine(0, 100, 1, 4, 59).size()) << "the bar keeps its width at " << position;
  }
}

TEST(TerminalName, ControlCharactersAndBrokenBytesAreShownEscaped) {
  EXPECT_EQ(TerminalName("/in/clip.avi"), "/in/clip.avi");
  EXPECT_EQ(TerminalName("/in/caf\xc3\xa9 \xd0\x9a.avi"), "/in/caf\xc3\xa9 \xd0\x9a.avi");
  EXPECT_EQ(TerminalName("a\x1b]0;title\x07\x1b[2Jb"), "a\\x1b]0;title\\x07\\x1b[2Jb");
  EXPECT_EQ(TerminalName("new\nline\ttab\x7f"), "new\\x0aline\\x09tab\\x7f");
  EXPECT_EQ(TerminalName("bad\xff\xfe.avi"), "bad\\xff\\xfe.avi");
  // C2 9B is valid UTF-8 for the control character U+009B, yet it is shown as two byte escapes.
  EXPECT_EQ(TerminalName("c1\xc2\x9b"), "c1\\xc2\\x9b");
}

// Reads a shown name back into its bytes: "\\" is a backslash, "\xHH" a
// byte, "\uHHHH" a character; nothing when the escapes do not read.
std::optional<std::string> ReadBack(const std::string& shown) {
  std::string bytes;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    if (shown[i] != '\\') {
      bytes += shown[i];
      continue;
    }
    // A backslash at the very end gets '\0' as its kind, hence no digits, and is refused below.
    const char kind = i + 1 < shown.size() ? shown[i + 1] : '\0';
    const std::size_t digits = kind == 'x' ? 2 : kind == 'u' ? 4 : 0;
    // Has to come before the digit check, which would refuse a doubled backslash for having no
    // digits.
    if (kind == '\\') {
      bytes += '\\';
      ++i;
      continue;
    }
    if (digits == 0 || i + 2 + digits > shown.size()) return std::nullopt;
    const unsigned long value = std::stoul(shown.substr(i + 2, digits), nullptr, 16);
    bytes += kind == 'x' ? std::string(1, static_cast<char>(value)) : EncodeUtf8(static_cast<char32_t>(value));
    // Stops on the last digit, as the loop's own step moves past it: for \x1b that is 3 and then
    // 1, four characters in all.
    i += 1 + digits;
  }
  return bytes;
}

// The first field becomes part of the test's name, so it may hold only letters, digits and
// underscores.
struct TerminalNameCase {
  const char* what;
  std::string name;
  std::string shown;
};

void PrintTo(const TerminalNameCase& c, std::ostream* out) { *out << c.what; }

class TerminalNames : public ::testing::TestWithParam<TerminalNameCase> {};

TEST_P(TerminalNames, AreShownWithoutTricksAndReadBackAsTheName) {
  const TerminalNameCase& c = GetParam();
  EXPECT_EQ(TerminalName(c.name), c.shown);
  // Holds only if backslashes in a name are doubled; otherwise a real escape character and a name
  // that spells out \x1b would be shown the same.
  EXPECT_EQ(ReadBack(TerminalName(c.name)), c.name) << "the shown name reads back as another";
}

INSTANTIATE_TEST_SUITE_P(
    Names, TerminalNames,
    ::testing::Values(
        TerminalNameCase{"Plain", "/in/clip.avi", "/in/clip.avi"},
        TerminalNameCase{"Utf8", "/in/caf\xc3\xa9 \xd0\x9a \xd8\xb9\xd8\xb1\xd8\xa8\xd9\x8a.avi",
                         "/in/caf\xc3\xa9 \xd0\x9a \xd8\xb9\xd8\xb1\xd8\xa8\xd9\x8a.avi"},
        TerminalNameCase{"Escape", "a\x1b[2Jb", "a\\x1b[2Jb"},
        TerminalNameCase{"Backslash", "back\\slash", "back\\\\slash"},
        TerminalNameCase{"EscapeSpelledOut", "a\\x1b[2Jb", "a\\\\x1b[2Jb"},
        TerminalNameCase{"BidiSpelledOut", "a\\u202eb", "a\\\\u202eb"},
        TerminalNameCase{"RightToLeftOverride", "clip\xe2\x80\xae" "4pm.exe", "clip\\u202e4pm.exe"},
        TerminalNameCase{"LeftToRightEmbedding", "a\xe2\x80\xaa" "b", "a\\u202ab"},
        TerminalNameCase{"RightToLeftEmbedding", "a\xe2\x80\xab" "b", "a\\u202bb"},
        TerminalNameCase{"PopDirectionalFormatting", "a\xe2\x80\xac" "b", "a\\u202cb"},
        TerminalNameCase{"LeftToRightOverride", "a\xe2\x80\xad" "b", "a\\u202db"},
        TerminalNameCase{"LeftToRightIsolate", "a\xe2\x81\xa6" "b", "a\\u2066b"},
        TerminalNameCase{"RightToLeftIsolate", "a\xe2\x81\xa7" "b", "a\\u2067b"},
        TerminalNameCase{"FirstStrongIsolate", "a\xe2\x81\xa8" "b", "a\\u2068b"},
        TerminalNameCase{"PopDirectionalIsolate", "a\xe2\x81\xa9" "b", "a\\u2069b"},
        TerminalNameCase{"LeftToRightMark", "a\xe2\x80\x8e" "b", "a\\u200eb"},
        TerminalNameCase{"RightToLeftMark", "a\xe2\x80\x8f" "b", "a\\u200fb"},
        TerminalNameCase{"ArabicLetterMark", "a\xd8\x9c" "b", "a\\u061cb"},
        // Beside the controls: a joiner and the characters just outside the ranges stay.
        TerminalNameCase{"Neighbours", "\xe2\x80\x8d\xe2\x80\xa9\xe2\x80\xaf\xe2\x81\xa5\xe2\x81\xaa\xd8\x9b",
                         "\xe2\x80\x8d\xe2\x80\xa9\xe2\x80\xaf\xe2\x81\xa5\xe2\x81\xaa\xd8\x9b"},
        TerminalNameCase{"BrokenBytes", "bad\xff\xe2\x80.avi", "bad\\xff\\xe2\\x80.avi"},
        TerminalNameCase{"C1Control", "c1\xc2\x9b", "c1\\xc2\\x9b"},
        TerminalNameCase{"Everything", "\\\xe2\x80\xae\x1b\xff\\x1b", "\\\\\\u202e\\x1b\\xff\\\\x1b"}),
    [](const ::testing::TestParamInfo<TerminalNameCase>& info) { return info.param.what; });

TEST(FittingBarLine, NeverWrapsAndNarrowsTheBarFirst) {
  const std::string wide = BarLine(5, 10, 1, 2, 65, 30);
  // Zero columns sets no limit, and a wide terminal does not stretch the bar beyond the width of
  // 30.
  EXPECT_EQ(FittingBarLine(5, 10, 1, 2, 65, 0), wide);
  EXPECT_EQ(FittingBarLine(5, 10, 1, 2, 65, 200), wide);
  for (std::size_t columns : {80u, 50u, 40u, 30u, 10u, 1u}) {
    const std::string line = FittingBarLine(5, 10, 1, 2, 65, columns);
    // Strictly less, so the last column stays free. With one column only an empty line can pass.
    EXPECT_LT(line.size(), columns) << columns;
  }
  // The line without its bar takes 27 characters, so 50 columns leave 49 - 27 = 22 for the bar.
  EXPECT_EQ(FittingBarLine(5, 10, 1, 2, 65, 50), BarLine(5, 10, 1, 2, 65, 49 - BarLine(5, 10, 1, 2, 65, 0).size()));
}

}  // namespace
}  // namespace vantreo::test
