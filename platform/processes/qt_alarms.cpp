#include "platform/processes/qt_alarms.h"

#include <QTimer>

namespace vantreo {
namespace {

class QtAlarm : public Alarm {
 public:
  explicit QtAlarm(std::function<void()> ring) : ring_(std::move(ring)) {
    timer_.setSingleShot(true);
    // A limit never rings before its time (a coarse timer may, by 5 %).
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { ring_(); });
  }
  void Set(std::chrono::milliseconds after) override { timer_.start(after); }
  void Clear() override { timer_.stop(); }

 private:
  std::function<void()> ring_;
  QTimer timer_;
};

}  // namespace

std::unique_ptr<Alarm> QtAlarmFactory::CreateAlarm(std::function<void()> ring) {
  return std::make_unique<QtAlarm>(std::move(ring));
}

}  // namespace vantreo
