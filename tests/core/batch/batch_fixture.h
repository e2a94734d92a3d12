#pragma once
// A batch on fake runners over a real temporary folder (sources in src/, the
// destination out/), with a listener that writes down every event in order.
// Each command the batch starts is answered by hand, as the runner's events
// would answer it; the information runs get real reports of the encoder.

#include <gtest/gtest.h>

#include <cstddef>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/batch/batch.h"
#include "core/files/file_text.h"
#include "core/files/paths.h"
#include "core/i18n/language_file.h"
#include "core/i18n/text_lookup.h"
#include "core/media/encoder_command.h"
#include "support/batch_names.h"
#include "support/core_fakes.h"
#include "support/encoded_file.h"
#include "support/temp_folder.h"

namespace vantreo::test {

inline std::string OutcomeList(const std::vector<Job>& jobs) {
  std::string list;
  for (const Job& job : jobs) list += (list.empty() ? "" : ",") + OutcomeName(job.outcome);
  return list;
}

// Writes down the events of a batch as short lines, in order:
//   "asked OUTPUT", "started", "encoding I", "progress I", "ended I OUTCOME", "skipped I",
//   "stopped REASON[ PATH]", "finished OUTCOME,OUTCOME...", "refused TEXT",
//   "unreadable SOURCE SOURCE...".
// Questions are answered from a script, from inside the question's event; a
// question the script does not expect fails the test and stops the batch.
// With holdQuestions, questions stay open for the test to answer.
class RecordingListener : public BatchListener {
 public:
  std::vector<std::string> log;
  Batch* batch = nullptr;  // the batch the answers go to
  std::deque<OutputAnswer> answers;
  std::deque<bool> convertOthers;  // answers to the question about unreadable sources
  bool holdQuestions = false;
  std::vector<std::pair<std::size_t, std::vector<double>>> progress;
  std::optional<std::vector<Job>> finishedJobs;
  std::vector<CommandError> refusals;
  // Called after each event is written down, with its line.
  std::function<void(const std::string&)> afterEvent;

  void AskExistingOutput(const std::string& output) override {
    Note("asked " + output);
    if (holdQuestions) return;
    ASSERT_NE(batch, nullptr);
    if (answers.empty()) {
      ADD_FAILURE() << "unexpected question about " << output;
      return batch->AnswerExistingOutput(OutputAnswer::StopBatch);
    }
    const OutputAnswer answer = answers.front();
    answers.pop_front();
    batch->AnswerExistingOutput(answer);
  }
  void AskUnreadableSources(const std::vector<std::string>& sources) override {
    std::string line = "unreadable";
    for (const std::string& source : sources) line += " " + source;
    Note(line);
    if (holdQuestions) return;
    ASSERT_NE(batch, nullptr);
    if (convertOthers.empty()) {
      ADD_FAILURE() << "unexpected question about unreadable sources";
      return batch->AnswerUnreadableSources(false);
    }
    const bool answer = convertOthers.front();
    convertOthers.pop_front();
    batch->AnswerUnreadableSources(answer);
  }
  void BatchStarted(const std::vector<Job>&) override { Note("started"); }
  void EncodingStarted(const std::vector<Job>& jobs, std::size_t index) override {
    EXPECT_LT(index, jobs.size());
    Note("encoding " + std::to_string(index));
  }
  void EncodingProgress(const std::vector<Job>& jobs, std::size_t index, const std::vector<double>& times) override {
    EXPECT_LT(index, jobs.size());
    progress.emplace_back(index, times);
    Note("progress " + std::to_string(index));
  }
  void EncodingEnded(const std::vector<Job>& jobs, std::size_t index) override {
    EXPECT_LT(index, jobs.size());
    Note("ended " + std::to_string(index) + " " + (index < jobs.size() ? OutcomeName(jobs[index].outcome) : "?"));
  }
  void BatchStopped(StopReason reason, const std::string& path) override {
    Note("stopped " + ReasonName(reason) + (path.empty() ? "" : " " + path));
  }
  void JobRefused(const std::vector<Job>& jobs, std::size_t index) override {
    EXPECT_LT(index, jobs.size());
    Note("refused " + std::to_string(index) + " " +
         (index < jobs.size() && jobs[index].problem ? ReasonName(*jobs[index].problem) : "?"));
  }
  void JobSkipped(const std::vector<Job>& jobs, std::size_t index) override {
    EXPECT_LT(index, jobs.size());
    EXPECT_EQ(index < jobs.size() ? jobs[index].outcome : JobOutcome::Pending, JobOutcome::Skipped);
    Note("skipped " + std::to_string(index));
  }
  void BatchFinished(const std::vector<Job>& jobs) override {
    finishedJobs = jobs;
    Note("finished " + OutcomeList(jobs));
  }
  void CommandRefused(const CommandError& error) override {
    refusals.push_back(error);
    Note("refused " + error.description);
  }

