#pragma once
// A one-shot alarm for the batch's time limits. The platform provides it on
// the thread of its event loop; tests ring it by hand.

#include <chrono>
#include <functional>
#include <memory>

namespace vantreo {

class Alarm {
 public:
  virtual ~Alarm() = default;
  // Rings once after the given time, unless set again or cleared before.
  virtual void Set(std::chrono::milliseconds after) = 0;
  virtual void Clear() = 0;
};

class AlarmFactory {
 public:
  virtual ~AlarmFactory() = default;
  // ring runs on the event loop's thread; destroying the alarm clears it.
  virtual std::unique_ptr<Alarm> CreateAlarm(std::function<void()> ring) = 0;
};

}  // namespace vantreo
