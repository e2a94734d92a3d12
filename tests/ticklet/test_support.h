#pragma once
// Helpers of the timer library tests: the built libTicklet.so loaded as any
// other program would load it, timer objects with their event log, temporary
// folders and environment, and bounded message pumping.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ticklet/runtime.h"
#include "ticklet/ticklet.h"
#include "ticklet/timer_sink.h"

namespace ticklet_test {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::milliseconds;

// The path of the built library in the program folder.
std::string LibraryPath();

// The entry points of the built library, loaded once with dlopen.
struct TickletLibrary {
  TickletDllGetClassObject getClassObject = nullptr;
  TickletDllCanUnloadNow canUnloadNow = nullptr;
  TickletDllRegisterServer registerServer = nullptr;
  TickletDllUnregisterServer unregisterServer = nullptr;
};
const TickletLibrary& Library();

// A folder removed with its content at the end of the test.
class TempDir {
 public:
  TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir();
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Sets (or, with nothing, unsets) an environment variable for the scope.
class ScopedEnv {
 public:
  ScopedEnv(std::string name, const std::optional<std::string>& value);
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;
  ~ScopedEnv();

 private:
  std::string name_;
  std::optional<std::string> old_;
};

// How long a test waits for a condition at most: never reached unless the
// condition cannot come, however busy the machine.
constexpr Milliseconds kCeiling{60000};

// Pumps the calling thread's timer messages until condition holds, at most
// for ceiling; returns whether it holds.
bool PumpUntil(const std::function<bool()>& condition, Milliseconds ceiling = kCeiling);

// A timer object created through the library's class factory, with the times
// of its Timer events (milliseconds since the object was made). Releases its
// reference when destroyed unless Release() came first.
class TestTimer {
 public:
  TestTimer();
  // Takes over a reference obtained elsewhere (for example from the registry).
  explicit TestTimer(TickletTimer* timer);
  TestTimer(const TestTimer&) = delete;
  TestTimer& operator=(const TestTimer&) = delete;
  ~TestTimer();

  TickletTimer* get() const { return timer_; }
  bool Enabled() const;
  int32_t Interval() const;
  TickletResult SetEnabled(bool enabled);
  TickletResult SetInterval(int32_t interval);
  void Release();
  bool Released() const { return timer_ == nullptr; }

  // Runs on each Timer event, after its time is logged.
  void OnTimer(std::function<void()> handler) { handler_ = std::move(handler); }
  const std::vector<double>& EventTimes() const { return events_; }
  std::size_t EventCount() const { return events_.size(); }
  // Milliseconds since the object was made.
  double Now() const;
  const ticklet::TimerSink& Sink() const { return sink_; }

 private:
  void Subscribe();
  void Record();

  TickletTimer* timer_ = nullptr;
  Clock::time_point made_ = Clock::now();
  std::vector<double> events_;
  std::function<void()> handler_;
  ticklet::TimerSink sink_{[this] { Record(); }};
  uint32_t cookie_ = 0;
};

}  // namespace ticklet_test
