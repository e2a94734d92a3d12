/*
 * Gives the tests the library's entry points, scoped folders and variables, a bounded message
 * pump, and timer objects that log their events. Both ways of making a timer object end by
 * advising its sink, whose callback records the time and then runs the test's handler. Events
 * arrive while a thread pumps, so tests start a timer and then wait on a condition over the log.
 */
#include "test_support.h"

#include <dlfcn.h>
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>

namespace ticklet_test {

std::string LibraryPath() { return std::string(VANTREO_BIN_DIR) + "/libTicklet.so"; }

// The static is initialised once even when threads race here; if loading throws, the next call
// tries again.
const TickletLibrary& Library() {
  static const TickletLibrary library = [] {
    // Loaded for the rest of the run, as the component runtime does.
    void* handle = dlopen(LibraryPath().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) throw std::runtime_error(std::string("cannot load libTicklet.so: ") + dlerror());
    TickletLibrary loaded;
    loaded.getClassObject = reinterpret_cast<TickletDllGetClassObject>(dlsym(handle, "DllGetClassObject"));
    loaded.canUnloadNow = reinterpret_cast<TickletDllCanUnloadNow>(dlsym(handle, "DllCanUnloadNow"));
    loaded.registerServer = reinterpret_cast<TickletDllRegisterServer>(dlsym(handle, "DllRegisterServer"));
    loaded.unregisterServer = reinterpret_cast<TickletDllUnregisterServer>(dlsym(handle, "DllUnregisterServer"));
    if (!loaded.getClassObject || !loaded.canUnloadNow || !loaded.registerServer || !loaded.unregisterServer) {
      throw std::runtime_error("libTicklet.so lacks an entry point");
    }
    return loaded;
  }();
  return library;
}

TempDir::TempDir() {
  // mkdtemp replaces the six X's in place, so it needs a writable string, which then holds the
  // real path.
  std::string pattern = (std::filesystem::temp_directory_path() / "ticklet_test.XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  // The error_code overload reports a failed removal without throwing, which a destructor must not
  // do.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

ScopedEnv::ScopedEnv(std::string name, const std::optional<std::string>& value) : name_(std::move(name)) {
  // Copied before the change below, which may invalidate getenv's pointer. An unset variable
  // leaves old_ empty, distinct from one set to "".
  if (const char* old = getenv(name_.c_str())) old_ = old;
  if (value) {
    setenv(name_.c_str(), value->c_str(), 1);
  } else {
    unsetenv(name_.c_str());
  }
}

ScopedEnv::~ScopedEnv() {
  if (old_) {
    setenv(name_.c_str(), old_->c_str(), 1);
  } else {
    unsetenv(name_.c_str());
  }
}

bool PumpUntil(const std::function<bool()>& condition, Milliseconds ceiling) {
  // Short pumps, so that a condition met by something other than a timer
  // event is noticed soon as well.
  constexpr int32_t kPumpSliceMs = 20;
  const Clock::time_point end = Clock::now() + ceiling;
  while (!condition()) {
    // Checked after the condition, so a condition that already holds succeeds even with a ceiling
    // of 0.
    if (Clock::now() >= end) return false;
    TickletPumpTimerMessages(kPumpSliceMs);
  }
  return true;
}

TestTimer::TestTimer() {
  TickletClassFactory* factory = nullptr;
  if (Library().getClassObject(&CLSID_clsTicklet, &IID_TickletClassFactory, reinterpret_cast<void**>(&factory)) !=
      TICKLET_S_OK) {
    throw std::runtime_error("no class factory");
  }
  const TickletResult created =
      factory->vtbl->CreateInstance(factory, nullptr, &IID_TickletTimer, reinterpret_cast<void**>(&timer_));
  // Released before the result is checked, so that a failed creation does not leak the factory.
  factory->vtbl->Release(factory);
  if (created != TICKLET_S_OK) throw std::runtime_error("CreateInstance failed");
  Subscribe();
}

TestTimer::TestTimer(TickletTimer* timer) : timer_(timer) { Subscribe(); }

void TestTimer::Record() {
  // Logged first, so a handler sees its own event in the count: 1 during the first.
  events_.push_back(Now());
  if (handler_) handler_();
}

void TestTimer::Subscribe() {
  if (timer_->vtbl->Advise(timer_, sink_.Events(), &cookie_) != TICKLET_S_OK) {
    throw std::runtime_error("Advise failed");
  }
}

TestTimer::~TestTimer() { Release(); }

bool TestTimer::Enabled() const {
  // If the getter fails without writing, -1 reads as enabled.
  int32_t enabled = -1;
  timer_->vtbl->get_Enabled(timer_, &enabled);
  return enabled != 0;
}

int32_t TestTimer::Interval() const {
  int32_t interval = -1;
  timer_->vtbl->get_Interval(timer_, &interval);
  return interval;
}

TickletResult TestTimer::SetEnabled(bool enabled) { return timer_->vtbl->put_Enabled(timer_, enabled ? 1 : 0); }

TickletResult TestTimer::SetInterval(int32_t interval) { return timer_->vtbl->put_Interval(timer_, interval); }

void TestTimer::Release() {
  if (!timer_) return;
  TickletTimer* timer = timer_;
  // Cleared before the call, so a repeated Release, or the destructor after it, gives up no second
  // reference.
  timer_ = nullptr;
  timer->vtbl->Release(timer);
}

double TestTimer::Now() const {
  return std::chrono::duration<double, std::milli>(Clock::now() - made_).count();
}

}  // namespace ticklet_test
