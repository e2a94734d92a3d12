// "vantreo --watch" over fakes: one JSON stream for the whole watch whose
// index counts on as files are taken, the lines --convert prints, each
// outcome in the journal, --once and its statuses, a stop at the system's
// request, and a folder or a journal that cannot be used.

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "command_line_rig.h"
#include "core/batch/batch_messages.h"
#include "core/files/default_destination.h"
#include "core/watch/journal_record.h"
#include "support/watch_fakes.h"
#include "ui/command_line/watch_command.h"

namespace vantreo::test {
namespace {

namespace fs = std::filesystem;

// Drives a WatchCommand through a whole watch, with the encoder, the alarms, the folder events and
// the journal faked. A test lands files on disk, starts the watch, rings the alarms so that the
// files count as whole, completes the information runs and then ends the encodings. That order
// matters, since each step works on what the one before it has started. A file that lands after
// the start must also be told of through the fake events. Results are read back from the JSON
// stream, the console, the collected statuses and the journal's bytes.
class WatchCommandTest : public ::testing::Test, public ConvertRig {
 protected:
  // The closing slash lets a test append "trip/" or "0.avi" and get the same text as the paths
  // that Land returns.
  std::string Watched() const { return (folder.path() / "src").string() + "/"; }
  // A file that lands in the watched folder (the fake encoder never reads it).
  std::string Land(const std::string& relative) {
    const fs::path path = folder.path() / "src" / relative;
    // Makes src itself and folders below it, such as src/trip for "trip/b.avi"; folders that
    // already exist are no error.
    fs::create_directories(path.parent_path());
    // The stream is a temporary, so it is closed at the end of this statement and the bytes are on
    // disk before the path is returned.
    std::ofstream(path, std::ios::binary) << "a video of " << relative;
    return path.string();
  }
  WatchArguments Watch(bool once = false) const {
    WatchArguments arguments;
    arguments.folder = Watched();
    arguments.once = once;
    arguments.options.destination = Destination();
    arguments.options.jsonProgress = true;
    // With one job the encodings follow each other, so the order of file_started and file_finished
    // can be foretold.
    arguments.options.jobs = 1;
    return arguments;
  }
  void StartWatch(const WatchArguments& arguments) {
    // Set before the command is built, so that the state folder lies within the test's own folder;
    // the final 1 replaces a value the environment already has.
    setenv("XDG_STATE_HOME", (folder.path() / "state").c_str(), 1);
    WatchTimes times;
    times.stableFor = std::chrono::milliseconds(0);  // the fake alarms ring when the test says
    // A second call in one test replaces the earlier watch, which is destroyed after the new one
    // has been constructed. Statuses gather in one list, so a test that starts several watches
    // clears it in between.
    watch = std::make_unique<WatchCommand>(
        WatchCommandPorts{ConvertPorts{console, system, settings, runners, alarms, identities, outputs, output}, events,
                          journal},
        times, [this](int status) { statuses.push_back(status); });
    watch->Start(arguments);
  }
  // The files that waited are whole now.
  void Settle() { alarms.RingDueAlarms(); }
  // Ends the encoding runs as they come (the folder's order is the system's):
  // those of the sources named fail, the others write their file.
  void EndEncodings(const std::set<std::string>& failing = {}) {
    // The list is asked for anew after each ending, because ending one encoding can start the
    // next: with one job, b shows up here when a is done.
    for (std::vector<std::size_t> running = Encoding(); !running.empty(); running = Encoding()) {
      // The sources are compared as full paths, so the set must hold what Land returns and not
      // "b.avi".
      if (failing.count(InputOf(runners.commands[running.front()])))
        FailEncoding(running.front());
      else
        FinishEncoding(running.front());
    }
  }
  // The "event" of each JSON line, progress lines left out.
  std::vector<std::string> Events() const {
    std::vector<std::string> events;
    for (const std::string& line : PlainLines(output.written)) {
      // Nine is the length of "event":" with its quotes. In {"event":"file_queued", the key is
      // found at 1, the name starts at 10 and its closing quote is at 21, which leaves 11
      // characters.
      const std::size_t start = line.find("\"event\":\"") + 9;
      const std::string event = line.substr(start, line.find('"', start) - start);
      if (event != "progress") events.push_back(event);
    }
    return events;
  }