  // Every time of every progress event, in order.
  std::vector<double> AllTimes() const {
    std::vector<double> times;
    for (const auto& [index, part] : progress) times.insert(times.end(), part.begin(), part.end());
    return times;
  }

 private:
  void Note(const std::string& line) {
    log.push_back(line);
    if (afterEvent) afterEvent(line);
  }
};

// Real reports of the encoder's information run (encoder 5.1).
inline std::string InfoReport(const std::string& name) {
  const std::optional<std::string> text =
      ReadWholeFile(std::string(VANTREO_FIXTURES_DIR) + "/encoder/info/5.1/" + name + ".txt");
  EXPECT_TRUE(text.has_value()) << name;
  return text.value_or("");
}

// The report of an AVI of 640x480 at 25 frames per second, 5 s long.
inline std::string GoodReport() { return InfoReport("avi_mpeg4_mp3_640x480_25"); }

// The frame size of a 640x480 source.
inline constexpr FrameSize kSizeOf640x480{480, 360};

// The texts of the delivered language file, in language.
inline TextLookup DeliveredTexts(const std::string& language = "English") {
  const std::optional<TextTable> table = LoadLanguageFile(std::string(VANTREO_SOURCE_DIR) + "/core/i18n/Languages");
  EXPECT_TRUE(table.has_value());
  TextLookup texts;
  texts.SetTable(table.value_or(TextTable{}));
  texts.SetLanguage(language);
  return texts;
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The content of a file; nothing when there is no file to read.
inline std::optional<std::string> FileBytes(const std::string& path) { return ReadWholeFile(path); }

// The encoding command the batch gives for these options.
inline CommandLine EncodeCommand(const std::string& source, FrameSize size, const std::string& output,
                                 bool capFrameRate = false, const std::string& videoFilter = "") {
  EncodeOptions options;
  options.input = source;
  options.capFrameRate = capFrameRate;
  options.videoFilter = videoFilter;
  options.size = size;
  options.output = output;
  return BuildEncodeCommand(options);
}

// The run's folder a temporary output's path lies in, as that folder is
// named now: read through the descriptor for a path through a folder the
// program holds open ("/proc/PID/fd/N/NAME"), else the path's own folder.
inline std::filesystem::path HeldFolderOf(const std::string& path) {
  const std::string name = PathFileName(path);
  if (name.size() >= path.size()) return {};
  const std::string folder = path.substr(0, path.size() - name.size() - 1);
  if (!path.starts_with("/proc/")) return folder;
  std::error_code error;
  const std::filesystem::path named = std::filesystem::read_symlink(folder, error);
  return error ? std::filesystem::path() : named;
}

// True when path names a temporary output of output: the file of the
// output's name in a folder ".NAME.", eight letters or digits, ".part" in the
// output's folder.
inline ::testing::AssertionResult IsTemporaryOf(const std::string& path, const std::string& output) {
  if (PathFileName(path) != PathFileName(output))
    return ::testing::AssertionFailure() << path << " is not named as " << output;
  const std::filesystem::path folder = HeldFolderOf(path);
  std::error_code error;
  if (!std::filesystem::equivalent(folder.parent_path(), PathFolder(output), error))
    return ::testing::AssertionFailure() << folder << " lies outside the folder of " << output;
  const std::string name = folder.filename().string();
  const std::string prefix = "." + PathFileName(output) + ".";
  const std::string suffix = ".part";
  if (name.size() != prefix.size() + 8 + suffix.size() || !name.starts_with(prefix) || !name.ends_with(suffix))
    return ::testing::AssertionFailure() << name << " is not named as a temporary output of " << output;
  for (std::size_t i = prefix.size(); i < prefix.size() + 8; ++i) {
    const char c = name[i];
    const bool alphanumeric = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!alphanumeric) return ::testing::AssertionFailure() << name << " has '" << c << "' in its random part";
  }
  return ::testing::AssertionSuccess();
}

class BatchFixture : public ::testing::Test {
 protected:
  BatchFixture() {
    listener.batch = &batch;
    std::filesystem::create_directories(folder.path() / "src");
    std::filesystem::create_directories(folder.path() / "out");
  }

