#pragma once
// Ends processes that nobody listens to any more, without ever making the
// event loop wait: each gets SIGTERM at once, its whole process group SIGKILL
// after a grace period, and is reaped whenever it has ended.

#include <QObject>

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/processes/child_process.h"

namespace vantreo {

class ProcessReaper : public QObject {
  Q_OBJECT
 public:
  // Takes the process, which leads its own process group, and ends it. When
  // the application ends first, everything still running is killed then.
  // The tasks run once it has ended (at once when it no longer runs).
  static void EndProcess(std::unique_ptr<ChildProcess> process, std::vector<std::function<void()>> tasks = {});

  // Processes handed over and not yet reaped.
  static int Pending();

  ~ProcessReaper() override;

 private:
  explicit ProcessReaper(QObject* parent) : QObject(parent) {}
  static ProcessReaper* Instance();
  void Ended(ChildProcess* process);

  std::map<ChildProcess*, std::vector<std::function<void()>>> tasks_;
};

}  // namespace vantreo
