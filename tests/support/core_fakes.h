#pragma once
// Small recording fakes of the core's ports, for tests without processes,
// sockets or a settings file.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/batch/runner.h"
#include "core/settings/settings_store.h"
#include "core/version_check/version_check.h"

namespace vantreo::test {

class FakeRunner;

// Hands out fake runners and records every command they were given. The
// runner created last is "current" while it lives; a test answers its
// command through Output and Complete, as a real runner's events would.
class FakeRunnerFactory : public RunnerFactory {
 public:
  std::vector<CommandLine> commands;   // every command started, in order
  std::optional<CommandError> refuse;  // when set, Run fails with it
  FakeRunner* current = nullptr;
  int released = 0;                    // runners destroyed so far

  ~FakeRunnerFactory() override;
  std::unique_ptr<Runner> CreateRunner(RunnerListener& listener) override;

  // The events of the current runner. Complete may release it (the batch
  // starts the next command from inside the event).
  void Output(std::string_view piece);
  void Complete(const std::string& report, int exitStatus);
};

class FakeRunner : public Runner {
 public:
  FakeRunner(FakeRunnerFactory& factory, RunnerListener& listener) : factory_(&factory), listener_(listener) {}
  ~FakeRunner() override {
    if (!factory_) return;
    ++factory_->released;
    if (factory_->current == this) factory_->current = nullptr;
  }
  std::optional<CommandError> Run(const CommandLine& command) override {
    factory_->commands.push_back(command);
    return factory_->refuse;
  }
  RunnerListener& listener() { return listener_; }
  void ForgetFactory() { factory_ = nullptr; }

 private:
  FakeRunnerFactory* factory_;
  RunnerListener& listener_;
};

inline FakeRunnerFactory::~FakeRunnerFactory() {
  if (current) current->ForgetFactory();
}

inline std::unique_ptr<Runner> FakeRunnerFactory::CreateRunner(RunnerListener& listener) {
  auto runner = std::make_unique<FakeRunner>(*this, listener);
  current = runner.get();
  return runner;
}

inline void FakeRunnerFactory::Output(std::string_view piece) {
  if (current) current->listener().RunOutput(piece);
}

inline void FakeRunnerFactory::Complete(const std::string& report, int exitStatus) {
  if (current) current->listener().RunCompleted(report, exitStatus);
}

class FakeSettings : public SettingsStore {
 public:
  std::map<std::string, std::string> values;
  std::vector<std::pair<std::string, std::string>> writes;

  std::vector<std::string> Keys() override {
    std::vector<std::string> keys;
    for (auto& [key, value] : values) keys.push_back(key);
    return keys;
  }
  std::string Value(const std::string& key) override {
    auto it = values.find(key);
    return it == values.end() ? std::string() : it->second;
  }
  void SetValue(const std::string& key, const std::string& value) override {
    values[key] = value;
    writes.emplace_back(key, value);
  }
  void Remove(const std::string& key) override { values.erase(key); }
};

class FakeSocket : public VersionSocket {
 public:
  bool closed = true;
  std::vector<std::pair<std::string, int>> connects;
  std::string sent;
  int closes = 0;

  bool IsClosed() override { return closed; }
  void Close() override {
    closed = true;
    ++closes;
  }
  void Connect(const std::string& host, int port) override {
    closed = false;
    connects.emplace_back(host, port);
  }
  void Send(const std::string& bytes) override { sent += bytes; }
};

}  // namespace vantreo::test
