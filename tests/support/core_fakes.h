#pragma once
// Small recording fakes of the core's ports, for tests without processes,
// sockets or a settings file.

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/batch/alarm.h"
#include "core/batch/runner.h"
#include "core/batch/temporary_output.h"
#include "core/files/new_file.h"
#include "core/files/paths.h"
#include "core/files/file_identity.h"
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
  // The runner of each command, in the order of commands; null once released.
  std::vector<FakeRunner*> runnerOf;

  ~FakeRunnerFactory() override;
  std::unique_ptr<Runner> CreateRunner(RunnerListener& listener) override;

  // The events of the current runner. Complete may release it (the batch
  // starts the next command from inside the event).
  void Output(std::string_view piece);
  void Complete(const std::string& report, int exitStatus);
  void Complete(const std::string& report, const RunEnd& end);
  // The events of the runner of commands[command], for runners side by side.
  void Output(std::size_t command, std::string_view piece);
  void Complete(std::size_t command, const std::string& report, int exitStatus);
  // Completes the information run (a command without "-y") that started
  // first among those still under way, as information runs side by side end;
  // false when none is under way.
  bool CompleteOldestInfo(const std::string& report, int exitStatus);
  // Forgets the commands given so far.
  void ClearCommands();
  // The number of runners alive now.
  std::size_t Live() const;

 private:
  std::set<std::size_t> completed_;  // commands whose completion was given
};

class FakeRunner : public Runner {
 public:
  FakeRunner(FakeRunnerFactory& factory, RunnerListener& listener) : factory_(&factory), listener_(listener) {}
  ~FakeRunner() override {
    if (!factory_) return;
    ++factory_->released;
    if (factory_->current == this) factory_->current = nullptr;
    for (FakeRunner*& runner : factory_->runnerOf)
      if (runner == this) runner = nullptr;
  }
  std::optional<CommandError> Run(const CommandLine& command) override {
    factory_->commands.push_back(command);
    factory_->runnerOf.push_back(this);
    return factory_->refuse;
  }
  // A fake command has no process: it has ended once its runner is released.
  void WhenEnded(std::function<void()> task) override { task(); }
  RunnerListener& listener() { return listener_; }
  void ForgetFactory() { factory_ = nullptr; }

 private:
  FakeRunnerFactory* factory_;
  RunnerListener& listener_;
};

inline FakeRunnerFactory::~FakeRunnerFactory() {
  if (current) current->ForgetFactory();
  for (FakeRunner* runner : runnerOf)
    if (runner) runner->ForgetFactory();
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
  Complete(report, RunEnd{exitStatus, std::nullopt});
}

inline void FakeRunnerFactory::Complete(const std::string& report, const RunEnd& end) {
  if (!current) return;
  for (std::size_t i = runnerOf.size(); i-- > 0;)
    if (runnerOf[i] == current) {
      completed_.insert(i);
      break;
    }
  current->listener().RunCompleted(report, end);
}

inline void FakeRunnerFactory::Output(std::size_t command, std::string_view piece) {
  if (command < runnerOf.size() && runnerOf[command]) runnerOf[command]->listener().RunOutput(piece);
}

inline void FakeRunnerFactory::Complete(std::size_t command, const std::string& report, int exitStatus) {
  completed_.insert(command);
  if (command < runnerOf.size() && runnerOf[command])
    runnerOf[command]->listener().RunCompleted(report, RunEnd{exitStatus, std::nullopt});
}

inline bool FakeRunnerFactory::CompleteOldestInfo(const std::string& report, int exitStatus) {
  for (std::size_t i = 0; i < runnerOf.size(); ++i) {
    const bool info = commands[i].arguments.empty() || commands[i].arguments.front() != "-y";
    if (runnerOf[i] && info && !completed_.count(i)) {
      Complete(i, report, exitStatus);
      return true;
    }
  }
  return false;
}

inline void FakeRunnerFactory::ClearCommands() {
  commands.clear();
  runnerOf.clear();
  completed_.clear();
}

inline std::size_t FakeRunnerFactory::Live() const {
  std::size_t live = 0;
  for (const FakeRunner* runner : runnerOf) live += runner ? 1 : 0;
  return live;
}

// Identities from what std::filesystem tells: the size and the modification
// time, and for the inode a number of the file's canonical path (links
// resolved; a hard link counts as a file of its own), enough for the batch
// to see a source change and one file under two spellings.
class FakeFileIdentities : public FileIdentities {
 public:
  std::optional<FileIdentity> Identify(const std::string& path) override {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error) return std::nullopt;
    const auto modified = std::filesystem::last_write_time(path, error);
    if (error) return std::nullopt;
    FileIdentity identity;
    identity.inode = std::hash<std::string>{}(std::filesystem::canonical(path, error).string());
    identity.size = size;
    identity.modifiedNanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(modified.time_since_epoch()).count();
    return identity;
  }
};

