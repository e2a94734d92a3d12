// The program binary on the command line with the real encoder, where a
// batch used to lie or lose data: a full disk, a source cut short while it
// waited, a reader that goes away, temporaries of a killed instance, names
// that hold marker texts, control characters or too many bytes, one file
// given twice. Each case ends with every file whole or failed with its reason.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app_support.h"
#include "core/batch/batch_messages.h"
#include "core/files/file_text.h"
#include "robustness_support.h"
#include "support/qt_event_loop.h"
#include "support/run_tool.h"
#include "support/temp_folder.h"

// Runs the program binary as a child process on clips made by ffmpeg and judges it from outside,
// by its exit status, its console text and the files in the output folder. The fixture owns a
// temporary folder with sources and outputs; its Convert runs a batch to the end and leaves the
// exit description in status_. Tests that must interfere during a run start the child themselves,
// and one spawns it by hand to give it a pipe for its output, which is what environ is needed for.
extern char** environ;

namespace vantreo::test {
namespace {

class WholeOrFailed : public ::testing::Test {
 protected:
  WholeOrFailed() {
    std::filesystem::create_directories(sources_);
    std::filesystem::create_directories(out_);
  }

  std::string Source(const std::string& name) const { return (sources_ / name).string(); }
  // The expected output of a source, given its name without the extension: "clip" gives
  // out/clip.mp4.
  std::string Output(const std::string& base) const { return (out_ / (base + ".mp4")).string(); }
  std::filesystem::path ConsoleFile() const { return folder_.path() / "console.txt"; }

  // Runs the program to its end; its console text.
  std::string Convert(std::vector<std::string> arguments, std::unique_ptr<ChildProgram>* keep = nullptr) {
    // The fixed arguments go in front, so a caller passes just its further options and the
    // sources: {"--jobs", "1", a} becomes --convert --to out --jobs 1 a.
    arguments.insert(arguments.begin(), {"--convert", "--to", out_.string()});
    auto program = std::make_unique<ChildProgram>(
        ChildProgram::Options{arguments, ProgramEnvironment(folder_.path() / "home"), ConsoleFile(), std::nullopt});
    // EXPECT and not ASSERT, because GoogleTest's ASSERT macros return without a value and this
    // function returns a string. After a timeout it goes on and reports the state the program is
    // in.
    EXPECT_TRUE(WaitFor([&] { return program->Ended(); })) << "the program did not end";
    status_ = program->Describe();
    if (keep) *keep = std::move(program);
    return ReadFileText(ConsoleFile().string());
  }

  std::string Text(const char* key) const { return texts_.GetText(key); }
  // The failure text and the reason joined by a blank, as the console shows them below the line
  // with the source's path.
  std::string FailedWith(const char* reasonKey) const {
    return Text(kKeyConvertFailed) + " " + Text(reasonKey);
  }

  // Must stay the first member: sources_ and out_ are initialised from its path, and members are
  // initialised in the order of their declaration.
  TempFolder folder_;
  std::filesystem::path sources_ = folder_.path() / "src";
  std::filesystem::path out_ = folder_.path() / "out";
  TextLookup texts_ = EnglishTexts();
  std::string status_;
};

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string Bytes(const std::string& path) { return ReadWholeFile(path).value_or("<none>"); }

TEST_F(WholeOrFailed, FullDiskFailsEachFileWithItsReasonAndKeepsTheEarlierOutput) {
  // Mounted over the output folder alone. The sources and the first copy of the earlier output lie
  // outside it and take none of its 400k.
  SmallFilesystem disk(out_, "400k");
  if (!disk.mounted()) GTEST_SKIP() << "no tmpfs can be mounted here (" << disk.error() << ")";
  // Noise does not compress: its encoding needs far more than the disk holds.
  const QString noise = "nullsrc=s=320x240:d=2,geq=random(1)*255:128:128";
  for (const char* name : {"big.mkv", "big2.mkv"})
    ASSERT_EQ(RunTool("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", noise, "-c:v", "ffv1",
                                 QString::fromStdString(Source(name))})
                  .exitCode,
              0);
  ASSERT_TRUE(MakeClip((folder_.path() / "earlier.mp4").string(), 1.0, "160x120"));
  std::filesystem::copy_file(folder_.path() / "earlier.mp4", Output("big"));
  const std::string earlier = Bytes(Output("big"));

