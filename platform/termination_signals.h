#pragma once
// SIGTERM, SIGINT and SIGHUP (a logout, Ctrl+C, a closed terminal) delivered
// as an ordinary event of the Qt event loop, so that the program can end a
// batch cleanly before it exits.

#include <QObject>
#include <QSocketNotifier>
#include <functional>
#include <memory>

namespace vantreo {

class TerminationSignals : public QObject {
  Q_OBJECT
 public:
  // handler receives the signal's number, on the event loop's thread. Only
  // one object may exist at a time.
  explicit TerminationSignals(std::function<void(int)> handler);
  ~TerminationSignals() override;
  TerminationSignals(const TerminationSignals&) = delete;
  TerminationSignals& operator=(const TerminationSignals&) = delete;

 private:
  void Deliver();

  std::function<void(int)> handler_;
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace vantreo
