#pragma once
// A session bus of the test's own: a dbus-daemon child of the test program
// with a configuration that lists no services to start on demand, so that
// nothing answers on it but what the test registers there itself. Started by
// the test program's main before the application connects to any bus.

#include <sys/types.h>

#include <string>

namespace vantreo::test {

class PrivateBus {
 public:
  // Starts the daemon and waits for its address; address() is empty and
  // error() says why when that failed.
  PrivateBus();
  ~PrivateBus();
  PrivateBus(const PrivateBus&) = delete;
  PrivateBus& operator=(const PrivateBus&) = delete;

  const std::string& address() const { return address_; }
  const std::string& error() const { return error_; }

 private:
  std::string folder_;
  std::string address_;
  std::string error_;
  pid_t daemon_ = -1;
};

// The bus the test program's main started.
const PrivateBus& TheBus();

}  // namespace vantreo::test
