#include "platform/processes/process_reaper.h"

#include <QCoreApplication>
#include <QTimer>

#include <signal.h>

namespace vantreo {
namespace {

// Time a process gets to end on SIGTERM before its group gets SIGKILL. The
// encoder blocked on a pipe ignores SIGTERM; a running one ends at once.
constexpr int kTerminateGraceMs = 2000;
// At the application's end, what is left is killed and waited for this long.
constexpr int kFinalWaitMs = 1000;

ProcessReaper* g_reaper = nullptr;

// Signals the group the process leads; never once it has been reaped (its id
// may name another group by then, and a zero id the program's own).
void SignalGroup(const ChildProcess& process, int signal) {
  if (const pid_t group = process.Group(); group > 0) kill(-group, signal);
}

}  // namespace

ProcessReaper* ProcessReaper::Instance() {
  if (!g_reaper) g_reaper = new ProcessReaper(QCoreApplication::instance());
  return g_reaper;
}

void ProcessReaper::EndProcess(std::unique_ptr<ChildProcess> owned, std::vector<std::function<void()>> tasks) {
  ChildProcess* process = owned.release();
  process->disconnect();
  // Its output is read by nobody now.
  process->CloseOutput();
  if (!process->Running()) {
    process->deleteLater();
    for (const std::function<void()>& task : tasks) task();
    return;
  }
  ProcessReaper* reaper = Instance();
  process->setParent(reaper);
  reaper->tasks_[process] = std::move(tasks);
  connect(process, &ChildProcess::Ended, reaper, [reaper, process] { reaper->Ended(process); });
  SignalGroup(*process, SIGTERM);
  // Members that ignore SIGTERM, or outlive the leader, are killed later.
  QTimer::singleShot(kTerminateGraceMs, process, [process] { SignalGroup(*process, SIGKILL); });
}

void ProcessReaper::Ended(ChildProcess* process) {
  const auto found = tasks_.find(process);
  if (found == tasks_.end()) return;
  const std::vector<std::function<void()>> tasks = std::move(found->second);
  tasks_.erase(found);
  process->deleteLater();
  for (const std::function<void()>& task : tasks) task();
}

int ProcessReaper::Pending() { return g_reaper ? static_cast<int>(g_reaper->tasks_.size()) : 0; }

ProcessReaper::~ProcessReaper() {
  for (ChildProcess* process : findChildren<ChildProcess*>(QString(), Qt::FindDirectChildrenOnly)) {
    process->disconnect(this);
    SignalGroup(*process, SIGKILL);
    process->WaitForEnd(kFinalWaitMs);
    Ended(process);
  }
  g_reaper = nullptr;
}

}  // namespace vantreo
