/*
 * Answers questions about running processes by listing the numeric entries of /proc and reading
 * each one's files anew, with nothing cached between calls. ReadStat supplies the parent, name and
 * start time the queries filter on, and the pending signals come from a second file, read
 * afterwards. A process that ends halfway through a walk yields no parsable text and drops out of
 * the result, so a list is not a snapshot of one instant.
 */
#include "process_table.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>

namespace vantreo::test {
namespace {

// SIGKILL's bit in the pending masks of /proc/PID/status.
constexpr unsigned long long kKillBit = 1ull << (SIGKILL - 1);

std::filesystem::path ProcFolder(int pid) { return "/proc/" + std::to_string(pid); }

std::vector<int> AllPids() {
  std::vector<int> pids;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    // /proc also holds entries such as "self" and "meminfo"; only names made of digits are
    // processes.
    if (!name.empty() && name.find_first_not_of("0123456789") == std::string::npos)
      pids.push_back(std::atoi(name.c_str()));
  }
  return pids;
}

// Whether a pending mask line ("SigPnd:\t0000000000000100") holds SIGKILL.
bool MaskHoldsKill(const std::string& status, const std::string& field) {
  const std::size_t at = status.find(field + ":");
  if (at == std::string::npos) return false;
  // The number starts after the name and colon; strtoull passes over the tab and stops at the
  // line's end. SIGKILL is signal 9, so its bit is 0x100.
  const unsigned long long mask = std::strtoull(status.c_str() + at + field.size() + 1, nullptr, 16);
  return (mask & kKillBit) != 0;
}

// What the stat file says (all but killPending).
std::optional<ProcessState> ReadStat(int pid) {
  const std::string stat = ReadProcFile(ProcFolder(pid) / "stat");
  // "pid (name) state ppid pgrp session tty tpgid flags ... starttime(22) ...":
  // the name may hold blanks and parentheses.
  const auto open = stat.find('('), close = stat.rfind(')');
  // The empty text of a process that has ended leaves here.
  if (open == std::string::npos || close == std::string::npos) return std::nullopt;
  ProcessState process;
  process.pid = pid;
  process.name = stat.substr(open + 1, close - open - 1);
  std::istringstream rest(stat.substr(close + 1));
  std::vector<std::string> fields;
  for (std::string field; rest >> field;) fields.push_back(field);
  // fields[0] is the third field of the line.
  if (fields.size() < 20) return std::nullopt;
  // fields[i] is field i + 3 of the line: the parent (4) is fields[1], the flags (9) fields[6] and
  // the start time (22) fields[19], hence the 20 fields required above.
  process.state = fields[0].front();
  process.parent = std::atoi(fields[1].c_str());
  process.flags = std::strtoul(fields[6].c_str(), nullptr, 10);
  process.startTime = std::strtoull(fields[19].c_str(), nullptr, 10);
  return process;
}

void ReadKillPending(ProcessState& process) {
  const std::string status = ReadProcFile(ProcFolder(process.pid) / "status");
  // SigPnd covers the main thread and ShdPnd the process as a whole, where kill() puts its signal;
  // either one counts. When the process has ended since ReadStat, both are missing and the result
  // is false.
  process.killPending = MaskHoldsKill(status, "SigPnd") || MaskHoldsKill(status, "ShdPnd");
}

}  // namespace

std::string ReadProcFile(const std::filesystem::path& path) {
  std::string text;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return text;
  char buffer[8192];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    // Drops what earlier rounds read, so the caller gets the whole text or none.
    if (got < 0) text.clear();
    if (got <= 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  close(fd);
  return text;
}

std::optional<ProcessState> ReadProcess(int pid) {
  std::optional<ProcessState> process = ReadStat(pid);
  if (process) ReadKillPending(*process);
  return process;
}

std::vector<ProcessState> ChildrenNamed(int parent, const std::string& name) {
  std::vector<ProcessState> children;
  for (int pid : AllPids()) {
    std::optional<ProcessState> process = ReadStat(pid);
    // The kernel cuts a program's short name to 15 bytes, so a longer name has to be passed in its
    // cut form.
    if (!process || process->parent != parent || process->name != name) continue;
    ReadKillPending(*process);
    children.push_back(*process);
  }
  return children;
}

// Leaves killPending at false, as the status file is not read here; ReadProcess fills it in.
std::vector<ProcessState> ChildrenOf(int parent) {
  std::vector<ProcessState> children;
  for (int pid : AllPids()) {
    const std::optional<ProcessState> process = ReadStat(pid);
    if (process && process->parent == parent) children.push_back(*process);
  }
  return children;
}

std::vector<int> ProcessesMentioning(const std::string& text) {
  std::vector<int> pids;
  for (int pid : AllPids()) {
    if (pid == getpid()) continue;
    std::string commandLine = ReadProcFile(ProcFolder(pid) / "cmdline");
    // The kernel separates arguments with NUL bytes; as blanks, a text such as "ffmpeg -i" can
    // match across two of them.
    for (char& c : commandLine)
      if (c == '\0') c = ' ';
    if (commandLine.find(text) != std::string::npos) pids.push_back(pid);
  }
  return pids;
}

bool AnyProcessHasOpen(const std::filesystem::path& path) {
  std::error_code error;
  // The links in /proc/PID/fd show resolved paths, so path is resolved too before comparing. A
  // path that does not exist counts as not open.
  const std::filesystem::path wanted = std::filesystem::canonical(path, error);
  if (error) return false;
  for (int pid : AllPids()) {
    const std::filesystem::path fds = ProcFolder(pid) / "fd";
    std::error_code listError;
    // A descriptor folder that may not be listed, such as another user's, gives an empty loop, so
    // that process counts as not holding the file.
    for (const auto& entry : std::filesystem::directory_iterator(fds, listError)) {
      std::error_code linkError;
      const std::filesystem::path target = std::filesystem::read_symlink(entry.path(), linkError);
      if (!linkError && target == wanted) return true;
    }
  }
  return false;
}

}  // namespace vantreo::test
