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
#include "ui/command_line/console_report.h"

namespace vantreo::test {
namespace {

// Checks the strings the command line puts on the console, by comparing what the report functions
// return with expected text; no command or runner is started. MakeJob builds finished or pending
// jobs whose source and output paths follow from one short name, and FileLine turns such a list
// and an index into a message. BarLine is driven by a table of positions, counts and widths.
// FittingBarLine is then held against BarLine itself, so a change in the bar's layout shows first
// in the table.
Job MakeJob(const std::string& name, JobOutcome outcome, std::optional<StopReason> problem = std::nullopt) {
  Job job;
  job.source = "/in/" + name + ".avi";
  job.output = "/out/" + name + ".mp4";
  job.outcome = outcome;
  job.problem = problem;
  return job;
}

// A kept file and an output that is a folder are named by the output path; the other failures are
// named by the source path.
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
  std::vector<Job> jobs;
  for (const FileLineCase& c : cases) jobs.push_back(c.job);

  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].what);
    // The count is written out, so adding or removing a case means changing the 7 too. Index 1
    // gives "[2/7] ".
    const std::string head = "[" + std::to_string(i + 1) + "/7] ";
    std::string expected;
    if (jobs[i].outcome == JobOutcome::Converted)
      expected = head + jobs[i].source + " -> " + jobs[i].output;
    else if (jobs[i].outcome == JobOutcome::Pending)
      expected = head + jobs[i].source;
    else
      expected = head + cases[i].path + ":\n" + texts.GetText(cases[i].key);
    EXPECT_EQ(FileLine(texts, jobs, i), expected);
    // Both sides above take the text from the same lookup, so an empty text would match itself;
    // this catches it.
    if (cases[i].key) {
      EXPECT_FALSE(texts.GetText(cases[i].key).empty()) << cases[i].key;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, FileLines, ::testing::Values("English", kFrenchName));

TEST(FileLine, SpeaksTheInterfaceLanguage) {
  const TextLookup french = DeliveredTexts(kFrenchName);
  const std::vector<Job> jobs = {MakeJob("a", JobOutcome::Skipped), MakeJob("b", JobOutcome::Failed)};
  EXPECT_EQ(FileLine(french, jobs, 0), "[1/2] /out/a.mp4:\nCe fichier existe d\xc3\xa9j\xc3\xa0 et a \xc3\xa9t\xc3\xa9 conserv\xc3\xa9.");
  // The literal is split after \xa9 because a hex escape swallows every hex digit that follows,
  // and the c of the next word is one.
  EXPECT_EQ(FileLine(french, jobs, 1), "[2/2] /in/b.avi:\nLa conversion de ce fichier a \xc3\xa9" "chou\xc3\xa9.");
}

struct BarCase {
  double position, total;
  std::size_t finished, count;
  std::int32_t remaining;
  std::size_t width;
  std::string expected;
};

// GoogleTest finds this by the argument's namespace, so it has to stay beside BarCase; otherwise a
// failing case may be printed as raw bytes.
void PrintTo(const BarCase& c, std::ostream* out) {
  *out << c.position << " of " << c.total << ", " << c.finished << "/" << c.count << ", " << c.remaining
       << " s left, width " << c.width;
}

// These strings must stay above kBars, which reads them while it is itself initialized; within a
// file that happens in order of definition.
const std::string kDashes30(30, '-');
const std::string kHashes30(30, '#');

// Filled cells and percent are both cut, not rounded: 99.9 of 100 at width 10 gives 9 cells and
// 99%. From 3725 seconds comes 01:02:05, while 100000 seconds exceed a day's 86400.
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
  // 10 of 40 is a quarter, and a quarter of 30 cells is 7.5, cut to 7.
  EXPECT_EQ(BarLine(10, 40, 0, 3, 40), "[#######-----------------------]  25%  0/3  00:00:40 left");
}

TEST(BarLine, NeverWrapsOrEndsALine) {
  // Steps of 0.7 reach fractional positions and run on past the total of 100.
  for (double position = 0; position <= 120; position += 0.7) {
    const std::string line = BarLine(position, 100, 1, 4, 59);
    EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_EQ(line.find('\r'), std::string::npos);
    EXPECT_EQ(line.size(), BarLine(0, 100, 1, 4, 59).size()) << "the bar keeps its width at " << position;
  }
}

TEST(TerminalName, ControlCharactersAndBrokenBytesAreShownEscaped) {
  EXPECT_EQ(TerminalName("/in/clip.avi"), "/in/clip.avi");
  EXPECT_EQ(TerminalName("/in/caf\xc3\xa9 \xd0\x9a.avi"), "/in/caf\xc3\xa9 \xd0\x9a.avi");
  EXPECT_EQ(TerminalName("a\x1b]0;title\x07\x1b[2Jb"), "a\\x1b]0;title\\x07\\x1b[2Jb");
  EXPECT_EQ(TerminalName("new\nline\ttab\x7f"), "new\\x0aline\\x09tab\\x7f");
  EXPECT_EQ(TerminalName("bad\xff\xfe.avi"), "bad\\xff\\xfe.avi");
  // The two bytes are valid UTF-8, but for the control character U+009B, so they are escaped one
  // by one.
  EXPECT_EQ(TerminalName("c1\xc2\x9b"), "c1\\xc2\\x9b");
}

TEST(FittingBarLine, NeverWrapsAndNarrowsTheBarFirst) {
  const std::string wide = BarLine(5, 10, 1, 2, 65, 30);
  EXPECT_EQ(FittingBarLine(5, 10, 1, 2, 65, 0), wide);
  EXPECT_EQ(FittingBarLine(5, 10, 1, 2, 65, 200), wide);
  for (std::size_t columns : {80u, 50u, 40u, 30u, 10u, 1u}) {
    // The line has to be shorter than the terminal, not just as long, so at 1 column only an empty
    // line passes.
    const std::string line = FittingBarLine(5, 10, 1, 2, 65, columns);
    EXPECT_LT(line.size(), columns) << columns;
  }
  // The frame without a bar takes 27 characters. Of 50 columns 49 may be used, which leaves 22 for
  // the bar.
  EXPECT_EQ(FittingBarLine(5, 10, 1, 2, 65, 50), BarLine(5, 10, 1, 2, 65, 49 - BarLine(5, 10, 1, 2, 65, 0).size()));
}

}  // namespace
}  // namespace vantreo::test
