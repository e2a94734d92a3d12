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

// For its lifetime a signal that the TerminationSignals object would hand on
// ends the process at once with exitStatus instead: for stretches that block
// where no event loop runs (waiting for a lock, a message box before the
// window) and that leave nothing to save or clean up.
class SignalsEndAtOnce {
 public:
  SignalsEndAtOnce(TerminationSignals& installed, int exitStatus);
  ~SignalsEndAtOnce();
  SignalsEndAtOnce(const SignalsEndAtOnce&) = delete;
  SignalsEndAtOnce& operator=(const SignalsEndAtOnce&) = delete;
};

}  // namespace vantreo
