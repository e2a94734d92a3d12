#include "platform/process_reaper.h"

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

// The group the process leads; 0 for a process that no longer runs (a zero id
// would name the program's own group, so it never reaches kill()).
pid_t GroupOf(const QProcess& process) {
  return process.state() == QProcess::NotRunning ? 0 : static_cast<pid_t>(process.processId());
}

}  // namespace

ProcessReaper* ProcessReaper::Instance() {
  if (!g_reaper) g_reaper = new ProcessReaper(QCoreApplication::instance());
  return g_reaper;
}

void ProcessReaper::EndProcess(std::unique_ptr<QProcess> owned, std::vector<std::function<void()>> tasks) {
  QProcess* process = owned.release();
  process->disconnect();
  // Its output is read by nobody now.
  process->closeReadChannel(QProcess::StandardOutput);
  const pid_t group = GroupOf(*process);
  if (group <= 0) {
    process->deleteLater();
    for (const std::function<void()>& task : tasks) task();
    return;
  }
  ProcessReaper* reaper = Instance();
  process->setParent(reaper);
  reaper->tasks_[process] = std::move(tasks);
  connect(process, &QProcess::finished, reaper, [reaper, process] { reaper->Ended(process); });
  kill(-group, SIGTERM);
  // Members that ignore SIGTERM, or outlive the leader, are killed later.
  QTimer::singleShot(kTerminateGraceMs, process, [group] { kill(-group, SIGKILL); });
}

void ProcessReaper::Ended(QProcess* process) {
  const auto found = tasks_.find(process);
  if (found == tasks_.end()) return;
  const std::vector<std::function<void()>> tasks = std::move(found->second);
  tasks_.erase(found);
  process->deleteLater();
  for (const std::function<void()>& task : tasks) task();
}

int ProcessReaper::Pending() { return g_reaper ? static_cast<int>(g_reaper->children().size()) : 0; }

ProcessReaper::~ProcessReaper() {
  for (QProcess* process : findChildren<QProcess*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (const pid_t group = GroupOf(*process); group > 0) kill(-group, SIGKILL);
    process->waitForFinished(kFinalWaitMs);
    Ended(process);
  }
  g_reaper = nullptr;
}

}  // namespace vantreo
