// The command line's lines going to a reader that does not read: a FIFO
// shrunk to one page that the test leaves full, as "| less" left unscrolled
// or a script that sleeps would. The batch goes on converting while the lines
// wait, none that must arrive is lost once the reader reads again, and a
// signal ends the program whatever the reader does.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app_support.h"
#include "robustness_support.h"
#include "support/qt_event_loop.h"
#include "support/temp_folder.h"

namespace vantreo::test {
namespace {

// Sources that do not exist, with long names: their lines alone overflow
// the FIFO's one page before any encoding starts.
constexpr int kMissingSources = 40;

class SlowReader : public ::testing::Test {
 protected:
  SlowReader() : out_(folder_.path() / "out"), fifo_(folder_.path() / "console.fifo") {
    std::filesystem::create_directories(out_);
    EXPECT_EQ(mkfifo(fifo_.c_str(), 0600), 0);
    // Open before the program, which opens the other end for writing.
    reader_ = open(fifo_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    EXPECT_GE(reader_, 0);
    EXPECT_GT(fcntl(reader_, F_SETPIPE_SZ, 4096), 0);
    capacity_ = fcntl(reader_, F_GETPIPE_SZ);
  }
  ~SlowReader() override {
    program_.reset();
    if (reader_ >= 0) close(reader_);
  }

  // The program with standard output and error into the FIFO, as "2>&1 |".
  void Start(const std::vector<std::string>& sources) {
    std::vector<std::string> arguments = {"--convert", "--progress=json", "--jobs", "1", "--to", out_.string()};
    arguments.insert(arguments.end(), sources.begin(), sources.end());
    for (int i = 0; i < kMissingSources; ++i)
      arguments.push_back((folder_.path() / (std::string(150, static_cast<char>('a' + i % 26)) + std::to_string(i) +
                                             ".avi"))
                              .string());
    program_ = std::make_unique<ChildProgram>(
        ChildProgram::Options{arguments, ProgramEnvironment(folder_.path() / "home"), fifo_, std::nullopt});
    ASSERT_GT(program_->pid(), 0);
  }

  // What waits in the FIFO, unread.
  int Unread() const {
    int count = 0;
    return ioctl(reader_, FIONREAD, &count) == 0 ? count : -1;
  }

  // Reads as the reader wakes up, until the program and every process it
  // started have closed the FIFO.
  std::string ReadToTheEnd() {
    std::string text;
    const bool ended = WaitFor([&] {
      char buffer[65536];
      for (;;) {
        const ssize_t count = read(reader_, buffer, sizeof buffer);
        if (count <= 0) return count == 0;
        text.append(buffer, static_cast<std::size_t>(count));
      }
    });
    EXPECT_TRUE(ended) << "the FIFO was never closed";
    return text;
  }

  std::string Clip(const std::string& name, double seconds, const char* size) {
    const std::string path = (folder_.path() / name).string();
    EXPECT_TRUE(MakeClip(path, seconds, size)) << name;
    return path;
  }

  TempFolder folder_;
  std::filesystem::path out_;
  std::filesystem::path fifo_;
  int reader_ = -1;
  int capacity_ = 0;
  std::unique_ptr<ChildProgram> program_;
};

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

TEST_F(SlowReader, TheBatchGoesOnAndEveryLineThatMustArriveArrivesInOrder) {
  const std::vector<std::string> sources = {Clip("a.mkv", 1, "160x120"), Clip("b.mkv", 1, "160x120"),
                                            Clip("c.mkv", 10, "640x480")};
  ASSERT_NO_FATAL_FAILURE(Start(sources));
  // Nothing is read until two files are converted.
  ASSERT_TRUE(WaitFor([&] {
    return (std::filesystem::exists(out_ / "a.mp4") && std::filesystem::exists(out_ / "b.mp4")) || program_->Ended();
  }));
  EXPECT_FALSE(program_->Ended()) << program_->Describe();
  EXPECT_EQ(Unread(), capacity_) << "the FIFO was never full";

  const std::vector<std::string> lines = LinesOf(ReadToTheEnd());
  ASSERT_TRUE(WaitFor([&] { return program_->Ended(); }));
  EXPECT_EQ(program_->Describe(), "exited with 1");
  const std::size_t files = sources.size() + kMissingSources;
  std::vector<QJsonObject> events;
  std::set<std::size_t> perFile;  // the human lines, by the file's number
  for (const std::string& line : lines) {
    if (line.rfind("{", 0) != 0) {
      if (line.rfind("[", 0) == 0) perFile.insert(std::stoul(line.substr(1)));
      continue;
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(line), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << line;
    if (document.object()["event"].toString() != "progress") events.push_back(document.object());
  }
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front()["event"].toString().toStdString(), "batch_started");
  EXPECT_EQ(static_cast<std::size_t>(events.front()["files"].toArray().size()), files);
  // The missing sources are refused in their order, then the encodings run in theirs.
  std::vector<int> finished;
  for (const QJsonObject& event : events)
    if (event["event"].toString() == "file_finished") finished.push_back(event["index"].toInt());
  std::vector<int> expected;
  for (std::size_t i = sources.size(); i < files; ++i) expected.push_back(static_cast<int>(i));
  for (std::size_t i = 0; i < sources.size(); ++i) expected.push_back(static_cast<int>(i));
  EXPECT_EQ(finished, expected);
  EXPECT_EQ(events.back()["event"].toString().toStdString(), "batch_ended");
  EXPECT_EQ(events.back()["converted"].toInt(), 3);
  EXPECT_EQ(events.back()["failed"].toInt(), kMissingSources);
  EXPECT_EQ(perFile.size(), files) << "a file's line on standard error is missing";
  for (const char* name : {"a.mp4", "b.mp4", "c.mp4"}) EXPECT_EQ(StreamSummary((out_ / name).string()).size(), 2u);
}

struct SignalCase {
  const char* name;
  int number;
};

class SignalWithAStalledReader : public SlowReader, public ::testing::WithParamInterface<SignalCase> {};

TEST_P(SignalWithAStalledReader, EndsTheBatchCleanlyAndTheProgram) {
  ASSERT_FALSE(LongClip().empty());
  ASSERT_NO_FATAL_FAILURE(Start({LongClip()}));
  ASSERT_TRUE(WaitFor([&] { return !TemporaryOutputsBelow(out_).empty() || program_->Ended(); }));
  ASSERT_FALSE(program_->Ended()) << program_->Describe();
  EXPECT_EQ(Unread(), capacity_) << "the FIFO was never full";
  // The reader never reads again.
  ASSERT_EQ(kill(program_->pid(), GetParam().number), 0);
  ASSERT_TRUE(WaitFor([&] { return program_->Ended(); })) << "the program waits for its reader";
  EXPECT_EQ(program_->Describe(), "exited with " + std::to_string(128 + GetParam().number));
  // Neither a temporary output nor an output.
  EXPECT_EQ(FileNamesIn(out_), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalWithAStalledReader,
                         ::testing::Values(SignalCase{"Term", SIGTERM}, SignalCase{"Interrupt", SIGINT},
                                           SignalCase{"HangUp", SIGHUP}),
                         [](const ::testing::TestParamInfo<SignalCase>& info) { return info.param.name; });

}  // namespace
}  // namespace vantreo::test
