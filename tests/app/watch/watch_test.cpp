// "vantreo --watch" as a child process with the real encoder on clips made
// with lavfi. Files land slowly in pieces (taken only once whole), by rename,
// in a folder that appears; a file that is no video is left alone. A watch
// killed outright is started again with --once; a watch stopped by SIGTERM
// leaves its files to the next; two watches of one folder share its files;
// --once ends with a conversion's statuses; a torn journal record counts for
// nothing. Every output once and whole, nothing of the program's left behind.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app_support.h"
#include "core/files/file_text.h"
#include "core/watch/journal_record.h"
#include "core/watch/watch_journal.h"
#include "robustness_support.h"
#include "support/qt_event_loop.h"
#include "support/temp_folder.h"

namespace vantreo::test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kClipSeconds = 2;
// The stability wait these tests give the watch (VANTREO_WATCH_STABLE_SECONDS).
constexpr double kStableSeconds = 1.5;

std::string Text(const QJsonObject& event, const char* field) { return event[field].toString().toStdString(); }

// A watch as a child process, its standard output and error in one file.
class WatchRun {
 public:
  WatchRun(const fs::path& home, const std::vector<std::string>& arguments, const fs::path& console,
           const std::vector<std::pair<std::string, std::string>>& settings)
      : console_(console) {
    std::vector<std::pair<std::string, std::string>> environment = ProgramEnvironment(home);
    environment.insert(environment.end(), settings.begin(), settings.end());
    program_ = std::make_unique<ChildProgram>(ChildProgram::Options{arguments, environment, console, std::nullopt});
  }

  ChildProgram& program() { return *program_; }

  // The JSON events written so far, in order.
  std::vector<QJsonObject> Events() const {
    std::vector<QJsonObject> events;
    for (const std::string& line : ReadLines(console_))
      if (line.starts_with("{\"event\":")) events.push_back(QJsonDocument::fromJson(QByteArray::fromStdString(line)).object());
    return events;
  }
  std::vector<QJsonObject> EventsNamed(const std::string& name) const {
    std::vector<QJsonObject> named;
    for (const QJsonObject& event : Events())
      if (Text(event, "event") == name) named.push_back(event);
    return named;
  }
  // The sources of the file_finished events with that outcome.
  std::multiset<std::string> Finished(const std::string& outcome = "converted") const {
    std::multiset<std::string> sources;
    for (const QJsonObject& event : EventsNamed("file_finished"))
      if (Text(event, "outcome") == outcome) sources.insert(fs::path(Text(event, "source")).filename().string());
    return sources;
  }
  std::multiset<std::string> Started() const {
    std::multiset<std::string> sources;
    for (const QJsonObject& event : EventsNamed("file_started"))
      sources.insert(fs::path(Text(event, "source")).filename().string());
    return sources;
  }
  bool WaitForFinished(std::size_t count) {
    return WaitFor([&] { return EventsNamed("file_finished").size() >= count || program_->Ended(); }) &&
           EventsNamed("file_finished").size() >= count;
  }
  // Waits for the end; the exit status, or -1 when it did not exit.
  int WaitForExit() {
    if (!WaitFor([&] { return program_->Ended(); })) return -1;
    const int status = program_->waitStatus();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Console() const { return ReadFileText(console_.string()); }

 private:
  fs::path console_;
  std::unique_ptr<ChildProgram> program_;
};

class WatchTest : public ::testing::Test {
 protected:
  WatchTest()
      : in_(folder_.path() / "in"), out_(folder_.path() / "out"), home_(folder_.path() / "home"),
        clips_(folder_.path() / "clips") {
    for (const fs::path& made : {in_, out_, clips_}) fs::create_directories(made);
  }

  // A clip of its own in the clips folder, made once per name.
  fs::path Clip(const std::string& name, double seconds = kClipSeconds) {
    const fs::path path = clips_ / name;
    if (!fs::exists(path)) {
      EXPECT_TRUE(MakeClip(path.string(), seconds, "160x120")) << "cannot make clips with ffmpeg";
    }
    return path;
  }
  // Lands a clip in the watched folder whole, by a rename from beside it.
  void LandByRename(const std::string& relative, double seconds = kClipSeconds) {
    const fs::path staged = folder_.path() / ("staged-" + fs::path(relative).filename().string());
    fs::copy_file(Clip(fs::path(relative).filename().string(), seconds), staged, fs::copy_options::overwrite_existing);
    fs::create_directories((in_ / relative).parent_path());
    fs::rename(staged, in_ / relative);
  }