  FakeFolderEventsFactory events;
  // Declared before the journal files, which are built on it.
  FakeJournalDisk disk;
  FakeJournalFiles journal{disk};
  // Declared last and so destroyed first, while the fakes its ports were built from still exist.
  std::unique_ptr<WatchCommand> watch;
};

TEST_F(WatchCommandTest, OneStreamForTheWholeWatchWhoseIndexCountsOn) {
  const std::string a = Land("a.avi"), b = Land("trip/b.avi");
  // Not a video: the events expected below hold no file_queued for it.
  Land("notes.txt");
  StartWatch(Watch());
  EXPECT_EQ(PlainLines(console.written),
            std::vector<std::string>{FilledText(watch->texts(), "watchStarted", {Watched(), Destination()})});
  // A subfolder that exists at the start is watched as well, under its own path.
  EXPECT_EQ(events.watched, (std::vector<std::string>{Watched(), Watched() + "trip/"}));
  Settle();
  // One information run each for a and b. The macro ends the test when the helper fails, since a
  // fatal failure inside a helper leaves just the helper.
  ASSERT_NO_FATAL_FAILURE(CompleteInfo(GoodReport()));
  ASSERT_NO_FATAL_FAILURE(CompleteInfo(GoodReport()));
  EndEncodings();
  EXPECT_EQ(ReadFileText(Output("a")), EncodedFile("encoded"));
  EXPECT_EQ(ReadFileText(Destination() + "trip/b.mp4"), EncodedFile("encoded")) << "the output keeps its folder";

  // One that lands later joins the same batch, its index after theirs.
  const std::string c = Land("c.avi");
  // Writing the file does not wake the watch here; the fake events must report that it was closed.
  events.Tell({{FolderEvent::Kind::Closed, c}});
  Settle();
  ASSERT_NO_FATAL_FAILURE(CompleteInfo(GoodReport()));
  EndEncodings();
  EXPECT_TRUE(statuses.empty()) << "a watch goes on until it is stopped";

  EXPECT_EQ(Events(), (std::vector<std::string>{"watch_started", "file_queued", "file_queued", "file_started",
                                                "file_finished", "file_started", "file_finished", "file_queued",
                                                "file_started", "file_finished"}));
  const std::vector<std::string> lines = PlainLines(output.written);
  EXPECT_EQ(lines.front(), "{\"event\":\"watch_started\",\"folder\":\"" + Watched() + "\",\"destination\":\"" +
                               Destination() + "\",\"jobs\":1}");
  // The JSON index counts from 0, so c is 2 after a and b, while the console line below counts
  // from 1 and shows [3/3].
  EXPECT_NE(output.written.find("{\"event\":\"file_queued\",\"index\":2,\"source\":\"" + c + "\",\"output\":\"" +
                                Output("c") + "\"}\n"),
            std::string::npos)
      << output.written;
  EXPECT_EQ(PlainLines(console.written).back(), "[3/3] " + c + " -> " + Output("c"));

  // Stopped as the system asks: the closing line and watch_ended, with the status asked for.
  watch->Stop(143);
  EXPECT_EQ(statuses, std::vector<int>{143});
  EXPECT_EQ(PlainLines(console.written).back(), FilledText(watch->texts(), kKeyConvertStopped, {"3", "3"}));
  EXPECT_TRUE(PlainLines(output.written).back().starts_with(
      "{\"event\":\"watch_ended\",\"files\":3,\"converted\":3,\"failed\":0,\"skipped\":0,\"exit_status\":143,"));
}

TEST_F(WatchCommandTest, EachOutcomeGoesIntoTheJournal) {
  const std::string a = Land("a.avi"), b = Land("b.avi"), c = Land("c.avi");
  // An output that exists before the watch starts is what makes c end as skipped.
  std::ofstream(Output("c"), std::ios::binary) << "earlier c";
  StartWatch(Watch());
  Settle();
  for (int i = 0; i < 3; ++i) ASSERT_NO_FATAL_FAILURE(CompleteInfo(GoodReport()));
  EndEncodings({b});
  // Journal records name the source relative to the watched folder. The last outcome recorded for
  // a source wins, and a source with none gives an empty optional, which equals no outcome.
  const auto outcomeOf = [&](const std::string& source) {
    std::optional<JobOutcome> outcome;
    for (const JournalRecord& record : ReadJournalText(disk.bytes).records)
      if (record.source == source && record.kind == JournalRecord::Kind::Outcome) outcome = record.outcome;
    return outcome;
  };
  EXPECT_EQ(outcomeOf("a.avi"), JobOutcome::Converted);
  EXPECT_EQ(outcomeOf("b.avi"), JobOutcome::Failed);
  EXPECT_EQ(outcomeOf("c.avi"), JobOutcome::Skipped);
  EXPECT_EQ(ReadFileText(Output("c")), "earlier c");
  // The kept file is told of when it is kept: a watch has no end to wait for.
  EXPECT_NE(output.written.find("\"source\":\"" + c + "\",\"output\":\"" + Output("c") +
                                "\",\"copied\":[],\"outcome\":\"skipped\",\"reason\":\"output_exists\""),
            std::string::npos)
      << output.written;
}

// The fates belong to 0.avi, 1.avi and so on, by position; status is what the watch must end with.
struct OnceCase {
  const char* name;
  std::vector<Fate> fates;
  int status;
};

// The fixture already derives from testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would bring in a second Test base.
class WatchOnce : public WatchCommandTest, public ::testing::WithParamInterface<OnceCase> {};

TEST_P(WatchOnce, EndsOnceNothingIsLeftWithTheStatusOfAConversion) {
  // Keyed by full path, because the watch may take the files in another order than they were
  // landed.
  std::map<std::string, Fate> fates;
  std::set<std::string> failing;
  for (std::size_t i = 0; i < GetParam().fates.size(); ++i) {
    fates[Land(std::to_string(i) + ".avi")] = GetParam().fates[i];
    if (GetParam().fates[i] == Fate::EncoderFails) failing.insert(Watched() + std::to_string(i) + ".avi");
  }
  StartWatch(Watch(true));
  Settle();
  // The information runs one after another, in the order the watch took the files.
  for (std::size_t i = 0; i < fates.size(); ++i) {
    EXPECT_TRUE(statuses.empty());
    // The newest command is the information run that waits, and its input tells which fate
    // applies.
    const std::string source = InputOf(runners.commands.back());
    // An encoder failure still gets a good report here; it fails later, in EndEncodings. An
    // unreadable file never gets that far.
    ASSERT_NO_FATAL_FAILURE(CompleteInfo(fates[source] == Fate::Unreadable ? NoVideoReport() : GoodReport()));
  }
  EndEncodings(failing);
  EXPECT_EQ(statuses, std::vector<int>{GetParam().status});
  EXPECT_EQ(Events().back(), "watch_ended");
  EXPECT_NE(output.written.find("\"exit_status\":" + std::to_string(GetParam().status)), std::string::npos);
  if (GetParam().status == kExitSomeFailed) {
    EXPECT_NE(console.written.find(CountText(watch->texts(), kKeyFailedCount, 1)), std::string::npos)
        << console.written;
  }
}

// Without files no information run is completed and the watch still ends with kExitConverted; one
// failure among two files, in reading or in encoding, gives kExitSomeFailed.
INSTANTIATE_TEST_SUITE_P(Statuses, WatchOnce,
                         ::testing::Values(OnceCase{"NothingThere", {}, kExitConverted},
                                           OnceCase{"AllConverted", {Fate::Converts, Fate::Converts}, kExitConverted},
                                           OnceCase{"OneFailed", {Fate::Converts, Fate::EncoderFails}, kExitSomeFailed},
                                           OnceCase{"OneUnreadable", {Fate::Unreadable, Fate::Converts},
                                                    kExitSomeFailed}),
                         [](const ::testing::TestParamInfo<OnceCase>& info) { return info.param.name; });

TEST_F(WatchCommandTest, OnceWaitsForWhatLandsMeanwhile) {
  const std::string a = Land("a.avi");
  StartWatch(Watch(true));
  Settle();
  ASSERT_NO_FATAL_FAILURE(CompleteInfo(GoodReport()));
  // b is being copied in while a is encoded.
  const std::string b = Land("b.avi");
  events.Tell({{FolderEvent::Kind::Closed, b}});
  // Ends a, the last file queued so far, while b is known but not yet whole; a watch that looked
  // at its queue alone would end here.
  EndEncodings();
  EXPECT_TRUE(statuses.empty()) << "b waits to be whole";
  Settle();
  ASSERT_NO_FATAL_FAILURE(CompleteInfo(GoodReport()));
  EndEncodings();
  EXPECT_EQ(statuses, std::vector<int>{kExitConverted});
  EXPECT_NE(output.written.find("\"files\":2,\"converted\":2"), std::string::npos) << output.written;
}

TEST_F(WatchCommandTest, AFolderThatIsNoneOrTheDestinationItselfIsBadUsage) {
  const struct {
    const char* name;
    std::string folder;
    std::string destination;
  } cases[] = {
      {"missing", (folder.path() / "missing").string(), Destination()},
      {"a file", Land("a.avi"), Destination()},
      {"the destination", Watched(), Watched()},
  };
  for (const auto& c : cases) {
    // The cases share one fixture, so what the case before reported must go first.
    statuses.clear();
    console.written.clear();
    WatchArguments arguments = Watch(true);
    arguments.folder = c.folder;
    arguments.options.destination = c.destination;
    StartWatch(arguments);
    // Checked right after the start, without ringing an alarm: the refusal comes from Start
    // itself.
    EXPECT_EQ(statuses, std::vector<int>{kExitBadUsage}) << c.name;
    EXPECT_TRUE(console.written.starts_with("vantreo: ")) << c.name << ": " << console.written;
    EXPECT_TRUE(runners.commands.empty()) << c.name;
  }
}

TEST_F(WatchCommandTest, AJournalThatCannotBeOpenedEndsTheWatchAtOnce) {
  Land("a.avi");
  // Must be set before StartWatch, as the journal is opened during the start.
  disk.openable = false;
  StartWatch(Watch());
  EXPECT_EQ(statuses, std::vector<int>{kExitSomeFailed});
  const std::string journalPath = WatchJournalFolder();
  // The first 20 bytes of the message are compared, and the path is looked for separately.
  EXPECT_NE(console.written.find(watch->texts().GetText("error_watchJournal").substr(0, 20)), std::string::npos)
      << console.written;
  EXPECT_NE(console.written.find(journalPath), std::string::npos) << console.written;
  // Rings whatever alarms are left: a watch that has ended must not take up a.avi afterwards.
  Settle();
  EXPECT_TRUE(runners.commands.empty());
  EXPECT_EQ(Events(), (std::vector<std::string>{"watch_started", "watch_ended"}));
}

}  // namespace
}  // namespace vantreo::test