  std::string Destination() const { return (folder.path() / "out").string() + "/"; }
  std::string Source(const std::string& name) const { return (folder.path() / "src" / name).string(); }
  std::string Output(const std::string& baseName) const { return Destination() + baseName + ".mp4"; }

  // An empty source file: the fake runners never read it.
  std::string MakeSource(const std::string& name) const {
    const std::string path = Source(name);
    WriteFile(path, "");
    return path;
  }

  BatchRequest Request(const std::vector<std::string>& sources, ExistingOutputs existing = ExistingOutputs::Ask) const {
    BatchRequest request;
    request.sources = SourcesAt(sources);
    request.destination = Destination();
    request.existingOutputs = existing;
    return request;
  }
  void Start(const std::vector<std::string>& sources, ExistingOutputs existing = ExistingOutputs::Ask) {
    batch.StartBatch(Request(sources, existing));
  }

  // The information run under way ends with the report; the encoder exits
  // with 1 after a report, having been given no output. Files added to a
  // running batch are read while others are encoded.
  void CompleteInfo(const std::string& report = GoodReport()) {
    ASSERT_TRUE(batch.Phase() == BatchPhase::Info || batch.Phase() == BatchPhase::Conversion);
    ASSERT_TRUE(runners.CompleteOldestInfo(report, 1)) << "no information run is under way";
  }
  void CompleteInfoRuns(std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) ASSERT_NO_FATAL_FAILURE(CompleteInfo());
  }

  // The output argument of the encoding run under way: its temporary file.
  std::string RunTemporary() const {
    EXPECT_EQ(batch.Phase(), BatchPhase::Conversion);
    if (runners.commands.empty() || runners.commands.back().arguments.empty()) {
      ADD_FAILURE() << "no command";
      return {};
    }
    return runners.commands.back().arguments.back();
  }

  // The encoding run under way writes a whole MP4 of seconds tagged with tag
  // (see EncodedFile) into its temporary file and exits.
  void CompleteEncoding(const std::string& tag = "encoded", int exitStatus = 0, double seconds = 5) {
    ASSERT_EQ(batch.Phase(), BatchPhase::Conversion);
    ASSERT_NE(runners.current, nullptr);
    const std::string temporary = RunTemporary();
    ASSERT_TRUE(std::filesystem::is_regular_file(temporary)) << temporary;
    WriteFile(temporary, EncodedFile(tag, seconds));
    runners.Complete("", exitStatus);
  }

  // The names in the destination folder that end with ".part".
  std::vector<std::string> PartFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path() / "out")) {
      const std::string name = entry.path().filename().string();
      if (name.size() >= 5 && name.compare(name.size() - 5, 5, ".part") == 0) names.push_back(name);
    }
    return names;
  }

  // Made first and removed last: everything else lives in it.
  TempFolder folder;
  FakeRunnerFactory runners;
  FakeAlarmFactory alarms;
  FakeFileIdentities identities;
  PlainTemporaryOutputs outputs;
  RecordingListener listener;
  Batch batch{BatchPorts{runners, alarms, identities, outputs}, listener};
};

}  // namespace vantreo::test
