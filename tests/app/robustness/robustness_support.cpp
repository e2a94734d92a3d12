/*
 * Supports tests that run the program and its encoder as real processes: it starts and reaps a
 * child, judges from the process table whether a process still lives, and puts a substitute
 * "ffmpeg" in front of the real one. The substitution works through this process's own
 * environment, which children inherit when they start, so the objects that change it must exist
 * before the run they are meant for and outlive its start. The remaining helpers find temporary
 * outputs, read run logs, inspect media with ffprobe and ffmpeg, and supply texts and a shared
 * clip.
 */
#include "robustness_support.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>

#include "app_support.h"
#include "core/i18n/language_file.h"
#include "support/run_tool.h"
#include "support/temp_folder.h"

extern char** environ;

namespace vantreo::test {
namespace {

// Flag of a task that has begun to exit (include/linux/sched.h).
constexpr unsigned long kExitingFlag = 0x4;

}  // namespace

// The pid alone is not enough, since the system can give it to a new process. If pid 4000 was
// recorded with start time 500 and now shows 900, the recorded process is Gone.
Life LifeOf(const ProcessState& process) {
  const std::optional<ProcessState> now = ReadProcess(process.pid);
  if (!now || now->startTime != process.startTime) return Life::Gone;
  // A zombie still has its table entry, and a process with a kill pending may not have acted on it
  // yet; both count as Ending, not Running.
  const bool ending = now->state == 'Z' || now->state == 'X' || (now->flags & kExitingFlag) != 0 || now->killPending;
  return ending ? Life::Ending : Life::Running;
}

const char* LifeName(Life life) {
  switch (life) {
    case Life::Running:
      return "running";
    case Life::Ending:
      return "ending";
    case Life::Gone:
      return "gone";
  }
  return "?";
}

std::vector<std::string> TemporaryOutputsOf(const std::filesystem::path& folder, const std::string& outputName) {
  std::vector<std::string> found;
  // For "a.mp4" the prefix ".a.mp4." has 7 characters, so a match has 7 + 8 + 5 = 20, the 5 being
  // ".part". The exact length keeps out temporaries of longer names that merely begin alike, such
  // as "a.mp4.b.mp4".
  const std::string prefix = "." + outputName + ".";
  for (const std::string& name : FileNamesIn(folder))
    if (name.starts_with(prefix) && name.ends_with(".part") && name.size() == prefix.size() + 8 + 5)
      found.push_back(name);
  return found;
}

// A file that cannot be opened gives an empty list, the same as an empty file.
std::vector<std::string> ReadLines(const std::filesystem::path& path) {
  std::vector<std::string> lines;
  std::ifstream file(path);
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  return lines;
}

ChildProgram::ChildProgram(const Options& options) {
  // Everything the child needs is prepared before the fork: between fork and
  // exec only async-signal-safe calls are made.
  std::vector<std::string> arguments = {options.program.string()};
  arguments.insert(arguments.end(), options.arguments.begin(), options.arguments.end());
  std::set<std::string> replaced;
  std::vector<std::string> environment;
  for (const auto& [name, value] : options.environment) {
    replaced.insert(name);
    environment.push_back(name + "=" + value);
  }
  // Inherited variables come after the given ones and are dropped when their name was given, so no
  // name appears with both an old and a new value.
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string variable = *entry;
    if (replaced.count(variable.substr(0, variable.find('='))) == 0) environment.push_back(variable);
  }
  // These arrays point into the strings above, so neither string vector may change from here until
  // the exec.
  std::vector<char*> argv, envp;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  for (std::string& variable : environment) envp.push_back(variable.data());
  envp.push_back(nullptr);

