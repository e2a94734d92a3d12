#include "robustness_support.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

#include "app_support.h"
#include "core/i18n/language_file.h"
#include "support/run_tool.h"
#include "support/temp_folder.h"

extern char** environ;

namespace vantreo::test {
namespace {

// Flag of a task that has begun to exit (include/linux/sched.h).
constexpr unsigned long kExitingFlag = 0x4;
// SIGKILL's bit in the pending masks of /proc/PID/status.
constexpr unsigned long long kKillBit = 1ull << (SIGKILL - 1);

bool IsNumber(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// Whether a pending mask line ("SigPnd:\t0000000000000100") holds SIGKILL.
bool MaskHoldsKill(const std::string& status, const std::string& field) {
  const std::size_t at = status.find(field + ":");
  if (at == std::string::npos) return false;
  const unsigned long long mask = std::strtoull(status.c_str() + at + field.size() + 1, nullptr, 16);
  return (mask & kKillBit) != 0;
}

std::vector<int> AllPids() {
  std::vector<int> pids;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (IsNumber(name)) pids.push_back(std::atoi(name.c_str()));
  }
  return pids;
}

}  // namespace

std::optional<ProcessState> ReadProcess(int pid) {
  const std::filesystem::path folder = "/proc/" + std::to_string(pid);
  const std::string stat = ReadProcFile(folder / "stat");
  // "pid (name) state ppid pgrp session tty tpgid flags ... starttime(22) ...":
  // the name may hold blanks and parentheses.
  const auto open = stat.find('('), close = stat.rfind(')');
  if (open == std::string::npos || close == std::string::npos) return std::nullopt;
  ProcessState process;
  process.pid = pid;
  process.name = stat.substr(open + 1, close - open - 1);
  std::istringstream rest(stat.substr(close + 1));
  std::vector<std::string> fields;
  for (std::string field; rest >> field;) fields.push_back(field);
  // fields[0] is the third field of the line.
  if (fields.size() < 20) return std::nullopt;
  process.state = fields[0].front();
  process.parent = std::atoi(fields[1].c_str());
  process.flags = std::strtoul(fields[6].c_str(), nullptr, 10);
  process.startTime = std::strtoull(fields[19].c_str(), nullptr, 10);
  const std::string status = ReadProcFile(folder / "status");
  process.killPending = MaskHoldsKill(status, "SigPnd") || MaskHoldsKill(status, "ShdPnd");
  return process;
}

std::vector<int> ProcessesMentioningText(const std::string& text) {
  std::vector<int> pids;
  for (int pid : AllPids()) {
    std::string commandLine = ReadProcFile("/proc/" + std::to_string(pid) + "/cmdline");
    for (char& c : commandLine)
      if (c == '\0') c = ' ';
    if (pid != getpid() && commandLine.find(text) != std::string::npos) pids.push_back(pid);
  }
  return pids;
}

std::vector<ProcessState> ChildrenNamed(int parent, const std::string& name) {
  std::vector<ProcessState> children;
  for (int pid : AllPids()) {
    const std::optional<ProcessState> process = ReadProcess(pid);
    if (process && process->parent == parent && process->name == name) children.push_back(*process);
  }
  return children;
}

Life LifeOf(const ProcessState& process) {
  const std::optional<ProcessState> now = ReadProcess(process.pid);
  if (!now || now->startTime != process.startTime) return Life::Gone;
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

bool AnyProcessHasOpen(const std::filesystem::path& path) {
  std::error_code error;
  const std::filesystem::path wanted = std::filesystem::canonical(path, error);
  if (error) return false;
  for (int pid : AllPids()) {
    const std::filesystem::path fds = "/proc/" + std::to_string(pid) + "/fd";
    std::error_code listError;
    for (const auto& entry : std::filesystem::directory_iterator(fds, listError)) {
      std::error_code linkError;
      const std::filesystem::path target = std::filesystem::read_symlink(entry.path(), linkError);
      if (!linkError && target == wanted) return true;
    }
  }
  return false;
}

std::vector<std::string> TemporaryOutputsOf(const std::filesystem::path& folder, const std::string& outputName) {
  std::vector<std::string> found;
  const std::string prefix = "." + outputName + ".";
  for (const std::string& name : FileNamesIn(folder))
    if (name.starts_with(prefix) && name.ends_with(".part") && name.size() == prefix.size() + 8 + 5)
      found.push_back(name);
  return found;
}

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
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string variable = *entry;
    if (replaced.count(variable.substr(0, variable.find('='))) == 0) environment.push_back(variable);
  }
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
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int number : {SIGTERM, SIGINT, SIGHUP, SIGPIPE}) signal(number, SIG_DFL);
    if (dup2(input, STDIN_FILENO) < 0 || dup2(console, STDOUT_FILENO) < 0 || dup2(console, STDERR_FILENO) < 0)
      _exit(125);
    if (asUser && (setgroups(0, nullptr) != 0 || setgid(user) != 0 || setuid(user) != 0)) _exit(126);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  close(console);
  close(input);
}