  // With one job the second file is tried after the first has failed, so it shows both that the
  // batch goes on and that it meets the full disk by itself. The overwrite option lets the batch
  // try big.mkv although big.mp4 exists.
  const std::string printed = Convert({"--overwrite", "--jobs", "1", Source("big.mkv"), Source("big2.mkv")});
  EXPECT_EQ(status_, "exited with 1") << printed;
  EXPECT_TRUE(Contains(printed, Source("big.mkv") + ":\n" + FailedWith(kKeyOutOfSpace))) << printed;
  EXPECT_TRUE(Contains(printed, Source("big2.mkv") + ":\n" + FailedWith(kKeyOutOfSpace))) << printed;
  EXPECT_FALSE(Contains(printed, " -> ")) << printed;
  EXPECT_EQ(Bytes(Output("big")), earlier) << "the earlier output was replaced";
  // Beyond having the same bytes, the earlier output must still decode without an error text.
  EXPECT_EQ(DecodeErrors(Output("big")), (std::pair<bool, std::string>{true, ""}));
  EXPECT_FALSE(std::filesystem::exists(Output("big2")));
  EXPECT_TRUE(TemporaryOutputsBelow(out_).empty());
}

TEST_F(WholeOrFailed, SourceCutShortWhileItWaitsFailsAndTheOtherConverts) {
  ASSERT_TRUE(MakeClip(Source("first.mkv"), 20.0, "320x240"));
  ASSERT_TRUE(MakeClip(Source("second.mkv"), 40.0, "160x120"));
  const std::filesystem::path second = Source("second.mkv");
  // Convert would wait for the end, so the child is started here directly. One job keeps the
  // second file waiting while the first, 20 seconds long, leaves time to cut it.
  std::unique_ptr<ChildProgram> program = std::make_unique<ChildProgram>(ChildProgram::Options{
      {"--convert", "--to", out_.string(), "--jobs", "1", Source("first.mkv"), second.string()},
      ProgramEnvironment(folder_.path() / "home"), ConsoleFile(), std::nullopt});
  // Once the first file encodes, both information runs have read their sources.
  ASSERT_TRUE(WaitFor([&] { return !TemporaryOutputsOf(out_, "first.mp4").empty() || program->Ended(); }));
  // Had the program already ended, the cut would come too late to test anything.
  ASSERT_FALSE(program->Ended()) << ReadFileText(ConsoleFile().string());
  // Keeps the first tenth of the file, so 500,000 bytes would become 50,000. The file still exists
  // under its name but its data stops early.
  std::filesystem::resize_file(second, std::filesystem::file_size(second) / 10);
  ASSERT_TRUE(WaitFor([&] { return program->Ended(); }));
  const std::string printed = ReadFileText(ConsoleFile().string());
  EXPECT_EQ(program->Describe(), "exited with 1") << printed;
  EXPECT_TRUE(Contains(printed, second.string() + ":\n" + FailedWith(kKeySourceEndedEarly))) << printed;
  EXPECT_FALSE(std::filesystem::exists(Output("second")));
  EXPECT_NEAR(DurationOf(Output("first")), 20.0, 0.5);
  EXPECT_TRUE(TemporaryOutputsBelow(out_).empty());
}

// An encoder that exits with 0 while the end of its file is missing: the
// file fails as not whole, and says how.
TEST_F(WholeOrFailed, AnOutputCutShortFailsAndSaysSo) {
  PathPrefix path(InstallStandin(folder_.path() / "standin"));
  StandinModes modes("real", "cut:100");
  ASSERT_TRUE(MakeClip(Source("clip.mkv"), 1.0, "160x120"));
  for (const char* profile : {"iphone", "iphone-hd"}) {
    SCOPED_TRACE(profile);
    const std::string printed = Convert({"--progress=json", "--profile", profile, Source("clip.mkv")});
    EXPECT_EQ(status_, "exited with 1") << printed;
    EXPECT_TRUE(Contains(printed, "\"outcome\":\"failed\",\"reason\":\"output_not_whole\",\"detail\":\"cut short\"}"))
        << printed;
    EXPECT_TRUE(Contains(printed, Source("clip.mkv") + ":\n" + FailedWith(kKeyNotWhole) + " (cut short)")) << printed;
    EXPECT_FALSE(std::filesystem::exists(Output("clip")));
    EXPECT_TRUE(TemporaryOutputsBelow(out_).empty());
  }
}

TEST_F(WholeOrFailed, AReaderThatGoesAwayEndsTheReportingNotTheBatch) {
  for (const char* name : {"a.mkv", "b.mkv", "c.mkv"}) ASSERT_TRUE(MakeClip(Source(name), 1.0, "160x120"));
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // These actions run in the child in the order they are added: output and errors go to the pipe's
  // write end, then the read end is closed. If the child kept its read end, the pipe would still
  // have a reader after the test closes its own, and writes would not fail.
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
  const std::string program = VANTREO_PROGRAM;
  std::vector<std::string> arguments = {program, "--convert", "--to", out_.string(), "--jobs", "1",
                                        Source("a.mkv"), Source("b.mkv"), Source("c.mkv")};
  std::vector<char*> argv;
  // The pointers lead into the strings of arguments, which must stay unchanged until the spawn.
  // The closing null marks the end of the list.
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  // The test's environment, with the program's own home in place of the user's.
  const auto own = ProgramEnvironment(folder_.path() / "home");
  std::vector<std::string> variables;
  for (char** variable = environ; *variable; ++variable) {
    const std::string entry = *variable;
    // The name is the part before the equals sign: "LANG=C" gives "LANG". Variables that
    // ProgramEnvironment sets are left out here and added below, so no name appears twice.
    const std::string name = entry.substr(0, entry.find('='));
    if (std::none_of(own.begin(), own.end(), [&name](const auto& pair) { return pair.first == name; }))
      variables.push_back(entry);
  }
  for (const auto& [name, value] : own) variables.push_back(name + "=" + value);
  std::vector<char*> envp;
  // Taken once variables is complete, since a growing vector moves its strings and would leave
  // earlier pointers dangling.
  for (std::string& variable : variables) envp.push_back(variable.data());
  envp.push_back(nullptr);
  pid_t pid = -1;
  // posix_spawn returns the error number itself, so 0 means that the child was started.
  ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()), 0);
  posix_spawn_file_actions_destroy(&actions);
  // The test must give up its own write end, or the read below would never see the end of the pipe
  // if the program ended without printing a line.
  close(pipeEnds[1]);
  // Like "| head -1": one line read, then the reader is gone.
  std::string line;
  // Reads byte by byte so that nothing beyond the first line is taken. The loop also stops at the
  // end of the pipe or on an error.
  for (char c = 0; read(pipeEnds[0], &c, 1) == 1 && c != '\n';) line += c;
  // From here on the program's writes to the pipe fail, with SIGPIPE, which ends a process by
  // default, or with EPIPE if it ignores the signal.
  close(pipeEnds[0]);
  int status = 0;
  // WNOHANG makes each call return at once, so WaitFor can poll. The call that returns the pid
  // also reaps the child and fills status.
  ASSERT_TRUE(WaitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; })) << "the program did not end";
  EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  // The exit code has a meaning only after a normal exit, hence the -1 otherwise. Losing the
  // reader must not turn three good conversions into a failure.
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0);
  for (const char* base : {"a", "b", "c"}) EXPECT_EQ(StreamSummary(Output(base)).size(), 2u) << base;
  EXPECT_TRUE(TemporaryOutputsBelow(out_).empty());
}