// Temporary outputs made by paths with std::filesystem, for the batch's own
// rules: a run's folder and file of the real form, the commit that keeps or
// replaces what has the output's name, and the clearing of what no live run
// of this object holds. What another user or program can do to the names is
// the platform's own tests' (tests/platform), on the real thing.
class PlainTemporaryOutputs : public TemporaryOutputs {
 public:
  NewTemporary Create(const std::string& output, AtOutputName atOutputName) override {
    auto held = std::make_shared<Held>(*this);
    held->folderPath = PathFolder(output);
    held->fileName = PathFileName(output);
    std::error_code error;
    if (!std::filesystem::is_directory(held->folderPath.empty() ? "." : held->folderPath, error))
      return {std::nullopt, CreationFailure(ENOENT)};
    const NewEntry made = CreateNewEntry(held->fileName, kTemporaryFolderSuffix, [&held](const std::string& name) {
      std::error_code made;
      if (!std::filesystem::create_directory(held->folderPath + name, made)) return made ? made.value() : EEXIST;
      return 0;
    });
    if (made.path.empty()) return {std::nullopt, CreationFailure(made.error)};
    held->ownName = made.path;
    if (std::FILE* file = OpenNewFile(held->ShownPath())) {
      std::fclose(file);
    } else {
      const int failed = errno;
      held->Discard();
      return {std::nullopt, CreationFailure(failed)};
    }
    live_.insert(held->ShownPath());
    return {TemporaryOutput(output, atOutputName, held), {}};
  }

  void RemoveAbandoned(const std::string& folder) override {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder.empty() ? "." : folder, error)) {
      const std::string name = entry.path().filename().string();
      if (!IsTemporaryOutputName(name) || !entry.is_directory()) continue;
      bool held = false;
      for (const auto& file : std::filesystem::directory_iterator(entry.path(), error))
        held = held || live_.count(file.path().string()) > 0;
      if (!held) std::filesystem::remove_all(entry.path(), error);
    }
  }

 private:
  struct Held : HeldOutput {
    explicit Held(PlainTemporaryOutputs& outputs) : outputs(outputs) {}
    PlainTemporaryOutputs& outputs;
    std::string folderPath, ownName, fileName;

    std::string EncoderPath() const override { return ShownPath(); }
    std::string ShownPath() const override { return folderPath + ownName + "/" + fileName; }
    std::optional<std::uint64_t> WrittenSize() const override {
      std::error_code error;
      if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(ShownPath(), error))) return std::nullopt;
      return std::filesystem::file_size(ShownPath(), error);
    }
    bool FolderAtItsPath() const override {
      std::error_code error;
      return std::filesystem::is_directory(folderPath.empty() ? "." : folderPath, error);
    }
    int MoveIntoPlace(AtOutputName atOutputName) override {
      std::error_code error;
      const std::string output = folderPath + fileName;
      if (atOutputName == AtOutputName::Keep && std::filesystem::exists(std::filesystem::symlink_status(output, error)))
        return EEXIST;
      std::filesystem::rename(ShownPath(), output, error);
      return error.value();
    }
    void Release() override {
      outputs.live_.erase(ShownPath());
      std::error_code error;
      std::filesystem::remove(folderPath + ownName, error);
    }
    void Discard() override {
      std::error_code error;
      std::filesystem::remove(ShownPath(), error);
      Release();
    }
  };

  std::set<std::string> live_;
};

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

// Alarms that ring only when a test rings them. Each remembers whether it is
// set and for how long.
class FakeAlarmFactory : public AlarmFactory {
 public:
  struct State {
    std::function<void()> ring;
    std::optional<std::chrono::milliseconds> setFor;  // nothing while cleared
    int sets = 0;                                     // how often it was set
  };

  class FakeAlarm : public Alarm {
   public:
    explicit FakeAlarm(std::shared_ptr<State> state) : state_(std::move(state)) {}
    ~FakeAlarm() override { state_->setFor.reset(); }
    void Set(std::chrono::milliseconds after) override {
      state_->setFor = after;
      ++state_->sets;
    }
    void Clear() override { state_->setFor.reset(); }

   private:
    std::shared_ptr<State> state_;
  };

  std::vector<std::shared_ptr<State>> alarms;  // every alarm created, in order

  std::unique_ptr<Alarm> CreateAlarm(std::function<void()> ring) override {
    alarms.push_back(std::make_shared<State>(State{std::move(ring), std::nullopt, 0}));
    return std::make_unique<FakeAlarm>(alarms.back());
  }

  // Rings every alarm that is set now, as their times would have passed.
  void RingSetAlarms() {
    for (std::size_t i = 0; i < alarms.size(); ++i) {
      const std::shared_ptr<State> alarm = alarms[i];
      if (!alarm->setFor) continue;
      alarm->setFor.reset();
      alarm->ring();
    }
  }
  // Rings every alarm set for no time at all, as the event loop's next turns
  // would, also those an alarm sets again as it rings.
  void RingDueAlarms() {
    for (bool rang = true; rang;) {
      rang = false;
      for (std::size_t i = 0; i < alarms.size(); ++i) {
        const std::shared_ptr<State> alarm = alarms[i];
        if (alarm->setFor != std::chrono::milliseconds(0)) continue;
        alarm->setFor.reset();
        alarm->ring();
        rang = true;
      }
    }
  }
  std::size_t SetCount() const {
    std::size_t count = 0;
    for (const std::shared_ptr<State>& alarm : alarms) count += alarm->setFor ? 1 : 0;
    return count;
  }
};

}  // namespace vantreo::test
