#pragma once
// The batch's alarms on the Qt event loop.

#include "core/batch/alarm.h"

namespace vantreo {

class QtAlarmFactory : public AlarmFactory {
 public:
  std::unique_ptr<Alarm> CreateAlarm(std::function<void()> ring) override;
};

}  // namespace vantreo