  std::unique_ptr<WatchRun> Watch(const std::vector<std::string>& options, const std::string& consoleName,
                                  double stableSeconds = kStableSeconds,
                                  std::vector<std::pair<std::string, std::string>> settings = {}) {
    std::vector<std::string> arguments = {"--watch", in_.string(), "--to", out_.string(), "--progress=json"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    settings.emplace_back("VANTREO_WATCH_STABLE_SECONDS", std::to_string(stableSeconds));
    return std::make_unique<WatchRun>(home_, arguments, folder_.path() / consoleName, settings);
  }

  // Every output once, whole: as long as its source, decoding without error;
  // nothing else in the destination's tree, and no temporary output.
  void ExpectOutputs(const std::map<std::string, std::string>& outputToSource) {
    std::set<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(out_))
      if (entry.is_regular_file()) found.insert(fs::relative(entry.path(), out_).string());
    std::set<std::string> expected;
    for (const auto& [output, source] : outputToSource) expected.insert(output);
    EXPECT_EQ(found, expected);
    for (const auto& [output, source] : outputToSource) {
      const double made = DurationOf((out_ / output).string()), original = DurationOf(source);
      EXPECT_GT(original, 0) << source;
      EXPECT_NEAR(made, original, 0.25) << output << " is not as long as " << source;
      const auto [decodes, errors] = DecodeErrors((out_ / output).string());
      EXPECT_TRUE(decodes && errors.empty()) << output << ": " << errors;
    }
    EXPECT_EQ(TemporaryOutputsBelow(out_), std::vector<std::string>{});
  }

  // The records of the watch's journal (one watch of in_ into out_ here).
  JournalText Journal() const {
    const fs::path folder = home_ / "state/vantreo/watch";
    std::string text;
    for (const auto& entry : fs::directory_iterator(folder))
      if (entry.path().extension() == ".journal") text += ReadFileText(entry.path().string());
    return ReadJournalText(text);
  }
  std::multiset<std::string> Recorded(JobOutcome outcome) const {
    std::multiset<std::string> sources;
    for (const JournalRecord& record : Journal().records)
      if (record.kind == JournalRecord::Kind::Outcome && record.outcome == outcome) sources.insert(record.source);
    return sources;
  }