TEST_F(WholeOrFailed, ALaterBatchRemovesTheTemporariesOfAKilledInstanceOnly) {
  ASSERT_FALSE(LongClip().empty());
  std::unique_ptr<ChildProgram> killed = std::make_unique<ChildProgram>(ChildProgram::Options{
      {"--convert", "--to", out_.string(), LongClip()}, ProgramEnvironment(folder_.path() / "home"), ConsoleFile(),
      std::nullopt});
  ASSERT_TRUE(WaitFor([&] { return !TemporaryOutputsOf(out_, "long.mp4").empty() || killed->Ended(); }));
  ASSERT_FALSE(killed->Ended());
  kill(killed->pid(), SIGKILL);
  ASSERT_TRUE(WaitFor([&] { return killed->Ended(); }));
  // The encoder dies with it; its temporary stays behind.
  ASSERT_TRUE(WaitFor([] { return EncoderChildPids().empty(); }));
  ASSERT_EQ(TemporaryOutputsOf(out_, "long.mp4").size(), 1u);
  // A live writer's temporary, whose file this test's process holds the lock
  // of, and a user's look-alike files.
  const std::filesystem::path live = out_ / ".other.mp4.Abcdefgh.part" / "other.mp4";
  std::filesystem::create_directories(live.parent_path());
  WriteFile(live, "still written");
  const int liveFile = open(live.c_str(), O_RDWR | O_CLOEXEC);
  struct flock lock = {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  ASSERT_EQ(fcntl(liveFile, F_OFD_SETLK, &lock), 0);
  const std::vector<std::string> kept = {".other.mp4.part", ".user.mp4.Abcdefgh.part", "other.mp4.Abcdefgh.part",
                                         ".other.mp4.Abcdefgh.1.part"};
  for (const std::string& name : kept) WriteFile(out_ / name, "user's " + name);

  ASSERT_TRUE(MakeClip(Source("clip.mkv"), 1.0, "160x120"));
  const std::string printed = Convert({Source("clip.mkv")});
  close(liveFile);
  EXPECT_EQ(status_, "exited with 0") << printed;
  EXPECT_TRUE(TemporaryOutputsOf(out_, "long.mp4").empty()) << "the killed instance's temporary stayed";
  EXPECT_EQ(Bytes(live.string()), "still written");
  for (const std::string& name : kept) EXPECT_EQ(Bytes((out_ / name).string()), "user's " + name);
}

struct NameCase {
  const char* name;
  // Relative to the source folder, and may itself contain a folder, as in "Unknown
  // format/clip.mkv".
  std::string sourceName;
  bool converts;
};

class OddNames : public WholeOrFailed, public ::testing::WithParamInterface<NameCase> {};

TEST_P(OddNames, ConvertOrFailWithAMessageThatSaysWhy) {
  const NameCase& c = GetParam();
  const std::filesystem::path source = sources_ / c.sourceName;
  std::filesystem::create_directories(source.parent_path());
  ASSERT_TRUE(MakeClip((folder_.path() / "clip.mkv").string(), 1.0, "160x120"));
  // The clip is made under a plain name and then copied, so the odd name is first put to the test
  // by the program itself.
  std::filesystem::copy_file(folder_.path() / "clip.mkv", source);
  const std::string printed = Convert({source.string()});
  if (c.converts) {
    EXPECT_EQ(status_, "exited with 0") << printed;
    // stem drops the last extension alone, so "no such file or directory.mkv" is expected as "no
    // such file or directory.mp4".
    const std::filesystem::path output = out_ / (source.stem().string() + ".mp4");
    EXPECT_EQ(StreamSummary(output.string()).size(), 2u) << printed;
  } else {
    EXPECT_EQ(status_, "exited with 1") << printed;
    EXPECT_TRUE(Contains(printed, Text(kKeyNameTooLong))) << printed;
    EXPECT_TRUE(FileNamesIn(out_).empty());
  }
  // Checked in every case, but it bites where the source's name holds the escape byte: the program
  // has to print that name in some other form.
  EXPECT_EQ(printed.find('\x1b'), std::string::npos) << "a control character reached the terminal";
}

INSTANTIATE_TEST_SUITE_P(
    Names, OddNames,
    ::testing::Values(NameCase{"UnknownFormatInTheFolder", "Unknown format/clip.mkv", true},
                      NameCase{"MissingFileMarkerInTheName", "no such file or directory.mkv", true},
                      NameCase{"ControlCharacters", "a\x1b]0;pwned\x07\x1b[2Jb.mkv", true},
                      // 252 bytes and ".ts" fit; the output's ".mp4" makes 256.
                      NameCase{"OutputNameTooLong", std::string(252, 'n') + ".ts", false}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return std::string(info.param.name); });

TEST_F(WholeOrFailed, OneFileGivenUnderTwoSpellingsIsOneFile) {
  ASSERT_TRUE(MakeClip(Source("clip.mkv"), 1.0, "160x120"));
  // Joining with "." keeps the dot, so the second argument reads src/./clip.mkv: a different text
  // for the same file.
  const std::string printed = Convert({Source("clip.mkv"), (sources_ / "." / "clip.mkv").string()});
  EXPECT_EQ(status_, "exited with 0") << printed;
  // The total counts distinct files; two spellings taken as two files would give [1/2].
  EXPECT_TRUE(Contains(printed, "[1/1] ")) << printed;
  EXPECT_EQ(StreamSummary(Output("clip")).size(), 2u);
}

// A name that is no UTF-8 reaches the encoder byte for byte: the chosen file
// is converted under its own bytes, and the look-alike beside it, named with
// the real replacement characters (and two seconds long), is neither read nor
// touched. The clips are made under plain names (the test's tool runner takes
// text) and renamed.
TEST_F(WholeOrFailed, ANameThatIsNoUtf8IsConvertedByteForByte) {
  const std::string chosen = Source("bad\xFF\xFE.avi");
  // What a lossy conversion to text would make of the chosen name, one U+FFFD for each of the two
  // invalid bytes. If the program went through such text, it would open this file instead.
  const std::string lookAlike = Source("bad\uFFFD\uFFFD.avi");
  ASSERT_TRUE(MakeClip(Source("one.avi"), 1.0, "160x120"));
  ASSERT_TRUE(MakeClip(Source("two.avi"), 2.0, "128x96"));
  std::filesystem::rename(Source("one.avi"), chosen);
  std::filesystem::rename(Source("two.avi"), lookAlike);
  const std::string lookAlikeBytes = Bytes(lookAlike);

  const std::string printed = Convert({chosen});
  EXPECT_EQ(status_, "exited with 0") << printed;
  // The output must carry the same two raw bytes, and be the only file there.
  ASSERT_EQ(FileNamesIn(out_), std::vector<std::string>{"bad\xFF\xFE.mp4"}) << printed;
  // Renamed to plain letters because the probing tools also take their path as text.
  std::filesystem::rename(Output("bad\xFF\xFE"), Output("probe"));
  // The range 0.8 to 1.2 seconds leaves out the two-second look-alike, so the length tells which
  // file was read.
  EXPECT_NEAR(DurationOf(Output("probe")), 1.0, 0.2);
  EXPECT_EQ(StreamSummary(Output("probe")).size(), 2u);
  EXPECT_EQ(Bytes(lookAlike), lookAlikeBytes);
}

}  // namespace
}  // namespace vantreo::test
