// The batch log: its file names, the pruning to the newest logs, the way it
// shows commands and reports, and the log a whole batch on fake runners
// writes, including a batch whose log cannot be written.

#include "core/batch/batch_log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "batch_fixture.h"
#include "core/batch/log_files.h"
#include "core/files/new_file.h"

namespace vantreo::test {
namespace {

namespace fs = std::filesystem;
using std::chrono::system_clock;

// 2026-12-18 10:55:03.123 UTC.
const system_clock::time_point kTime = system_clock::time_point(std::chrono::milliseconds(1797591303123));

// Directory iteration gives no fixed order, so the names are sorted. Batch log names sort by time,
// so among such names front() is the oldest log and back() the newest. Folders are listed like
// files.
std::vector<std::string> NamesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The optional last argument counts from 0 and shows only from 1 on, as one more than its value: 1
// gives "-2". An empty process id takes its hyphen away with it.
TEST(BatchLogName, SaysWhenAndWhichProgram) {
  EXPECT_EQ(BatchLogName(kTime, "4242"), "batch-20261218T105503.123Z-4242.log");
  EXPECT_EQ(BatchLogName(kTime, "4242", 1), "batch-20261218T105503.123Z-4242-2.log");
  EXPECT_EQ(BatchLogName(kTime, ""), "batch-20261218T105503.123Z.log");
  EXPECT_EQ(BatchLogName(system_clock::time_point{}, "7"), "batch-19700101T000000.000Z-7.log");
  EXPECT_EQ(UtcText(kTime), "2026-12-18 10:55:03.123 UTC");
}

TEST(BatchLogName, SortsByTime) {
  // The steps carry into different fields of the name: 57 seconds turn 10:55:03 into 10:56:00, 14
  // hours pass midnight into the 19th, and 14 days reach 1 January 2027. A field without leading
  // zeros or in the wrong place would break the order.
  const std::vector<system_clock::time_point> times = {
      kTime, kTime + std::chrono::milliseconds(1), kTime + std::chrono::seconds(57),
      kTime + std::chrono::hours(14), kTime + std::chrono::days(14)};
  std::vector<std::string> names;
  // A longer process id on the earlier time must not change the order.
  for (std::size_t i = 0; i < times.size(); ++i) names.push_back(BatchLogName(times[i], i % 2 ? "9" : "123456"));
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
}

// The whole name has to match, case included. The process id may be missing together with its
// hyphen, but a hyphen must be followed by digits: "Z.log" passes, while "Z-.log" and "Z-42a.log"
// do not.
TEST(BatchLogName, OnlyItsOwnFormIsALog) {
  const struct {
    const char* name;
    bool log;
  } cases[] = {
      {"batch-20261218T105503.123Z-4242.log", true},
      {"batch-20261218T105503.123Z-4242-2.log", true},
      {"batch-20261218T105503.123Z.log", true},
      {"batch-20261218T105503.123Z-.log", false},
      {"batch-20261218T105503.123Z-42a.log", false},
      {"batch-20261218T105503.123-4242.log", false},
      {"batch-2026121xT105503.123Z-4242.log", false},
      {"batch-20261218T105503.123Z-4242.log.bak", false},
      {"Batch-20261218T105503.123Z-4242.log", false},
      {"notes.log", false},
      {"batch-.log", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsBatchLogName(c.name), c.log) << c.name;
}

// Pruning goes by the time in the name and touches only regular files whose name has the form of a
// batch log. Whatever else lies in the folder stays and takes none of the 20 places.
TEST(PruneBatchLogs, KeepsTheNewestLogsAndEverythingElse) {
  TempFolder folder;
  std::vector<std::string> logs;
  // Made newest first, so that neither the order of making nor the file times decide.
  for (int i = 22; i >= 0; --i) {
    // Inserting at the front leaves logs sorted oldest first, with minute 0 at index 0, although
    // the files are made from minute 22 down.
    logs.insert(logs.begin(), BatchLogName(kTime + std::chrono::minutes(i), std::to_string(100 - i)));
    WriteFile((folder.path() / logs.front()).string(), "log");
  }
  WriteFile((folder.path() / "notes.txt").string(), "mine");
  WriteFile((folder.path() / "batch-old.log").string(), "not a log of ours");
  // A folder named like a log, and older than all of them: it would be the first to go if pruning
  // looked at names alone.
  fs::create_directory(folder.path() / BatchLogName(kTime - std::chrono::hours(1), "1"));
  PruneBatchLogs(folder.path().string() + "/", 20);
  // Of the 23 logs the 20 newest stay, so minutes 0, 1 and 2 are gone.
  std::vector<std::string> expected(logs.begin() + 3, logs.end());
  expected.push_back("batch-old.log");
  expected.push_back(BatchLogName(kTime - std::chrono::hours(1), "1"));
  expected.push_back("notes.txt");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(NamesIn(folder.path()), expected);
}

TEST(CreateBatchLog, MakesTheFoldersForTheUserAloneAndPrunesToTwenty) {
  TempFolder folder;
  const fs::path logs = folder.path() / "state/vantreo/logs";
  const std::optional<NewBatchLog> first = CreateBatchLog(logs.string() + "/", kTime);
  ASSERT_TRUE(first.has_value());
  // The first log of a given time carries no number after the process id.
  EXPECT_EQ(first->path, logs.string() + "/" + BatchLogName(kTime, OwnProcessId()));
  EXPECT_TRUE(fs::is_regular_file(first->path));
  // Each folder made on the way has to be closed to others, not just the last one. The mask leaves
  // the permission bits of owner, group and others, so a set-group-ID bit taken over from the
  // parent folder does not matter.
  for (const fs::path& made : {folder.path() / "state", folder.path() / "state/vantreo", logs})
    EXPECT_EQ(fs::status(made).permissions() & fs::perms::all, fs::perms::owner_all) << made;

  // The same time again: the name is never shared.
  const std::optional<NewBatchLog> second = CreateBatchLog(logs.string() + "/", kTime);
  ASSERT_TRUE(second.has_value());
  EXPECT_NE(second->path, first->path);
  EXPECT_TRUE(IsBatchLogName(fs::path(second->path).filename().string()));

  // These are written directly, so nothing is pruned until the next CreateBatchLog call. By then
  // there are 2 + 20 logs, and the third makes 23.
  for (int i = 1; i <= 20; ++i) WriteFile((logs / BatchLogName(kTime - std::chrono::hours(i), "1")).string(), "old");
  const std::optional<NewBatchLog> third = CreateBatchLog(logs.string() + "/", kTime + std::chrono::seconds(1));
  ASSERT_TRUE(third.has_value());
  const std::vector<std::string> left = NamesIn(logs);
  EXPECT_EQ(left.size(), kKeptBatchLogs);
  EXPECT_EQ(left.back(), fs::path(third->path).filename().string());
  // The new log counts among the twenty: three made here and 17 old ones remain, so the oldest
  // left is 17 hours back and those of 18 to 20 hours are gone.
  EXPECT_EQ(left.front(), BatchLogName(kTime - std::chrono::hours(17), "1"));
}

// Both ways of failing give an empty optional, not an exception: a regular file standing where a
// folder is needed, and an empty folder name, which must not fall back to the current folder.
TEST(CreateBatchLog, NothingWhereNoFolderCanBe) {
  TempFolder folder;
  WriteFile((folder.path() / "state").string(), "a file, not a folder");
  EXPECT_FALSE(CreateBatchLog((folder.path() / "state/vantreo/logs/").string(), kTime).has_value());
  EXPECT_FALSE(CreateBatchLog("", kTime).has_value());
}

// A carriage return inside a line means the encoder wrote over its own progress, so only the last
// state of that line is kept. The one in "\r\n" is part of the line end and must not leave an
// empty line behind.
TEST(ReportTail, KeepsTheLastLinesWorthReading) {
  const struct {
    const char* name;
    std::string report;
    std::size_t count;
    std::vector<std::string> tail;
  } cases[] = {
      {"plain lines", "a\nb\nc\n", 2, {"b", "c"}},
      {"fewer lines than asked", "a\nb", 5, {"a", "b"}},
      {"blank lines left out", "a\n\n  \nb\r\n", 5, {"a", "b"}},
      {"progress lines on carriage returns, the last kept",
       "Input #0\nframe=  1 fps=0 time=00:00:01.00 bitrate=1kbits/s\rframe=  2 fps=0 time=00:00:02.00 "
       "bitrate=1kbits/s\r\n/out/x.mp4: No space left on device\nConversion failed!\n",
       5,
       {"Input #0", "frame=  2 fps=0 time=00:00:02.00 bitrate=1kbits/s", "/out/x.mp4: No space left on device",
        "Conversion failed!"}},
      {"an empty report", "", 5, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(ReportTail(c.report, c.count), c.tail) << c.name;
}

// Quotes and backslashes get a backslash, control bytes and bytes that are not valid UTF-8 become
// \x and two hex digits, and valid UTF-8 stays readable. Doubling the backslash keeps a name that
// really contains \x41 from reading back as the letter A.
TEST(QuotedText, ReadsBackAsExactlyItsBytes) {
  const struct {
    std::string bytes;
    std::string shown;
  } cases[] = {
      {"/in/a b.avi", "\"/in/a b.avi\""},
      {"", "\"\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"C:\\x41", "\"C:\\\\x41\""},
      {"two\nlines\ttab", "\"two\\x0alines\\x09tab\""},
      {"caf\xc3\xa9", "\"caf\xc3\xa9\""},
      {"bad\xe9name", "\"bad\\xe9name\""},
  };
  for (const auto& c : cases) EXPECT_EQ(QuotedText(c.bytes), c.shown) << c.shown;
  // Each argument has its own line, and the last one ends without a line break, which is why the
  // checks below add "\n" themselves.
  EXPECT_EQ(CommandLines(CommandLine{"ffmpeg", {"-i", "a b"}}, "  "), "  \"ffmpeg\"\n  \"-i\"\n  \"a b\"");
}

// The log folder lies under "state", which the fixture does not make. A test can therefore tell
// from "state" whether a log was begun, or put a file there to make logging fail.
class BatchLogRun : public BatchFixture {
 protected:
  std::string LogFolder() const { return (folder.path() / "state/vantreo/logs").string() + "/"; }
  // Some tests call this while the batch is still running, so they also require that entries reach
  // the file at once and not only at the end. A missing file fails the test but yields an empty
  // text, so the remaining checks still run.
  std::string LogText() const {
    const std::optional<std::string> text = FileBytes(batch.LogPath());
    EXPECT_TRUE(text.has_value()) << batch.LogPath();
    return text.value_or("");
  }
  static bool Holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
};

TEST_F(BatchLogRun, HoldsTheCommandsAndEachFilesOutcomeWithItsReport) {
  // The quotes in the second name carry QuotedText's escaping through a whole log.
  const std::string good = MakeSource("good.avi"), bad = MakeSource("no \"video\".avi");
  BatchRequest request = Request({good, bad});
  // With FailFile an unreadable source fails alone and the batch goes on to encode the others.
  request.sourceProblems = SourceProblems::FailFile;
  request.logFolder = LogFolder();
  batch.StartBatch(request);
  ASSERT_NO_FATAL_FAILURE(CompleteInfo());
  ASSERT_NO_FATAL_FAILURE(CompleteInfo(InfoReport("text_renamed")));
  // The command is taken from the run because its last argument is a temporary output with a
  // random part in its path, which the test cannot work out beforehand.
  const CommandLine encoding = runners.commands.back();
  runners.Complete("Input #0, avi\nframe=  9 time=00:00:05.00 bitrate=1kbits/s\r\n/out: Broken pipe\n"
                   "Conversion failed!\n",
                   1);
  ASSERT_EQ(listener.log.back(), "finished Failed,Failed");

  ASSERT_FALSE(batch.LogPath().empty());
  EXPECT_EQ(fs::path(batch.LogPath()).parent_path().string() + "/", LogFolder());
  const std::string text = LogText();
  SCOPED_TRACE(text);
  EXPECT_TRUE(Holds(text, "[1/2] " + QuotedText(good) + " -> " + QuotedText(Output("good"))));
  EXPECT_TRUE(Holds(text, "[2/2] " + QuotedText(bad) + " -> "));
  EXPECT_TRUE(Holds(text, "[1/2] information run:\n" + CommandLines(BuildInfoCommand(good), "  ") + "\n"));
  EXPECT_TRUE(Holds(text, "[2/2] information run ended with exit status 1\n"));
  EXPECT_TRUE(Holds(text, "[1/2] encoding run:\n" + CommandLines(encoding, "  ") + "\n"));
  // What the encoder said of the source it could not read, then the end of its report.
  EXPECT_TRUE(Holds(text, "[2/2] failed (unreadable_source)\n  encoder said: /home/user/Videos/text_renamed.avi: "
                          "Invalid data found when processing input\n  last lines of its report:\n"));
  EXPECT_TRUE(Holds(text, "  | /home/user/Videos/text_renamed.avi: Invalid data found when processing input\n"));
  // The line quoted as the encoder's words is the one that names the cause, not the closing
  // "Conversion failed!".
  EXPECT_TRUE(Holds(text, "[1/2] failed (encoding_failed)\n  encoder said: /out: Broken pipe\n"
                          "  last lines of its report:\n  | Input #0, avi\n"
                          "  | frame=  9 time=00:00:05.00 bitrate=1kbits/s\n  | /out: Broken pipe\n"
                          "  | Conversion failed!\n"));
  EXPECT_TRUE(text.ends_with("Finished: 0 converted, 2 failed, 0 kept\n"));
}

// One Batch object runs several batches in turn, and LogPath() follows the latest one.
TEST_F(BatchLogRun, SaysHowABatchEndedEarly) {
  const std::string a = MakeSource("a.avi");
  BatchRequest request = Request({a});
  request.logFolder = LogFolder();

  batch.StartBatch(request);
  batch.Cancel();
  EXPECT_TRUE(LogText().ends_with("Cancelled: 0 of 1 files converted\n"));

  // This request leaves sourceProblems at its default, under which one unreadable source stops the
  // whole batch.
  batch.StartBatch(request);
  ASSERT_NO_FATAL_FAILURE(CompleteInfo(InfoReport("text_renamed")));
  EXPECT_TRUE(Holds(LogText(), "[1/1] stops the batch (unreadable_source)\n  last lines of its report:\n"));
  EXPECT_TRUE(Holds(LogText(), "Stopped (unreadable_source): " + QuotedText(a) + "\n"));

  // The fake runner now refuses to start a command. The NotFound part supplies the second logged
  // line: the program, the folder searched first and the PATH.
  runners.refuse = CommandError{"The program was not found.", "runner", 2,
                                CommandError::NotFound{"ffmpeg", "/opt/vantreo", "/usr/bin:/bin"}};
  batch.StartBatch(request);
  EXPECT_TRUE(Holds(LogText(), "the command could not be started: The program was not found. (runner, 2)\n"
                               "  \"ffmpeg\" is neither in \"/opt/vantreo\" nor on PATH \"/usr/bin:/bin\"\n"));
  // Each batch begun has its own log, even if two start within the same millisecond, since a name
  // already taken gets a number.
  EXPECT_EQ(NamesIn(LogFolder()).size(), 3u);

  // A batch that stops before it begins has no log, and names none.
  batch.StartBatch(Request({}));
  // The path of the batch before must not linger here.
  EXPECT_EQ(batch.LogPath(), "");
}

TEST_F(BatchLogRun, TheQuestionAboutUnreadableFilesAndItsAnswerReachTheLogAndTheListener) {
  const std::string a = MakeSource("a.avi"), b = MakeSource("b.avi");
  // The listener gives this answer from inside the question's event, so the batch has to cope with
  // being called back before its own call returns.
  listener.convertOthers = {true};
  BatchRequest request = Request({a, b});
  request.sourceProblems = SourceProblems::AskAboutUnreadable;
  request.logFolder = LogFolder();
  batch.StartBatch(request);
  ASSERT_NO_FATAL_FAILURE(CompleteInfo());
  ASSERT_NO_FATAL_FAILURE(CompleteInfo(InfoReport("text_renamed")));
  ASSERT_NO_FATAL_FAILURE(CompleteEncoding());
  // The question comes once both information runs have ended, and no encoding starts before the
  // answer. The listener counts jobs from 0 and the log from 1, so job 1 here is [2/2] there.
  EXPECT_EQ(listener.log, (std::vector<std::string>{"started", "unreadable " + b, "refused 1 UnreadableSource",
                                                    "encoding 0", "ended 0 Converted", "finished Converted,Failed"}));
  const std::string text = LogText();
  EXPECT_TRUE(Holds(text, "asks whether to convert the others without the files the encoder cannot read:\n  " +
                              QuotedText(b) + "\n"))
      << text;
  EXPECT_TRUE(Holds(text, "[2/2] failed (unreadable_source)\n")) << text;
}

// A regular file named "state" keeps the log folder from being made. The batch then runs without a
// log, with the same events and the same output as ever, and an empty LogPath() is the only sign.
TEST_F(BatchLogRun, ALogThatCannotBeWrittenChangesNothingElse) {
  const std::string a = MakeSource("a.avi");
  WriteFile((folder.path() / "state").string(), "a file where the state folder should be");
  BatchRequest request = Request({a});
  request.logFolder = LogFolder();
  batch.StartBatch(request);
  ASSERT_NO_FATAL_FAILURE(CompleteInfo());
  ASSERT_NO_FATAL_FAILURE(CompleteEncoding());
  EXPECT_EQ(listener.log, (std::vector<std::string>{"started", "encoding 0", "ended 0 Converted", "finished Converted"}));
  EXPECT_EQ(batch.LogPath(), "");
  EXPECT_EQ(FileBytes(Output("a")), EncodedFile("encoded"));
}

TEST_F(BatchLogRun, NoLogUnlessTheRequestNamesAFolder) {
  const std::string a = MakeSource("a.avi");
  Start({a});
  ASSERT_NO_FATAL_FAILURE(CompleteInfo());
  ASSERT_NO_FATAL_FAILURE(CompleteEncoding());
  EXPECT_EQ(batch.LogPath(), "");
  // The missing folder shows that nothing was even prepared for a log.
  EXPECT_FALSE(fs::exists(folder.path() / "state"));
}

TEST_F(BatchLogRun, AnOpenBatchWithALogNameAppendsToThatLogAndSaysWhatItKeptAtOnce) {
  const std::string a = MakeSource("a.avi"), b = MakeSource("b.avi");
  WriteFile(Output("b"), "earlier b");
  BatchRequest request = Request({}, ExistingOutputs::Keep);
  // An open batch may start without sources and waits for Add, where an ordinary one stops at
  // once. It finishes only after Close.
  request.open = true;
  request.logFolder = LogFolder();
  request.logName = "watch-test.log";
  batch.StartBatch(request);
  EXPECT_EQ(batch.LogPath(), LogFolder() + "watch-test.log");
  batch.Add(SourcesAt({a, b}));
  // The file whose output exists gets its information run too, so there are two to answer.
  ASSERT_NO_FATAL_FAILURE(CompleteInfoRuns(2));
  // Kept before the batch ends, which an open batch may never do.
  EXPECT_TRUE(Holds(LogText(), "[2/2] skipped (output_exists): " + QuotedText(Output("b")) + "\n")) << LogText();
  ASSERT_NO_FATAL_FAILURE(CompleteEncoding());
  batch.Close();
  ASSERT_EQ(listener.log.back(), "finished Converted,Skipped");
  const std::string first = LogText();
  EXPECT_TRUE(first.ends_with("Finished: 1 converted, 0 failed, 1 kept\n")) << first;

  // The next run of the watch goes on in the same log.
  batch.StartBatch(request);
  batch.Cancel();
  // A fixed log name makes the second run append, where batches without one would have left two
  // files.
  EXPECT_EQ(NamesIn(LogFolder()), std::vector<std::string>{"watch-test.log"});
  const std::string both = LogText();
  EXPECT_TRUE(both.starts_with(first)) << both;
  EXPECT_TRUE(both.ends_with("Cancelled: 0 of 0 files converted\n")) << both;
  // First and last match are the same place, so the line occurs once: what was logged at the
  // moment of skipping is not repeated when the batch finishes.
  EXPECT_EQ(both.find("skipped (output_exists)"), both.rfind("skipped (output_exists)")) << "kept twice";
}

TEST(LastingLog, IsSetAsideBySizeKeepingTheOlderParts) {
  TempFolder folder;
  const std::string logs = (folder.path() / "state/logs").string() + "/";
  std::optional<NewBatchLog> log = OpenLastingLog(logs, "watch.log");
  ASSERT_TRUE(log.has_value());
  const std::string path = log->path;
  EXPECT_EQ(path, logs + "watch.log");
  // Each call adds exactly 100 bytes and flushes them, so that the size on disk is current when
  // TurnLastingLog compares it with the limit of 250. The call may replace log->file, so the
  // handle is fetched anew for each write.
  const auto write = [&](char letter) {
    const std::string line(99, letter);
    ASSERT_EQ(std::fwrite((line + "\n").data(), 1, 100, log->file.get()), 100u);
    ASSERT_EQ(std::fflush(log->file.get()), 0);
    ASSERT_TRUE(TurnLastingLog(path, log->file, 250, 2));
  };
  const auto text = [](const std::string& file) { return FileBytes(file).value_or("<none>"); };
  for (const char letter : {'a', 'b'}) ASSERT_NO_FATAL_FAILURE(write(letter));
  EXPECT_EQ(NamesIn(logs), std::vector<std::string>{"watch.log"});
  // Past the size, the log is set aside and a new one begins.
  ASSERT_NO_FATAL_FAILURE(write('c'));
  const auto line = [](char letter) { return std::string(99, letter) + "\n"; };
  // After a and b the log holds 200 bytes and stays. The third line makes 300, past 250, and moves
  // all three together, so a part can exceed the limit by its last line.
  EXPECT_EQ(text(path + ".1"), line('a') + line('b') + line('c'));
  EXPECT_EQ(text(path), "");
  // Two more turns: d, e, f push the first part to ".2", then g, h, i push d, e, f there and the
  // first part is dropped.
  for (const char letter : {'d', 'e', 'f', 'g', 'h', 'i'}) ASSERT_NO_FATAL_FAILURE(write(letter));
  // At most two older parts: the oldest went.
  EXPECT_EQ(NamesIn(logs), (std::vector<std::string>{"watch.log", "watch.log.1", "watch.log.2"}));
  EXPECT_EQ(text(path + ".2").front(), 'd');
  EXPECT_EQ(text(path + ".1").front(), 'g');

  // Another run set the log aside: this one goes on in the new file.
  fs::rename(path, path + ".1");
  WriteFile(path, "");
  ASSERT_NO_FATAL_FAILURE(write('j'));
  ASSERT_NO_FATAL_FAILURE(write('k'));
  EXPECT_EQ(text(path), line('k'));
}

}  // namespace
}  // namespace vantreo::test