  TempFolder folder_;
  fs::path in_, out_, home_, clips_;
};

// A copy that appends and closes its file again and again, pausing between
// pieces as a slow network share or a camera does.
struct SlowCopy {
  Clock::duration longestGap{0};  // between two closes, as the machine gave them
};

SlowCopy CopyInPieces(const fs::path& from, const fs::path& to, int pieces, std::chrono::milliseconds pause,
                      const std::function<void()>& afterPiece) {
  const std::string bytes = ReadFileText(from.string());
  SlowCopy copy;
  Clock::time_point last = Clock::now();
  for (int piece = 0; piece < pieces; ++piece) {
    const std::size_t begin = bytes.size() * piece / pieces, end = bytes.size() * (piece + 1) / pieces;
    std::ofstream(to, std::ios::binary | std::ios::app).write(bytes.data() + begin, static_cast<std::streamsize>(end - begin));
    const Clock::time_point now = Clock::now();
    copy.longestGap = std::max(copy.longestGap, now - last);
    last = now;
    afterPiece();
    // The copy's own pace: the watch must not take the file meanwhile.
    if (piece + 1 < pieces) HandleEventsFor(static_cast<int>(pause.count()));
  }
  return copy;
}

TEST_F(WatchTest, FilesThatLandAreTakenOnceWholeAndTheRestIsLeftAlone) {
  Clip("slow.mkv", 3);
  std::unique_ptr<WatchRun> run = Watch({"--jobs", "2"}, "console.txt");
  ASSERT_TRUE(WaitFor([&] { return !run->EventsNamed("watch_started").empty() || run->program().Ended(); }))
      << run->Console();
  ASSERT_EQ(run->EventsNamed("watch_started").size(), 1u) << run->Console();
  const QJsonObject started = run->EventsNamed("watch_started").front();
  EXPECT_EQ(Text(started, "folder"), fs::canonical(in_).string() + "/");
  EXPECT_EQ(Text(started, "destination"), out_.string() + "/");
  EXPECT_EQ(started["jobs"].toInt(), 2);

  // A slow copy: pieces closed one after another, the whole taking longer
  // than the stability wait. A machine so loaded that a pause outlasts the
  // wait proves nothing: another copy is made then.
  std::string slowName;
  std::vector<std::string> copies;  // every slow copy made, the one that proves something last
  for (int attempt = 0; attempt < 3 && slowName.empty(); ++attempt) {
    const std::string name = "slow" + std::to_string(attempt) + ".mkv";
    copies.push_back(name);
    bool takenEarly = false;
    const SlowCopy copy = CopyInPieces(Clip("slow.mkv"), in_ / name, 8, std::chrono::milliseconds(300), [&] {
      for (const QJsonObject& event : run->EventsNamed("file_queued"))
        takenEarly = takenEarly || Text(event, "source").ends_with("/" + name);
    });
    if (copy.longestGap >= std::chrono::milliseconds(static_cast<int>(kStableSeconds * 1000 * 0.8))) continue;
    EXPECT_FALSE(takenEarly) << name << " was taken before it was whole";
    slowName = name;
  }
  ASSERT_FALSE(slowName.empty()) << "the machine never let a copy keep its pace";

  // Whole at once, by a rename; in a folder that appears with its files.
  LandByRename("moved.mkv");
  {
    const fs::path staged = folder_.path() / "staged-folder";
    fs::create_directories(staged / "deeper");
    fs::copy_file(Clip("c.mkv"), staged / "c.mkv");
    fs::copy_file(Clip("d.mkv"), staged / "deeper/d.mkv");
    fs::rename(staged, in_ / "new");
  }
  // No videos, though one has a video's name inside.
  std::ofstream(in_ / "notes.txt") << "not a video";
  std::ofstream(in_ / "clip.mkv.txt") << "not a video either";

  std::multiset<std::string> expected = {"moved.mkv", "c.mkv", "d.mkv"};
  std::map<std::string, std::string> outputs = {{"moved.mp4", (in_ / "moved.mkv").string()},
                                                 {"new/c.mp4", (in_ / "new/c.mkv").string()},
                                                 {"new/deeper/d.mp4", (in_ / "new/deeper/d.mkv").string()}};
  for (const std::string& copy : copies) {
    expected.insert(copy);
    outputs[fs::path(copy).replace_extension(".mp4").string()] = (in_ / copy).string();
  }
  ASSERT_TRUE(run->WaitForFinished(expected.size())) << run->Console();
  EXPECT_EQ(run->Finished(), expected) << run->Console();
  ASSERT_EQ(kill(run->program().pid(), SIGTERM), 0);
  EXPECT_EQ(run->WaitForExit(), 128 + SIGTERM) << run->Console();

  // Taken once, at its whole size: the journal's claim says what the watch took.
  std::vector<JournalRecord> claims;
  for (const JournalRecord& record : Journal().records)
    if (record.kind == JournalRecord::Kind::Claim && record.source == slowName) claims.push_back(record);
  ASSERT_EQ(claims.size(), 1u);
  EXPECT_EQ(claims.front().size, fs::file_size(in_ / slowName));
  EXPECT_EQ(run->Started().count(slowName), 1u);
  for (const QJsonObject& event : run->Events())
    EXPECT_EQ(Text(event, "source").find(".txt"), std::string::npos) << Text(event, "source");
  ExpectOutputs(outputs);
  EXPECT_EQ(run->EventsNamed("watch_ended").size(), 1u);
}

TEST_F(WatchTest, AWatchKilledMidEncodeAndStartedAgainWithOnceConvertsEachFileOnce) {
  ASSERT_FALSE(LongClip().empty()) << "cannot make clips with ffmpeg";
  const fs::path standins = InstallStandin(folder_.path() / "standin");
  const PathPrefix path(standins);
  fs::copy_file(LongClip(), in_ / "a.mkv");
  LandByRename("b.mkv");
  LandByRename("sub/c.mkv");
  {
    // The encoder at the source's own pace: the long clip is encoded for a minute.
    const StandinModes paced("real", "paced");
    std::unique_ptr<WatchRun> killed = Watch({"--jobs", "1"}, "killed.txt", 0.2);
    ASSERT_TRUE(WaitFor([&] {
      return (!killed->Started().empty() && !TemporaryOutputsBelow(out_).empty()) || killed->program().Ended();
    })) << killed->Console();
    ASSERT_FALSE(killed->program().Ended()) << killed->Console();
    ASSERT_EQ(kill(killed->program().pid(), SIGKILL), 0);
    ASSERT_EQ(killed->WaitForExit(), -1);
    const std::multiset<std::string> before = killed->Finished();
    std::cout << "[note] converted before the kill: " << before.size() << "\n";

    const StandinModes real("real", "real");
    std::unique_ptr<WatchRun> again = Watch({"--once", "--jobs", "2"}, "again.txt", 0.2);
    EXPECT_EQ(again->WaitForExit(), 0) << again->Console();
    // Nothing converted twice: what the killed watch converted is not even started again.
    for (const std::string& source : before) EXPECT_EQ(again->Started().count(source), 0u) << source;
    std::multiset<std::string> all = before;
    for (const std::string& source : again->Finished()) all.insert(source);
    EXPECT_EQ(all, (std::multiset<std::string>{"a.mkv", "b.mkv", "c.mkv"})) << again->Console();
    EXPECT_EQ(again->EventsNamed("watch_ended").size(), 1u);
  }
  ExpectOutputs({{"a.mp4", (in_ / "a.mkv").string()},
                 {"b.mp4", (in_ / "b.mkv").string()},
                 {"sub/c.mp4", (in_ / "sub/c.mkv").string()}});
  // The journal: each file converted once, the killed watch's claim aside, no record damaged.
  const JournalText journal = Journal();
  EXPECT_EQ(journal.damaged, 0u);
  EXPECT_EQ(Recorded(JobOutcome::Converted), (std::multiset<std::string>{"a.mkv", "b.mkv", "sub/c.mkv"}));
  EXPECT_TRUE(Recorded(JobOutcome::Failed).empty());

  // A third watch has nothing left to do.
  std::unique_ptr<WatchRun> third = Watch({"--once"}, "third.txt", 0.2);
  EXPECT_EQ(third->WaitForExit(), 0) << third->Console();
  EXPECT_TRUE(third->EventsNamed("file_queued").empty()) << third->Console();
}

TEST_F(WatchTest, AWatchStoppedBySigtermCleansUpAndLeavesItsFileToTheNext) {
  ASSERT_FALSE(LongClip().empty()) << "cannot make clips with ffmpeg";
  const fs::path standins = InstallStandin(folder_.path() / "standin");
  const PathPrefix path(standins);
  fs::create_directories(in_ / "sub");
  fs::copy_file(LongClip(), in_ / "sub/long.mkv");
  std::vector<ProcessState> encoders;
  {
    const StandinModes paced("real", "paced");
    std::unique_ptr<WatchRun> stopped = Watch({}, "stopped.txt", 0.2);
    ASSERT_TRUE(WaitFor([&] {
      encoders = ChildrenNamed(stopped->program().pid(), "ffmpeg");
      return (!encoders.empty() && !TemporaryOutputsBelow(out_).empty()) || stopped->program().Ended();
    })) << stopped->Console();
    ASSERT_EQ(kill(stopped->program().pid(), SIGTERM), 0);
    EXPECT_EQ(stopped->WaitForExit(), 128 + SIGTERM) << stopped->Console();
    EXPECT_TRUE(WaitFor([&] {
      return std::all_of(encoders.begin(), encoders.end(),
                         [](const ProcessState& encoder) { return LifeOf(encoder) == Life::Gone; });
    })) << "an encoder outlived the watch";
    EXPECT_EQ(TemporaryOutputsBelow(out_), std::vector<std::string>{});
    EXPECT_TRUE(stopped->Finished().empty());
    const std::vector<QJsonObject> ended = stopped->EventsNamed("watch_ended");
    ASSERT_EQ(ended.size(), 1u) << stopped->Console();
    EXPECT_EQ(ended.front()["exit_status"].toInt(), 128 + SIGTERM);
    EXPECT_NE(stopped->Console().find("Conversion stopped: 0 of 1 files converted."), std::string::npos)
        << stopped->Console();
  }
  // Its claim went with it: the next watch converts the file.
  const StandinModes real("real", "real");
  std::unique_ptr<WatchRun> next = Watch({"--once"}, "next.txt", 0.2);
  EXPECT_EQ(next->WaitForExit(), 0) << next->Console();
  ExpectOutputs({{"sub/long.mp4", (in_ / "sub/long.mkv").string()}});
}

TEST_F(WatchTest, TwoWatchesOfOneFolderConvertEachFileOnceBetweenThem) {
  for (int i = 0; i < 6; ++i) LandByRename("at-start-" + std::to_string(i) + ".mkv");
  std::unique_ptr<WatchRun> first = Watch({"--jobs", "2"}, "first.txt", 0.3);
  std::unique_ptr<WatchRun> second = Watch({"--jobs", "2"}, "second.txt", 0.3);
  ASSERT_TRUE(WaitFor([&] {
    return (!first->EventsNamed("watch_started").empty() && !second->EventsNamed("watch_started").empty()) ||
           first->program().Ended() || second->program().Ended();
  }));
  // More land while both watch, in the root and in a folder of their own.
  for (int i = 0; i < 4; ++i) LandByRename((i % 2 ? "later/" : "") + std::string("later-") + std::to_string(i) + ".mkv");
  const auto finished = [&] { return first->EventsNamed("file_finished").size() + second->EventsNamed("file_finished").size(); };
  ASSERT_TRUE(WaitFor([&] { return finished() >= 10 || first->program().Ended() || second->program().Ended(); }))
      << first->Console() << second->Console();
  ASSERT_EQ(finished(), 10u) << first->Console() << second->Console();
  for (WatchRun* run : {first.get(), second.get()}) {
    ASSERT_EQ(kill(run->program().pid(), SIGTERM), 0);
    EXPECT_EQ(run->WaitForExit(), 128 + SIGTERM) << run->Console();
  }
  std::multiset<std::string> started = first->Started(), converted = first->Finished();
  for (const std::string& source : second->Started()) started.insert(source);
  for (const std::string& source : second->Finished()) converted.insert(source);
  std::multiset<std::string> expected;
  std::map<std::string, std::string> outputs;
  for (int i = 0; i < 6; ++i) {
    expected.insert("at-start-" + std::to_string(i) + ".mkv");
    outputs["at-start-" + std::to_string(i) + ".mp4"] = (in_ / ("at-start-" + std::to_string(i) + ".mkv")).string();
  }
  for (int i = 0; i < 4; ++i) {
    const std::string folder = i % 2 ? "later/" : "";
    expected.insert("later-" + std::to_string(i) + ".mkv");
    outputs[folder + "later-" + std::to_string(i) + ".mp4"] = (in_ / (folder + "later-" + std::to_string(i) + ".mkv")).string();
  }
  EXPECT_EQ(started, expected) << "a file encoded twice, or never";
  EXPECT_EQ(converted, expected);
  std::cout << "[note] the first watch converted " << first->Finished().size() << ", the second "
            << second->Finished().size() << "\n";
  ExpectOutputs(outputs);
  EXPECT_EQ(Journal().damaged, 0u);
}

TEST_F(WatchTest, OnceEndsWithTheStatusOfAConversionAndAFailedFileIsTriedAgainOnlyOnceChanged) {
  LandByRename("good.mkv");
  std::ofstream(in_ / "broken.mkv") << "this text is no video";
  std::unique_ptr<WatchRun> first = Watch({"--once"}, "first.txt", 0.2);
  EXPECT_EQ(first->WaitForExit(), 1) << first->Console();
  EXPECT_EQ(first->Finished(), std::multiset<std::string>{"good.mkv"});
  EXPECT_EQ(first->Finished("failed"), std::multiset<std::string>{"broken.mkv"});
  const std::vector<QJsonObject> ended = first->EventsNamed("watch_ended");
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_EQ(ended.front()["files"].toInt(), 2);
  EXPECT_EQ(ended.front()["converted"].toInt(), 1);
  EXPECT_EQ(ended.front()["failed"].toInt(), 1);
  EXPECT_EQ(ended.front()["exit_status"].toInt(), 1);
  EXPECT_TRUE(fs::is_regular_file(Text(ended.front(), "log"))) << Text(ended.front(), "log");

  // Unchanged, the failed file is not tried again; nothing to do is no failure.
  std::unique_ptr<WatchRun> second = Watch({"--once"}, "second.txt", 0.2);
  EXPECT_EQ(second->WaitForExit(), 0) << second->Console();
  EXPECT_TRUE(second->EventsNamed("file_queued").empty()) << second->Console();

  // Changed, it is.
  std::ofstream(in_ / "broken.mkv", std::ios::app) << ", and more text";
  std::unique_ptr<WatchRun> third = Watch({"--once"}, "third.txt", 0.2);
  EXPECT_EQ(third->WaitForExit(), 1) << third->Console();
  EXPECT_EQ(third->Finished("failed"), std::multiset<std::string>{"broken.mkv"});
  EXPECT_EQ(Recorded(JobOutcome::Failed), (std::multiset<std::string>{"broken.mkv", "broken.mkv"}));
  ExpectOutputs({{"good.mp4", (in_ / "good.mkv").string()}});
}

// A converted file that changes while the watch runs is taken again in the
// same batch and meets its own earlier output as any existing one: a watch
// keeps it, and says so; it is never refused as another file of the same
// name.
TEST_F(WatchTest, AConvertedFileThatChangesIsTakenAgainAndKeepsItsOutput) {
  LandByRename("clip.mkv");
  std::unique_ptr<WatchRun> watch = Watch({}, "console.txt");
  ASSERT_TRUE(watch->WaitForFinished(1)) << watch->Console();
  const std::string first = ReadFileText((out_ / "clip.mp4").string());
  // A longer take of the same name.
  const fs::path staged = folder_.path() / "staged-longer.mkv";
  ASSERT_TRUE(MakeClip(staged.string(), 2 * kClipSeconds, "320x240"));
  fs::rename(staged, in_ / "clip.mkv");
  ASSERT_TRUE(watch->WaitForFinished(2)) << watch->Console();
  ASSERT_EQ(kill(watch->program().pid(), SIGTERM), 0);
  EXPECT_EQ(watch->WaitForExit(), 128 + SIGTERM) << watch->Console();
  const std::vector<QJsonObject> finished = watch->EventsNamed("file_finished");
  ASSERT_EQ(finished.size(), 2u);
  EXPECT_EQ(Text(finished[1], "outcome"), "skipped") << watch->Console();
  EXPECT_EQ(Text(finished[1], "reason"), "output_exists") << watch->Console();
  EXPECT_EQ(ReadFileText((out_ / "clip.mp4").string()), first) << "the earlier output was replaced";
  EXPECT_EQ(TemporaryOutputsBelow(out_), std::vector<std::string>{});
}

TEST_F(WatchTest, ATornJournalRecordCountsForNothing) {
  LandByRename("done.mkv");
  LandByRename("torn.mkv");
  struct stat done {}, torn {};
  ASSERT_EQ(stat((in_ / "done.mkv").c_str(), &done), 0);
  ASSERT_EQ(stat((in_ / "torn.mkv").c_str(), &torn), 0);
  const auto record = [](const char* source, const struct stat& file) {
    JournalRecord made;
    made.kind = JournalRecord::Kind::Outcome;
    made.outcome = JobOutcome::Converted;
    made.source = source;
    made.size = static_cast<std::uint64_t>(file.st_size);
    made.modifiedNanoseconds = static_cast<std::int64_t>(file.st_mtim.tv_sec) * 1000000000 + file.st_mtim.tv_nsec;
    return RecordLine(made);
  };
  // An earlier watch converted done.mkv, and was killed while it wrote that torn.mkv was converted too.
  const std::string name = WatchName(fs::canonical(in_).string() + "/", fs::canonical(out_).string() + "/", "iphone");
  const fs::path journal = home_ / "state/vantreo/watch" / (name + ".journal");
  fs::create_directories(journal.parent_path());
  const std::string tornLine = record("torn.mkv", torn);
  std::ofstream(journal, std::ios::binary) << record("done.mkv", done) << tornLine.substr(0, tornLine.size() - 1);

  std::unique_ptr<WatchRun> run = Watch({"--once"}, "console.txt", 0.2);
  EXPECT_EQ(run->WaitForExit(), 0) << run->Console();
  EXPECT_EQ(run->Started(), std::multiset<std::string>{"torn.mkv"}) << run->Console();
  ExpectOutputs({{"torn.mp4", (in_ / "torn.mkv").string()}});
  const JournalText text = Journal();
  EXPECT_EQ(text.damaged, 1u) << "the torn record, and only it";
  EXPECT_FALSE(text.endsWithinLine);
  EXPECT_EQ(Recorded(JobOutcome::Converted), (std::multiset<std::string>{"done.mkv", "torn.mkv"}));
}

TEST_F(WatchTest, AFolderThatIsNoneIsBadUsage) {
  std::ofstream(folder_.path() / "file.mkv") << "a file";
  for (const fs::path& folder : {folder_.path() / "missing", folder_.path() / "file.mkv"}) {
    WatchRun run(home_, {"--watch", folder.string(), "--once"}, folder_.path() / "bad.txt", {});
    EXPECT_EQ(run.WaitForExit(), 2) << run.Console();
    EXPECT_NE(run.Console().find("vantreo: --watch needs a folder, and " + folder.string() + " is none"),
              std::string::npos)
        << run.Console();
  }
}

}  // namespace
}  // namespace vantreo::test