ChildProgram::~ChildProgram() {
  if (pid_ <= 0 || reaped_) return;
  kill(pid_, SIGKILL);
  waitpid(pid_, &status_, 0);
}

bool ChildProgram::Ended() {
  if (reaped_) return true;
  if (pid_ <= 0) return false;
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
  return {{"XDG_CONFIG_HOME", config.string()}, {"XDG_DATA_HOME", (home / "data").string()}, {"HOME", home.string()}};
}

PathPrefix::PathPrefix(const std::filesystem::path& folder) : saved_(qgetenv("PATH")) {
  qputenv("PATH", QByteArray::fromStdString(folder.string()) + ":" + saved_);
}

PathPrefix::~PathPrefix() { qputenv("PATH", saved_); }

StandinModes::StandinModes(const std::string& information, const std::string& encoding,
                           const std::filesystem::path& log) {
  qputenv("VANTREO_STANDIN_INFO", QByteArray::fromStdString(information));
  qputenv("VANTREO_STANDIN_ENCODE", QByteArray::fromStdString(encoding));
  if (!log.empty()) qputenv("VANTREO_STANDIN_LOG", QByteArray::fromStdString(log.string()));
}

StandinModes::~StandinModes() {
  for (const char* name : {"VANTREO_STANDIN_INFO", "VANTREO_STANDIN_ENCODE", "VANTREO_STANDIN_LOG"}) qunsetenv(name);
}

std::filesystem::path InstallStandin(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  std::filesystem::copy_file(ENCODER_STANDIN, folder / "ffmpeg", std::filesystem::copy_options::overwrite_existing);
  using Perms = std::filesystem::perms;
  std::filesystem::permissions(folder / "ffmpeg", Perms::owner_all | Perms::group_read | Perms::group_exec |
                                                      Perms::others_read | Perms::others_exec);
  return folder;
}

ReadOnlyMount::ReadOnlyMount(const std::filesystem::path& mountPoint) : mountPoint_(mountPoint) {
  std::filesystem::create_directories(mountPoint_);
  if (mount("vantreo-test", mountPoint_.c_str(), "tmpfs", MS_RDONLY | MS_NOSUID | MS_NODEV, "size=1m") == 0) {
    mounted_ = true;
  } else {
    error_ = std::strerror(errno);
  }
}

ReadOnlyMount::~ReadOnlyMount() {
  if (mounted_) umount2(mountPoint_.c_str(), MNT_DETACH);
}

double DurationOf(const std::string& path) {
  const ToolResult result = RunTool(
      "ffprobe", {"-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", QString::fromStdString(path)});
  if (result.exitCode != 0 || result.output.empty()) return -1;
  return std::strtod(result.output.c_str(), nullptr);
}

std::pair<bool, std::string> DecodeErrors(const std::string& path) {
  const ToolResult result = RunTool("ffmpeg", {"-v", "error", "-i", QString::fromStdString(path), "-f", "null", "-"});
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
  static TempFolder folder;
  static const std::string clip = [] {
    const std::string path = (folder.path() / "long.mkv").string();
    return MakeClip(path, 60, "640x480") ? path : std::string();
  }();
  return clip;
}

}  // namespace vantreo::test
