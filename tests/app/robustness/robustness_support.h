#pragma once
// Helpers of the robustness tests: the real program started as a child
// process (never through a shell), where a process stands in its life, the
// encoder stand-in on PATH, and what ffmpeg says about an output.

#include <sys/types.h>

#include <QByteArray>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/i18n/text_lookup.h"
#include "support/process_table.h"

namespace vantreo::test {

// Where a process stands: still running, ending (killed and on its way out,
// or a zombie nobody has reaped yet), or gone from the process table.
enum class Life { Running, Ending, Gone };
Life LifeOf(const ProcessState& process);
const char* LifeName(Life life);

// The names of the temporary outputs of an output named outputName in
// folder: the runs' own folders ".NAME.XXXXXXXX.part", each holding the file
// NAME that its encoder writes.
std::vector<std::string> TemporaryOutputsOf(const std::filesystem::path& folder, const std::string& outputName);

// The lines of a text file.
std::vector<std::string> ReadLines(const std::filesystem::path& path);

// The real program, started with fork and exec: its arguments, the test's
// environment with some variables replaced, standard output and error into
// one file, standard input from /dev/null. With user set, it runs as that
// user and group, without supplementary groups. A program still running when
// the object goes is killed.
class ChildProgram {
 public:
  struct Options {
    std::vector<std::string> arguments;  // without the program itself
    std::vector<std::pair<std::string, std::string>> environment;
    std::filesystem::path consoleFile;
    std::optional<unsigned> user;
    std::filesystem::path program = VANTREO_PROGRAM;
  };

  explicit ChildProgram(const Options& options);
  ~ChildProgram();
  ChildProgram(const ChildProgram&) = delete;
  ChildProgram& operator=(const ChildProgram&) = delete;

  pid_t pid() const { return pid_; }
  // Reaps the program once it has ended, without waiting; true from then on.
  bool Ended();
  // The wait status (valid once Ended() has said so).
  int waitStatus() const { return status_; }
  // "exited with N" or "killed by signal N".
  std::string Describe() const;

 private:
  pid_t pid_ = -1;
  bool reaped_ = false;
  int status_ = 0;
};

// The environment of a program run: XDG_CONFIG_HOME, XDG_DATA_HOME and
// XDG_STATE_HOME (its batch logs) under home, with a settings file that asks
// for English, HOME there too.
std::vector<std::pair<std::string, std::string>> ProgramEnvironment(const std::filesystem::path& home);

// PATH with folder in front, for the length of a test.
class PathPrefix {
 public:
  explicit PathPrefix(const std::filesystem::path& folder);
  ~PathPrefix();
  PathPrefix(const PathPrefix&) = delete;
  PathPrefix& operator=(const PathPrefix&) = delete;

 private:
  QByteArray saved_;
};

// Variables of the encoder stand-in (see encoder_standin.cpp), set for the
// length of a test.
class StandinModes {
 public:
  StandinModes(const std::string& information, const std::string& encoding, const std::filesystem::path& log = {});
  ~StandinModes();
  StandinModes(const StandinModes&) = delete;
  StandinModes& operator=(const StandinModes&) = delete;
};

// Copies the encoder stand-in into folder as "ffmpeg" and returns the folder.
std::filesystem::path InstallStandin(const std::filesystem::path& folder);

// The container duration ffprobe reads, in seconds; negative when it cannot.
double DurationOf(const std::string& path);

// What "ffmpeg -v error -i PATH -f null -" prints, and whether it exited 0:
// a file that decodes cleanly gives (true, "").
std::pair<bool, std::string> DecodeErrors(const std::string& path);

// The delivered texts in English, as the program shows them.
TextLookup EnglishTexts();

// A 60-second 640x480 clip, made once for the whole test program: encoding
// it surely takes long enough for a test to act while it runs.
const std::string& LongClip();

}  // namespace vantreo::test