  const int console = open(options.consoleFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  const int input = open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (console < 0 || input < 0) return;
  const bool asUser = options.user.has_value();
  const uid_t user = options.user.value_or(0);
  pid_ = fork();
  if (pid_ == 0) {
    // A blocked signal mask and ignored signals survive exec. Without this reset the program could
    // start deaf to the very signals a test sends it.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int number : {SIGTERM, SIGINT, SIGHUP, SIGPIPE}) signal(number, SIG_DFL);
    // The copies made by dup2 do not carry close-on-exec, so the standard streams stay open across
    // the exec while the original descriptors close.
    if (dup2(input, STDIN_FILENO) < 0 || dup2(console, STDOUT_FILENO) < 0 || dup2(console, STDERR_FILENO) < 0)
      _exit(125);
    // Groups go first: once setuid has given up root, the process may no longer change them.
    if (asUser && (setgroups(0, nullptr) != 0 || setgid(user) != 0 || setuid(user) != 0)) _exit(126);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  close(console);
  close(input);
}

ChildProgram::~ChildProgram() {
  // Once reaped, the pid may belong to another process, so it must not be signalled.
  if (pid_ <= 0 || reaped_) return;
  kill(pid_, SIGKILL);
  waitpid(pid_, &status_, 0);
}

bool ChildProgram::Ended() {
  if (reaped_) return true;
  if (pid_ <= 0) return false;
  // With WNOHANG, waitpid returns 0 while the child runs, so polling never blocks. Describe
  // reports an ending only after a call here has reaped the child.
  reaped_ = waitpid(pid_, &status_, WNOHANG) == pid_;
  return reaped_;
}

std::string ChildProgram::Describe() const {
  if (!reaped_) return "still running";
  if (WIFEXITED(status_)) return "exited with " + std::to_string(WEXITSTATUS(status_));
  if (WIFSIGNALED(status_)) return "killed by signal " + std::to_string(WTERMSIG(status_));
  return "wait status " + std::to_string(status_);
}

std::vector<std::pair<std::string, std::string>> ProgramEnvironment(const std::filesystem::path& home) {
  const std::filesystem::path config = home / "config";
  std::filesystem::create_directories(config / "Vantreo");
  std::filesystem::create_directories(home / "data");
  WriteFile(config / "Vantreo" / "Vantreo.ini", "[Config]\nLanguage=English\n");
  return {{"XDG_CONFIG_HOME", config.string()},
          {"XDG_DATA_HOME", (home / "data").string()},
          {"XDG_STATE_HOME", (home / "state").string()},
          {"HOME", home.string()}};
}

PathPrefix::PathPrefix(const std::filesystem::path& folder) : saved_(qgetenv("PATH")) {
  qputenv("PATH", QByteArray::fromStdString(folder.string()) + ":" + saved_);
}

PathPrefix::~PathPrefix() { qputenv("PATH", saved_); }

StandinModes::StandinModes(const std::string& information, const std::string& encoding,
                           const std::filesystem::path& log) {
  qputenv("VANTREO_STANDIN_INFO", QByteArray::fromStdString(information));
  qputenv("VANTREO_STANDIN_ENCODE", QByteArray::fromStdString(encoding));
  // Without a log path the variable is left as it is, not cleared.
  if (!log.empty()) qputenv("VANTREO_STANDIN_LOG", QByteArray::fromStdString(log.string()));
}

StandinModes::~StandinModes() {
  for (const char* name : {"VANTREO_STANDIN_INFO", "VANTREO_STANDIN_ENCODE", "VANTREO_STANDIN_LOG"}) qunsetenv(name);
}

std::filesystem::path InstallStandin(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  std::filesystem::copy_file(ENCODER_STANDIN, folder / "ffmpeg", std::filesystem::copy_options::overwrite_existing);
  using Perms = std::filesystem::perms;
  // Others may execute the copy too, so a child running as another user is not stopped by the
  // file's own mode.
  std::filesystem::permissions(folder / "ffmpeg", Perms::owner_all | Perms::group_read | Perms::group_exec |
                                                      Perms::others_read | Perms::others_exec);
  return folder;
}

double DurationOf(const std::string& path) {
  const ToolResult result = RunTool(
      "ffprobe", {"-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", QString::fromStdString(path)});
  // -1 marks a failed probe; output that does not start with a number yields 0.
  if (result.exitCode != 0 || result.output.empty()) return -1;
  return std::strtod(result.output.c_str(), nullptr);
}

std::pair<bool, std::string> DecodeErrors(const std::string& path) {
  const ToolResult result = RunTool("ffmpeg", {"-v", "error", "-i", QString::fromStdString(path), "-f", "null", "-"});
  // Both parts matter, because ffmpeg can report decoding errors and still exit with 0.
  return {result.exitCode == 0, result.output + result.errors};
}

TextLookup EnglishTexts() {
  TextLookup texts;
  if (std::optional<TextTable> table = LoadLanguageFile(std::string(VANTREO_BIN_DIR) + "/" + kLanguageFileName))
    texts.SetTable(std::move(*table));
  texts.SetLanguage("English");
  return texts;
}

const std::string& LongClip() {
  // Declared before the clip because the initializer below uses it. The clip is made once per
  // process, and a failure is remembered as an empty path, so callers should check for that.
  static TempFolder folder;
  static const std::string clip = [] {
    const std::string path = (folder.path() / "long.mkv").string();
    return MakeClip(path, 60, "640x480") ? path : std::string();
  }();
  return clip;
}

}  // namespace vantreo::test
